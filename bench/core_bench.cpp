// Throughput of the scrambling against its bare key schedule, and save plus load of the two files.
#include <benchmark/benchmark.h>

#include "core/crypt.h"
#include "core/practice_files.h"
#include "platform/fake/fake_system.h"
#include "platform/fake/memory_files.h"
#include "platform/fake/memory_registry.h"
#include "platform/fake/recording_shell.h"

namespace movra {
namespace {

constexpr std::size_t mebibyte = 1 << 20;

std::u16string ascii_text(std::size_t length) {
    std::u16string text(length, u'a');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char16_t>(u'a' + i % 26);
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
    for (auto _ : state) benchmark::DoNotOptimize(encrypt_text(text, 612));
    state.SetBytesProcessed(state.iterations() * mebibyte);
}
BENCHMARK(BM_EncryptText);

void BM_DecryptText(benchmark::State& state) {
    const std::u16string scrambled = encrypt_text(ascii_text(mebibyte), 612);
    for (auto _ : state) benchmark::DoNotOptimize(decrypt_text(scrambled, 612));
    state.SetBytesProcessed(state.iterations() * mebibyte);
}
BENCHMARK(BM_DecryptText);

void BM_SaveAndLoadUsers(benchmark::State& state) {
    MemoryRegistry registry;
    MemoryFileSystem files;
    FakeSystem system;
    Random random;
    RecordingShell shell;
    Platform platform{registry, files, system, random, shell};
    registry.set_text(RegRoot::local_machine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", u"ProgramFilesDir",
                      u"C:\\Program Files (x86)");
    files.add_folder(u"C:\\Program Files (x86)");
    InstallContext context;
    set_install_context(context, platform, ProgramKind::installer);
    const PracticeRecord record{u"Praktijk", u"Straat 1", u"1234 AB", u"Plaats", u"a@b.nl", u"030", u"C:\\zorvex"};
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

}  // namespace
}  // namespace movra
