#include "core/install_context.h"

#include "platform/errors.h"

namespace movra {
namespace {

constexpr std::u16string_view windows_version_key = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// Reads a text value under HKEY_LOCAL_MACHINE; a key that does not open or a value that does not exist
// reads as empty text, a value of another type throws.
std::u16string read_machine_text(Registry& registry, std::u16string_view key, std::u16string_view name) {
    std::unique_ptr<RegKey> opened;
    try {
        opened = registry.open_key(RegRoot::local_machine, key, RegAccess::read);
    } catch (const RegistryError&) {
        return {};
    }
    return opened->read_text(name).value_or(std::u16string());
}

}  // namespace

std::u16string folder_part(std::u16string_view path) {
    const std::size_t cut = path.find_last_of(u"\\:");
    return cut == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, cut + 1));
}

std::u16string registered_folder(std::u16string_view command) {
    if (command.size() > 1 && command.front() == u'"')
        command.remove_prefix(1);
    return folder_part(command);
}

std::u16string program_folder_for(const std::u16string& base) {
    return base.find(u"\\movra") == std::u16string::npos ? base + u"\\movra\\" : base;
}

void derive_program_paths(InstallContext& c) {
    // A chosen folder may come without a trailing separator; the command and the bitmap must still name
    // files inside the program folder.
    const bool has_separator = !c.movra_loc.empty() && c.movra_loc.back() == u'\\';
    const std::u16string folder = c.movra_loc + (has_separator ? u"" : u"\\");
    c.commandpad = folder + c.movra_prognaam;
    c.iconpad = folder + u"movra.bmp";
    c.inifile = c.movra_loc + u"\\" + practice_settings_file_name;
    c.usersfile = c.movra_loc + u"\\" + users_file_name;
}

void apply_chosen_program_folder(InstallContext& c) {
    c.startpad = c.progpad;
    c.movra_loc = program_folder_for(c.progpad);
    derive_program_paths(c);
}

std::u16string read_program_files_dir(Registry& registry) {
    return read_machine_text(registry, windows_version_key, u"ProgramFilesDir");
}

std::u16string read_registered_command(Registry& registry, const InstallContext& context) {
    return read_machine_text(registry, context.sleutel + context.subsleutel, u"Command");
}

bool host_installed(const Registry& registry, const InstallContext& context) {
    return registry.key_opens(RegRoot::current_user, context.zorvex_sleutel) ||
           registry.key_opens(RegRoot::local_machine, context.zorvex_sleutel);
}

void set_install_context(InstallContext& c, Platform& platform, ProgramKind kind) {
    c.install_prog = platform.system.program_path();
    c.installprog_startpad = folder_part(c.install_prog);
    if (c.installprog_startpad.ends_with(u'\\'))
        c.installprog_startpad.pop_back();

    c.sleutel = u"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\";
    c.subsleutel = u"Movra_webapp\\";
    c.zorvex_sleutel = u"Software\\Halvern\\ZorVEX\\";

    c.progpad = read_program_files_dir(platform.registry);
    c.temppad = temp_folder(platform.system);

    // Both programs work in the folder of the registered link application, which reads the files there.
    const std::u16string registered = registered_folder(read_registered_command(platform.registry, c));
    if (!registered.empty())
        c.progpad = registered;

    c.movra_prognaam = u"Movra_zorvex_koppelapplicatie.exe";
    if (kind == ProgramKind::installer)
        c.praktijknaam_prog = u"Movra_praktijkgegevens.exe";
    // Without a registration the editor keeps to the "movra" folder under the program-files folder.
    c.movra_loc = kind == ProgramKind::installer || !registered.empty() ? program_folder_for(c.progpad)
                                                                        : c.progpad + u"\\movra\\";
    derive_program_paths(c);

    c.URL_movra = u"https://portaal.movra.nl/";
    c.aanroep_EPD = u"Zorvex";
    c.movra_versie = u"1.0";
    c.movrabron = c.installprog_startpad;
    c.movra_bron_icon = c.installprog_startpad + u"\\movra.bmp";

    c.idapp = u"Q7RW2KX4MTB9PLC3HV";
    c.naamapp = u"Movra";
    c.checksum = u"C4E1A7093B6D2F58E0A9147BC3D6F2081E5B9A74";

    c.melding_ok = u"  Zorvex geinstalleerd op deze pc";
    c.melding_nietok =
        u"  Zorvex is niet op deze PC geinstalleerd. "
        u"De koppelapplicatie Zorvex -> Movra kan niet geinstalleerd worden";
    c.melding_sleutel_nietok =
        u"Niet mogelijk om registersleutel aan te maken! "
        u"Installatie applicatie wordt afgesloten. Neem contact op met Movra ";
}

}  // namespace movra
