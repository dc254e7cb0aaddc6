#pragma once
// The paths, key names, file names, plug-in values and messages both programs work from.
#include <string>

#include "platform/platform.h"

namespace movra {

// Fixed by the programs themselves: the host's and the plug-in's key names, the plug-in's values, the
// program names, and the messages.
struct FixedValues {
    std::u16string sleutel;
    std::u16string subsleutel;
    std::u16string zorvex_sleutel;
    std::u16string idapp;
    std::u16string checksum;
    std::u16string naamapp;
    std::u16string movra_prognaam;
    std::u16string movra_versie;
    std::u16string melding_ok;
    std::u16string melding_nietok;
    std::u16string melding_sleutel_nietok;
    std::u16string URL_movra;
    std::u16string aanroep_EPD;
    std::u16string praktijknaam_prog;
};

// Worked out from the fixed values, the machine (where this program runs, its temporary folder) and the
// user's choice below: where the files come from and where they go.
struct DerivedPaths {
    std::u16string temppad;
    std::u16string movra_loc;
    std::u16string commandpad;
    std::u16string iconpad;
    std::u16string movrabron;
    std::u16string installprog_startpad;
    std::u16string install_prog;
    std::u16string movra_bron_icon;
    std::u16string inifile;
    std::u16string usersfile;
};

// What the user chose, or what stands for it until they do: the base of the program folder (the
// program-files folder or the registered link application's folder at first), the folder the chooser
// started from, and the host's default user as the settings file gives it.
struct UserChoice {
    std::u16string progpad;
    std::u16string startpad;
    std::u16string defaultuser;
};

// Everything both programs work from. A field is named without its group: `context.movra_loc`.
struct InstallContext : FixedValues, DerivedPaths, UserChoice {};

enum class ProgramKind { installer, editor };

// The two files in the program folder, by the names the link application looks for.
inline constexpr char16_t practice_settings_file_name[] = u"Movra_koppelapplicatie.ini";
inline constexpr char16_t users_file_name[] = u"Movra_users.ini";

// Recomputes every field but `defaultuser` and `startpad`, step by step: a registry error part-way
// leaves the fields after it as they were.
void set_install_context(InstallContext& context, Platform& platform, ProgramKind kind);

std::u16string read_program_files_dir(Registry& registry);
std::u16string read_registered_command(Registry& registry, const InstallContext& context);
// The host's own key opens under HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE. Never throws.
bool host_installed(const Registry& registry, const InstallContext& context);

// Everything up to and including the last backslash or colon; empty when there is neither.
std::u16string folder_part(std::u16string_view path);
// The folder of a registered command: a leading quote dropped (the closing one goes with the file name),
// then its folder part; empty when the command names no folder.
std::u16string registered_folder(std::u16string_view command);

// The program folder for a base folder: the base itself when it already holds "\movra" (letter case
// counts), else a "movra" folder inside it.
std::u16string program_folder_for(const std::u16string& base);
// `commandpad`, `iconpad`, `inifile` and `usersfile`, all directly in `movra_loc`.
void derive_program_paths(InstallContext& context);
// After the program-folder chooser: `progpad` is the chosen (or kept) base folder, and the program
// folder and every path in it follow.
void apply_chosen_program_folder(InstallContext& context);

}  // namespace movra
