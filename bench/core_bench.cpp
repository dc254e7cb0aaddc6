// Throughput of the scrambling against its bare key schedule, and save plus load of the two files.
#include <benchmark/benchmark.h>

#include "core/crypt.h"
#include "core/practice_files.h"
#include "editor/main_window.h"
#include "installer/main_window.h"
#include "platform/fake/fake_platform.h"
#include "tests/doubles/recording_dialogs.h"

namespace movra {
namespace {

constexpr std::size_t mebibyte = 1 << 20;

std::u16string ascii_text(std::size_t length) {
    std::u16string text(length, u'a');
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char16_t>(u'a' + i % 26);
    return text;
}

// The floor: the key schedule over the bytes with nothing else around it.
void BM_KeyScheduleLoop(benchmark::State& state) {
    std::string bytes(mebibyte, 'a');
    for (auto _ : state) {
        std::uint16_t key = 612;
        for (char& b : bytes) {
            const auto c = static_cast<std::uint8_t>(static_cast<std::uint8_t>(b) ^ (key >> 8));
            key = static_cast<std::uint16_t>((std::uint32_t{c} + key) * 0x9C47 + 0x3B15);
            b = static_cast<char>(c);
        }
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * mebibyte);
}
BENCHMARK(BM_KeyScheduleLoop);

void BM_EncryptText(benchmark::State& state) {
    const std::u16string text = ascii_text(mebibyte);
    for (auto _ : state)
        benchmark::DoNotOptimize(encrypt_text(text, 612));
    state.SetBytesProcessed(state.iterations() * mebibyte);
}
BENCHMARK(BM_EncryptText);

void BM_DecryptText(benchmark::State& state) {
    const std::u16string scrambled = encrypt_text(ascii_text(mebibyte), 612);
    for (auto _ : state)
        benchmark::DoNotOptimize(decrypt_text(scrambled, 612));
    state.SetBytesProcessed(state.iterations() * mebibyte);
}
BENCHMARK(BM_DecryptText);

void BM_SaveAndLoadUsers(benchmark::State& state) {
    FakePlatform machine;
    machine.register_program_files();
    machine.files.add_folder(u"C:\\Program Files (x86)");
    Platform& platform = machine.platform;
    InstallContext context;
    set_install_context(context, platform, ProgramKind::installer);
    const PracticeRecord record{u"Praktijk", u"Straat 1", u"1234 AB",   u"Plaats",
                                u"a@b.nl",   u"030",      u"C:\\zorvex"};
    UserTable table;
    for (std::int64_t row = 0; row < state.range(0); ++row) {
        table.set_cell(row, col_name, u"gebruiker" + ascii_text(8) + std::u16string(1, u'0' + row % 10));
        table.set_cell(row, col_password, u"wachtwoord");
    }
    for (auto _ : state) {
        save_practice_files(platform, context, record, table);
        PracticeRecord loaded_record;
        UserTable loaded;
        load_practice_data(platform, context, loaded_record, loaded);
        benchmark::DoNotOptimize(loaded.row_count());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveAndLoadUsers)->Arg(200)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// An in-memory machine with the host installed, five database files and a program folder.
struct Machine : FakePlatform {
    const std::u16string users_path = u"C:\\Program Files (x86)\\movra\\Movra_users.ini";

    Machine() {
        random.seed(1);
        register_program_files();
        registry.add_key(RegRoot::current_user, u"Software\\Halvern\\ZorVEX");
        files.add_folder(u"C:\\Program Files (x86)\\movra");
        add_host_database();
    }
    // A users file as the programs write it: distinct names, a password and a key on every line.
    void add_users_file(std::size_t users) {
        std::string bytes;
        for (std::size_t row = 0; row < users; ++row) {
            UserTable::Row cells;
            const std::string number = std::to_string(row);
            cells[col_name] = u"gebruiker" + std::u16string(number.begin(), number.end());
            cells[col_password] = u"wachtwoord";
            const std::uint8_t tail[8] = {};
            cells[col_user_key] = format_guid(static_cast<std::uint32_t>(row), 0, 0, tail);
            const std::u16string line = users_file_line(cells, random);
            bytes.append(line.begin(), line.end());
            bytes += "\r\n";
        }
        files.add_file(users_path, bytes);
    }
};

// Loading alone, to show it grows linearly with the number of lines.
void BM_LoadUsersFile(benchmark::State& state) {
    Machine machine;
    machine.add_users_file(state.range(0));
    const std::size_t bytes = machine.files.contents(machine.users_path).size();
    for (auto _ : state) {
        UserTable table;
        read_users_file(machine.platform, machine.users_path, table);
        benchmark::DoNotOptimize(table.row_count());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadUsersFile)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// One line of a megabyte: a scrambled name of half a million characters, of which 50 are kept.
void BM_LoadOneMegabyteLine(benchmark::State& state) {
    Machine machine;
    const std::u16string line = encrypt_text(u"ABCDE" + ascii_text(mebibyte / 2 - 5), 612);
    machine.files.add_file(machine.users_path, std::string(line.begin(), line.end()));
    for (auto _ : state) {
        UserTable table;
        read_users_file(machine.platform, machine.users_path, table);
        benchmark::DoNotOptimize(table.row_count());
    }
    state.SetBytesProcessed(state.iterations() * mebibyte);
}
BENCHMARK(BM_LoadOneMegabyteLine)->Unit(benchmark::kMillisecond);

// What the user does with a large users file: the installer window loads it, a practice field changes and
// the save writes it back, after the duplicate check over every named row.
void BM_WindowLoadAndSaveUsers(benchmark::State& state) {
    Machine machine;
    machine.add_users_file(state.range(0));
    ui::RecordingDialogs dialogs;
    ui::Application application(dialogs);
    TForm1 form(machine.platform, dialogs);
    TForm2 report;
    TForm3 progress;
    form.set_windows(report, progress);
    application.run();
    bool odd = false;
    for (auto _ : state) {
        report.show();
        application.activate(form, &report);  // back from the report window: the start-up loads again
        form.ed_plaats.user_type((odd = !odd) ? u"Utrecht" : u"Amersfoort");
        form.Button2.user_click();
    }
    if (dialogs.messages() != std::vector<std::u16string>(dialogs.messages().size(), u"Gegevens opgeslagen"))
        state.SkipWithError("a save did not succeed");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WindowLoadAndSaveUsers)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The editor's save of a users file whose lines all hold one name: refused after the duplicate check, which
// must not walk every pair of the rows when it reports nothing per pair.
void BM_EditorSaveIdenticalUsers(benchmark::State& state) {
    Machine machine;
    ui::RecordingDialogs dialogs;
    ui::Application application(dialogs);
    editor::TForm1 form(machine.platform, dialogs);
    application.run();
    form.ed_praktijknaam.user_type(u"Praktijk");
    form.ed_databasenaam.set_text(u"C:\\zorvex");
    for (std::int64_t row = 0; row < state.range(0); ++row)
        form.users.set_cell(row, col_name, u"Jan");
    for (auto _ : state) {
        form.ed_plaats.user_type(form.ed_plaats.text() == u"a" ? u"b" : u"a");
        form.Button2.user_click();
    }
    if (machine.files.file_exists(machine.users_path))
        state.SkipWithError("the duplicates were saved");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EditorSaveIdenticalUsers)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
}  // namespace movra
