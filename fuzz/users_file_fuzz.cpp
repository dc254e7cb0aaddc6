// The users file from any bytes: one marked row per line, cells within their limits, and saved and loaded
// again the named rows come back in order, each cell as it was read.
#include <array>
#include <cstdint>
#include <vector>

#include "core/practice_files.h"
#include "fuzz_support.h"

namespace {

using movra::fuzz::require;
using Cells = std::array<std::u16string, 3>;

std::vector<Cells> named_rows(const movra::UserTable& table, bool through_utf8) {
    std::vector<Cells> rows;
    for (std::size_t row = 0; row < table.row_count(); ++row) {
        if (!table.has_user(row))
            continue;
        Cells cells{table.cell(row, movra::col_name), table.cell(row, movra::col_password),
                    table.cell(row, movra::col_user_key)};
        if (through_utf8)
            for (auto& cell : cells)
                cell = movra::fuzz::through_utf8(cell);
        rows.push_back(cells);
    }
    return rows;
}

// Counted from the bytes, apart from the reader: CR LF, LF and CR each end a line, and a last line without
// an end still counts.
std::size_t count_lines(std::string_view bytes) {
    std::size_t lines = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        ++lines;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    const bool open_end = !bytes.empty() && bytes.back() != '\r' && bytes.back() != '\n';
    return lines + (open_end ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    movra::fuzz::Machine machine;
    const std::u16string& path = machine.context.usersfile;
    machine.files.add_file(path, std::string(reinterpret_cast<const char*>(data), size));

    movra::UserTable table;
    require(movra::read_users_file(machine.platform, path, table), "an existing file loads");
    const std::size_t lines = count_lines(machine.files.contents(path));
    require(table.row_count() == std::max(lines, movra::UserTable::shown_rows), "one row per line, no more");
    for (std::size_t row = 0; row < lines; ++row) {
        require(table.cell(row, movra::col_mark) == u"x", "every line's row marked");
        require(table.cell(row, movra::col_name).size() <= 50, "at most 50 characters of a name");
        require(table.cell(row, movra::col_password).size() <= 50, "at most 50 characters of a password");
        require(table.cell(row, movra::col_user_key).size() <= 100, "at most 100 characters of a key");
        require(table.cell(row, movra::col_filler).size() <= 50, "at most 50 characters of filler");
    }

    // A 50-character cut may split a surrogate pair; the half that is left goes through UTF-8 as U+FFFD.
    const movra::PracticeRecord record{};
    movra::save_practice_files(machine.platform, machine.context, record, table);
    const std::vector<Cells> saved = named_rows(table, true);  // after the save: missing keys are filled in
    for (const auto& cells : saved)
        require(!cells[2].empty(), "every saved user has a key");
    movra::UserTable again;
    require(movra::read_users_file(machine.platform, path, again), "the saved file loads");
    require(count_lines(machine.files.contents(path)) == saved.size(), "one line per named row");
    require(named_rows(again, false) == saved, "named rows come back in order, as read");
    return 0;
}
