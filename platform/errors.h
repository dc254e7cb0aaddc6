#pragma once
// Errors of the platform layer. Each carries the system's own status code so that the message box the
// user sees, and the test that provokes it, can tell one failure from another.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace movra {

class SystemError : public std::runtime_error {
  public:
    SystemError(const std::string& message, std::uint32_t code) : std::runtime_error(message), code_(code) {}
    std::uint32_t code() const noexcept { return code_; }

  private:
    std::uint32_t code_;
};

// Files and folders: cannot be created, opened, read, written or replaced.
class IoError : public SystemError {
    using SystemError::SystemError;
};

// Registry keys and values: cannot be opened or set, or a value has the wrong type.
class RegistryError : public SystemError {
    using SystemError::SystemError;
};

// Windows status codes the portable implementations report, so that both backends speak alike.
namespace status {
inline constexpr std::uint32_t file_not_found = 2;            // ERROR_FILE_NOT_FOUND
inline constexpr std::uint32_t path_not_found = 3;            // ERROR_PATH_NOT_FOUND
inline constexpr std::uint32_t access_denied = 5;             // ERROR_ACCESS_DENIED
inline constexpr std::uint32_t sharing_violation = 32;        // ERROR_SHARING_VIOLATION
inline constexpr std::uint32_t disk_full = 112;               // ERROR_DISK_FULL
inline constexpr std::uint32_t already_exists = 183;          // ERROR_ALREADY_EXISTS
inline constexpr std::uint32_t file_exists = 80;              // ERROR_FILE_EXISTS
inline constexpr std::uint32_t invalid_data = 13;             // ERROR_INVALID_DATA
inline constexpr std::uint32_t dir_not_empty = 145;           // ERROR_DIR_NOT_EMPTY
inline constexpr std::uint32_t directory_name_invalid = 267;  // ERROR_DIRECTORY
inline constexpr std::uint32_t invalid_name = 123;            // ERROR_INVALID_NAME
}  // namespace status

}  // namespace movra
