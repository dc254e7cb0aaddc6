// The in-memory registry keeps the contract that the Windows tests hold the real registry to.
#include "../registry_contract.h"

namespace movra {
INSTANTIATE_TYPED_TEST_SUITE_P(Memory, RegistryContract, MemoryRegistryBackend);
}  // namespace movra
