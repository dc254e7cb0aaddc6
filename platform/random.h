#pragma once
// The one pseudo-random generator of a program: seeded from the clock at start, reseedable by tests.
#include <cstdint>
#include <random>

namespace movra {

class Random {
  public:
    Random();  // seeded from the clock
    void seed(std::uint64_t value) { engine_.seed(value); }
    // Uniform in [0, bound).
    std::uint32_t below(std::uint32_t bound);

  private:
    std::mt19937_64 engine_;
};

Random& program_random();

}  // namespace movra
