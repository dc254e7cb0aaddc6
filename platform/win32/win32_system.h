/*
 * Win32System answers the SystemFacts queries with Win32 calls. Most failures throw SystemError
 * carrying the Windows error code, while long_path returns that code instead. Path queries grow
 * their buffer until the answer fits, and the ANSI conversions use the active code page.
 */
#pragma once
// Facts about the running Windows system and program.
#include "platform/system.h"

namespace movra {

class Win32System : public SystemFacts {
  public:
    bool is_admin() const override;
    std::u16string temp_path() const override;
    std::uint32_t long_path(std::u16string_view path, std::u16string& long_form) const override;
    std::u16string program_path() const override;
    std::u16string new_guid() override;
    LocalTime local_time() const override;
    std::string to_ansi(std::u16string_view text) const override;
    std::u16string from_ansi(std::string_view bytes) const override;
    bool ansi_representable(std::u16string_view text) const override;
    bool high_contrast() const override;
};

}  // namespace movra
