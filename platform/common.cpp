/*
 * Helpers that work through whatever interfaces they are given: messages for registry failures,
 * and opening a target through the desktop with a direct fallback. Others create a folder only
 * when it is missing, or compare two paths by file identity. Replacing a file goes through a
 * sibling temporary. The rest return the temp folder in long form with a trailing backslash,
 * format a GUID, and hold the program's shared random generator.
 */
#include <chrono>
#include <cstdio>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/utf8.h"

namespace movra {

std::string failed_to_set_message(std::u16string_view value_name) {
    return "Failed to set data for '" + to_utf8(value_name) + "'";
}

std::string invalid_type_message(std::u16string_view value_name) {
    return "Invalid data type for '" + to_utf8(value_name) + "'";
}

void open_as_signed_in_user(ShellLaunch& launch, const std::u16string& target) {
    // The direct route is used only when the desktop route reports failure.
    if (!launch.open_through_desktop(target))
        launch.open_directly(target);
}

void ensure_folder(FileSystem& files, std::u16string_view path) {
    if (!files.folder_exists(path))
        files.create_folder(path);
}

bool same_file(const FileSystem& files, std::u16string_view first, std::u16string_view second) {
    FileIdentity one, other;
    // Both lookups must succeed. A missing or unreadable file makes the result false, never an
    // error.
    return files.identify_file(first, one) == 0 && files.identify_file(second, other) == 0 && one == other;
}

void replace_through_temporary(FileSystem& files, std::u16string_view path,
                               const std::function<void(const std::u16string& temporary)>& make_temporary) {
    // For example, C:\dir\app.exe is first written as C:\dir\app.exe.new and then swapped into
    // place.
    const std::u16string temporary = std::u16string(path) + u".new";
    // A temporary file that an interrupted run left behind would stop a copy, which never overwrites.
    files.delete_file(temporary);
    try {
        make_temporary(temporary);
        files.replace_file(temporary, path);
    } catch (...) {
        files.delete_file(temporary);
        throw;
    }
}

std::u16string temp_folder(const SystemFacts& system) {
    const std::u16string reported = system.temp_path();
    std::u16string folder;
    // A failed or empty long-form lookup falls back to the reported path. For example, C:\Temp
    // becomes C:\Temp\.
    if (system.long_path(reported, folder) != 0 || folder.empty())
        folder = reported;
    if (folder.empty() || folder.back() != u'\\')
        folder += u'\\';
    return folder;
}

std::u16string format_guid(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                           const std::uint8_t (&data4)[8]) {
    // The GUID text is 38 characters: 32 hex digits, four hyphens and two braces, plus one byte
    // for snprintf's terminator.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(data1), data2, data3, data4[0], data4[1], data4[2], data4[3],
                  data4[4], data4[5], data4[6], data4[7]);
    return std::u16string(text, text + 38);
}

Random::Random()
    : engine_(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())) {}

std::uint32_t Random::below(std::uint32_t bound) {
    return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(engine_);
}

Random& program_random() {
    // The generator is built on first use, seeded from the clock, and shared by every caller.
    static Random random;
    return random;
}

}  // namespace movra
