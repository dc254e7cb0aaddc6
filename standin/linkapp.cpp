// Stands in for the link application: reads the practice settings file and the users file from its own
// folder (or the folder given as the only argument) the way the link application does, and prints what it
// found as UTF-8, one "name=value" per line. Exit code 2 when the practice settings file is missing.
#include <windows.h>

#include <string>

#include "core/crypt.h"
#include "core/file_bew.h"
#include "core/practice_files.h"
#include "platform/text_file.h"
#include "platform/utf8.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_system.h"

namespace {

using namespace movra;

void print(const std::string& line) {
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
              nullptr);
}

void print(const char* name, std::u16string_view value) {
    print(std::string(name) + "=" + to_utf8(value));
}

std::u16string own_folder(const Win32System& system) {
    return folder_part(system.program_path());
}

int run(const std::u16string& folder) {
    Win32FileSystem files;
    Win32System system;
    const std::u16string settings_path = folder + practice_settings_file_name;
    if (!files.file_exists(settings_path)) {
        print("missing=" + to_utf8(settings_path));
        return 2;
    }
    const char* names[] = {"praktijknaam", "adres",        "postcode",    "plaats", "email",
                           "telefoon",     "databasenaam", "defaultuser", "poort"};
    const auto lines = read_text_lines(files, system, settings_path);
    for (std::size_t i = 0; i < 9; ++i)
        print(names[i], i < lines.size() ? lines[i] : u"");

    const std::u16string users_path = folder + users_file_name;
    if (!files.file_exists(users_path))
        return 0;
    const UsersFileKeys keys;
    const std::uint16_t field_keys[] = {keys.name, keys.password, keys.user_key, keys.filler, keys.status};
    const char* fields[] = {"naam", "wachtwoord", "sleutel", "vulling", "status"};
    int number = 0;
    for (std::u16string line : read_text_lines(files, system, users_path)) {
        std::string out = "gebruiker" + std::to_string(number++);
        for (std::size_t f = 0; f < 5; ++f) {
            const std::u16string plain = decrypt_text(take_field(line, u';'), field_keys[f]);
            out += std::string(f ? ";" : ":") + fields[f] + "=" +
                   to_utf8(plain.size() > 5 ? plain.substr(5) : u"");
        }
        print(out);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        std::u16string folder = argc > 1 ? win32::from_wide(argv[1]) : own_folder(Win32System());
        if (!folder.empty() && folder.back() != u'\\')
            folder += u'\\';
        return run(folder);
    } catch (const std::exception& error) {
        print(std::string("error=") + error.what());
        return 1;
    }
}
