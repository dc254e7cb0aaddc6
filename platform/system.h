#pragma once
// Facts about the running system and program.
#include <cstdint>
#include <string>
#include <string_view>

namespace movra {

struct LocalTime {
    int year, month, day, hour, minute, second;
};

class SystemFacts {
  public:
    virtual ~SystemFacts() = default;

    virtual bool is_admin() const = 0;
    // The temporary folder as the system reports it (TMP or TEMP), with its trailing backslash: it may hold
    // short (8.3) names, and the folder need not exist. Throws SystemError.
    virtual std::u16string temp_path() const = 0;
    // The long form of an existing path. Returns the system code, 0 on success.
    virtual std::uint32_t long_path(std::u16string_view path, std::u16string& long_form) const = 0;
    virtual std::u16string program_path() const = 0;
    // A new random GUID as {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper case.
    virtual std::u16string new_guid() = 0;
    virtual LocalTime local_time() const = 0;
    // The ANSI code page of the machine; characters it lacks become '?'.
    virtual std::string to_ansi(std::u16string_view text) const = 0;
    virtual std::u16string from_ansi(std::string_view bytes) const = 0;
    // Whether `to_ansi` keeps every character of the text, so that reading it back gives the same text.
    virtual bool ansi_representable(std::u16string_view text) const = 0;
    // Whether the user has switched the display to high contrast: drawing then takes the system's colours.
    virtual bool high_contrast() const = 0;
};

// The temporary folder in its long form, with a trailing backslash; as reported when no long form can be
// made (TMP or TEMP names a folder that does not exist), since only the report shows it.
std::u16string temp_folder(const SystemFacts& system);

// 16 bytes in the order in which Windows prints a GUID's fields.
std::u16string format_guid(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                           const std::uint8_t (&data4)[8]);

}  // namespace movra
