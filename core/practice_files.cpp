#include "core/practice_files.h"

#include "core/crypt.h"
#include "core/file_bew.h"
#include "core/program_folder_guard.h"
#include "platform/text_file.h"

namespace movra {
namespace {

constexpr std::size_t prefix_length = 5;

std::u16string scramble_field(std::u16string_view value, std::uint16_t key, Random& random) {
    return encrypt_text(random_prefix(random) + std::u16string(value), key);
}

// The value behind the prefix, at most `kept` characters; a field of only a prefix (or less) is empty.
std::u16string unscramble_field(std::u16string_view field, std::uint16_t key, std::size_t kept) {
    const std::u16string plain = decrypt_text(field, key);
    if (plain.size() <= prefix_length)
        return {};
    return plain.substr(prefix_length, kept);
}

// The written rows, marked, from row 0 on, and every row below them emptied: the table that a reload of
// the users file gives. A reload puts line n into row n and keeps the rows below the last line, so a
// table left with gaps would show a user twice and refuse the next save.
void show_written_users(UserTable& table, std::vector<UserTable::Row> written) {
    // One character filled in, not a literal copied over the old text: GCC 12's optimiser reports an overlap
    // of that copy (-Wrestrict) that cannot happen.
    for (UserTable::Row& row : written)
        row[col_mark].assign(1, u'x');
    table.replace_from_top(std::move(written));
}

}  // namespace

std::vector<std::u16string> practice_settings_lines(const PracticeRecord& record) {
    std::vector<std::u16string> lines(record.begin(), record.end());
    lines.push_back(u"default user");
    lines.push_back(u"5000");
    return lines;
}

std::u16string users_file_line(const UserTable::Row& row, Random& random, const UsersFileKeys& keys) {
    std::u16string line = scramble_field(row[col_name], keys.name, random);
    line += u';';
    line += scramble_field(row[col_password], keys.password, random);
    line += u';';
    line += scramble_field(row[col_user_key], keys.user_key, random);
    line += u';';
    line += scramble_field(random_prefix(random), keys.filler, random);
    line += u';';
    line += scramble_field(u"0", keys.status, random);
    return line;
}

void save_practice_files(Platform& platform, const InstallContext& context, const PracticeRecord& record,
                         UserTable& table, const UsersFileKeys& keys) {
    secure_own_folder(platform, context, OwnFolder::program);
    replace_text_file(platform.files, platform.system, context.inifile, practice_settings_lines(record));

    std::vector<std::u16string> lines;
    std::vector<UserTable::Row> written;
    for (std::size_t row = 0; row < table.row_count(); ++row) {
        if (!table.has_user(row))
            continue;
        if (table.cell(row, col_user_key).empty())
            table.set_cell(row, col_user_key, platform.system.new_guid());
        lines.push_back(users_file_line(table.row(row), platform.random, keys));
        written.push_back(table.row(row));
    }
    replace_text_file(platform.files, platform.system, context.usersfile, lines);
    show_written_users(table, std::move(written));
}

std::optional<PracticeSettings> read_practice_settings(const Platform& platform, std::u16string_view path) {
    if (!platform.files.file_exists(path))
        return std::nullopt;
    std::vector<std::u16string> lines = read_text_lines(platform.files, platform.system, path);
    lines.resize(8);
    PracticeSettings settings;
    std::move(lines.begin(), lines.begin() + 7, settings.record.begin());
    settings.defaultuser = std::move(lines[7]);
    return settings;
}

bool read_users_file(const Platform& platform, std::u16string_view path, UserTable& table,
                     const UsersFileKeys& keys) {
    if (!platform.files.file_exists(path))
        return false;
    const std::vector<std::u16string> lines = read_text_lines(platform.files, platform.system, path);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        std::u16string rest = lines[row];
        table.set_cell(row, col_mark, u"x");
        table.set_cell(row, col_name, unscramble_field(take_field(rest, u';'), keys.name, 50));
        table.set_cell(row, col_password, unscramble_field(take_field(rest, u';'), keys.password, 50));
        table.set_cell(row, col_user_key, unscramble_field(take_field(rest, u';'), keys.user_key, 100));
        table.set_cell(row, col_filler, unscramble_field(take_field(rest, u';'), keys.filler, 50));
    }
    return true;
}

PracticeFilesFound load_practice_data(const Platform& platform, InstallContext& context,
                                      PracticeRecord& record, UserTable& table,
                                      const std::function<void(const PracticeRecord&)>& settings_loaded,
                                      const UsersFileKeys& keys) {
    PracticeFilesFound found;
    context.startpad = folder_part(context.commandpad);
    if (auto settings =
            read_practice_settings(platform, context.startpad + u"\\" + practice_settings_file_name)) {
        found.settings = true;
        record = std::move(settings->record);
        context.defaultuser = std::move(settings->defaultuser);
        if (settings_loaded)
            settings_loaded(record);
    }
    found.users = read_users_file(platform, context.startpad + u"\\" + users_file_name, table, keys);
    return found;
}

}  // namespace movra
