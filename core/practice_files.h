#pragma once
// The practice settings file (nine plain lines) and the users file (one line of five scrambled fields
// per user) in the program folder.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/install_context.h"
#include "core/user_table.h"
#include "platform/platform.h"

namespace movra {

enum PracticeField : std::size_t { praktijknaam, adres, postcode, plaats, email, telefoon, databasenaam };

// The seven practice fields in file order.
using PracticeRecord = std::array<std::u16string, 7>;

// The key of each users-file field. The link application unscrambles with the same keys, so these are
// part of the file format.
struct UsersFileKeys {
    std::uint16_t name = 612;
    std::uint16_t password = 287;
    std::uint16_t user_key = 938;
    std::uint16_t filler = 471;
    std::uint16_t status = 856;
};

struct PracticeSettings {
    PracticeRecord record;
    std::u16string defaultuser;
};

std::vector<std::u16string> practice_settings_lines(const PracticeRecord& record);
std::u16string users_file_line(const UserTable::Row& row, Random& random, const UsersFileKeys& keys = {});

// Writes both files, each replaced atomically, the practice settings file first. Every row with a user
// name is written, in table order; a written row without a user key gets a new one in the table first.
// Once both are written, the table holds the written rows from row 0 on, marked, and nothing below them.
void save_practice_files(Platform& platform, const InstallContext& context, const PracticeRecord& record,
                         UserTable& table, const UsersFileKeys& keys = {});

// nullopt when the file does not exist. Missing lines read as empty text.
std::optional<PracticeSettings> read_practice_settings(const Platform& platform, std::u16string_view path);
// Puts line n of the users file into row n (mark "x", columns 1 to 4); false when the file does not exist.
bool read_users_file(const Platform& platform, std::u16string_view path, UserTable& table,
                     const UsersFileKeys& keys = {});

// Which of the two files a load found.
struct PracticeFilesFound {
    bool settings = false;
    bool users = false;
};

// Sets `startpad` from `commandpad`, then reads both files from there: the practice settings into the
// record and `defaultuser`, then the users into the table. Fields and rows that a file does not cover keep
// what they held. `settings_loaded` is told the record as soon as the settings file is read, before the
// users file is opened, so that a window shows the practice even when the users file then cannot be read.
PracticeFilesFound load_practice_data(const Platform& platform, InstallContext& context,
                                      PracticeRecord& record, UserTable& table,
                                      const std::function<void(const PracticeRecord&)>& settings_loaded = {},
                                      const UsersFileKeys& keys = {});

}  // namespace movra
