// The practice settings file from any bytes: it loads, and saved and loaded again it gives the same fields.
#include <cstdint>

#include "core/practice_files.h"
#include "fuzz_support.h"

using movra::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    movra::fuzz::Machine machine;
    const std::u16string& path = machine.context.inifile;
    machine.files.add_file(path, std::string(reinterpret_cast<const char*>(data), size));

    const auto settings = movra::read_practice_settings(machine.platform, path);
    require(settings.has_value(), "an existing file loads");
    for (const auto& field : settings->record)
        require(field.find_first_of(u"\r\n") == std::u16string::npos, "a field is one line");

    // Every byte of the code page has its character and back, so nothing read is changed by the save.
    movra::UserTable no_users;
    movra::save_practice_files(machine.platform, machine.context, settings->record, no_users);
    const auto again = movra::read_practice_settings(machine.platform, path);
    require(again.has_value() && again->record == settings->record, "saved fields load as they were");
    require(again->defaultuser == u"default user", "the save writes its own default user");
    return 0;
}
