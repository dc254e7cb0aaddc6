#pragma once
// System facts fixed by the test. The ANSI code page is Windows-1252.
#include <map>
#include <string>

#include "platform/system.h"

namespace movra {

class FakeSystem : public SystemFacts {
  public:
    bool admin = true;
    std::u16string temp = u"C:\\users\\root\\Temp\\";  // as the system reports it
    // Long forms of paths given in short (8.3) names; any other path is its own long form.
    std::map<std::u16string, std::u16string> long_forms;
    // The system code with which asking for a long form fails (2 for a folder that does not exist); 0: it
    // works.
    std::uint32_t long_path_failure = 0;
    std::u16string program = u"C:\\setup\\movra_install.exe";
    LocalTime time{2017, 2, 27, 9, 5, 0};
    std::uint32_t guids_made = 0;
    bool high_contrast_on = false;

    bool is_admin() const override { return admin; }
    std::u16string temp_path() const override { return temp; }
    std::uint32_t long_path(std::u16string_view path, std::u16string& long_form) const override;
    std::u16string program_path() const override { return program; }
    // Counts up: {00000001-0000-0000-0000-000000000000}, ...
    std::u16string new_guid() override;
    LocalTime local_time() const override { return time; }
    std::string to_ansi(std::u16string_view text) const override;
    std::u16string from_ansi(std::string_view bytes) const override;
    bool ansi_representable(std::u16string_view text) const override;
    bool high_contrast() const override { return high_contrast_on; }
};

// Windows-1252 in both directions, as Windows converts it: unmapped characters become '?'.
std::string to_windows1252(std::u16string_view text);
std::u16string from_windows1252(std::string_view bytes);
bool windows1252_representable(std::u16string_view text);

}  // namespace movra
