/*
 * Prepares a windowless install. It derives the install context, checks administrator rights and
 * the host, and picks where the two practice files come from. It then reads and checks them as a
 * save would, and copies them into the program folder only when they came from beside the
 * installer. Every outcome, any exception included, ends in an UnattendedPreparation whose code
 * says where it stopped and whose message says why.
 */
#include "core/unattended.h"

#include "core/practice_model.h"
#include "core/program_folder_guard.h"
#include "platform/errors.h"
#include "platform/text_file.h"
#include "platform/utf8.h"

namespace movra {
namespace {

std::u16string joined(const std::u16string& folder, std::u16string_view name) {
    const bool has_separator = !folder.empty() && folder.back() == u'\\';
    return folder + (has_separator ? u"" : u"\\") + std::u16string(name);
}

// Leaves preparation moved-from, so it is only used as the value a return hands back.
UnattendedPreparation stop(UnattendedPreparation& preparation, ExitCode code, std::u16string message) {
    preparation.code = code;
    preparation.message = std::move(message);
    return std::move(preparation);
}

// Byte for byte, through a temporary file beside the target and a replace, as a save writes.
void copy_exactly(FileSystem& files, const std::u16string& from, const std::u16string& to) {
    // The whole source is read before the temporary file is made, so the target is replaced only
    // after the read succeeded.
    const std::string bytes = files.read_file(from);
    replace_through_temporary(files, to,
                              [&](const std::u16string& temporary) { files.write_file(temporary, bytes); });
}

}  // namespace

UnattendedPreparation prepare_unattended_install(Platform& platform, const UnattendedOptions& options) {
    UnattendedPreparation p;
    try {
        // The context comes first so that melding_nietok is ready for the host refusal below.
        set_install_context(p.context, platform, ProgramKind::installer);
        if (!platform.system.is_admin())
            return stop(p, ExitCode::not_administrator,
                        u"Dit programma moet met administrator rechten worden uitgevoerd.");
        if (!host_installed(platform.registry, p.context))
            return stop(p, ExitCode::host_not_installed, p.context.melding_nietok);
        if (options.folder) {
            p.context.progpad = *options.folder;
            apply_chosen_program_folder(p.context);
        }

        const std::u16string beside_settings =
            joined(p.context.installprog_startpad, practice_settings_file_name);
        const std::u16string beside_users = joined(p.context.installprog_startpad, users_file_name);
        const bool settings_beside = platform.files.file_exists(beside_settings);
        const bool users_beside = platform.files.file_exists(beside_users);
        std::u16string settings_path, users_path;
        // Beside the installer wins when either file is there, but then both must be; with only
        // one, the stop names the other as missing. Only with neither beside are both looked for
        // in the program folder.
        if (settings_beside || users_beside) {
            if (!settings_beside || !users_beside)
                return stop(p, ExitCode::data_missing,
                            u"Naast het installatieprogramma ontbreekt " +
                                (settings_beside ? beside_users : beside_settings));
            p.source = DataSource::beside_installer;
            settings_path = beside_settings;
            users_path = beside_users;
        } else if (platform.files.file_exists(p.context.inifile) &&
                   platform.files.file_exists(p.context.usersfile)) {
            p.source = DataSource::program_folder;
            settings_path = p.context.inifile;
            users_path = p.context.usersfile;
        } else {
            return stop(p, ExitCode::data_missing,
                        u"Geen praktijkgegevens gevonden naast het installatieprogramma of in " +
                            p.context.movra_loc);
        }

        const std::optional<PracticeSettings> settings = read_practice_settings(platform, settings_path);
        p.record = settings->record;
        p.context.defaultuser = settings->defaultuser;
        // Where the data now lies, as the start-up sets it after loading: the report names it.
        p.context.startpad = folder_part(p.context.commandpad);
        read_users_file(platform, users_path, p.users);

        // The checks a save makes, with the installer's words.
        if (!check_unique_accounts(p.users).empty())
            return stop(p, ExitCode::duplicate_names,
                        practice_rules(ProgramKind::installer).duplicates_refusal);
        if (count_database_files(platform.files, p.record[databasenaam]) < minimum_database_files)
            return stop(p, ExitCode::database_folder_refused,
                        u"database verwijzing is niet juist, geeft de juiste locatie van de Zorvex database");
        if (std::u16string unstorable = unstorable_fields_message(platform.system, p.record);
            !unstorable.empty())
            return stop(p, ExitCode::unstorable_characters, std::move(unstorable));

        // Both folders are checked even when nothing will be copied; an UnsafeFolderError from
        // here ends in the outer catch as folder_refused.
        check_own_folder(platform, p.context, OwnFolder::program);
        check_own_folder(platform, p.context, OwnFolder::install);
        // Started from the program folder itself: the files are already where they belong.
        if (p.source == DataSource::beside_installer &&
            !same_file(platform.files, settings_path, p.context.inifile)) {
            // Separate tries tell a folder that could not be secured (folder_refused) from a file
            // that could not be copied (files_not_all_placed).
            try {
                secure_own_folder(platform, p.context, OwnFolder::program);
            } catch (const IoError& error) {
                return stop(p, ExitCode::folder_refused, from_utf8(error.what()));
            }
            try {
                copy_exactly(platform.files, settings_path, p.context.inifile);
                // When this copy fails after the settings copy succeeded, the settings file has
                // already been replaced.
                copy_exactly(platform.files, users_path, p.context.usersfile);
            } catch (const IoError& error) {
                return stop(p, ExitCode::files_not_all_placed, from_utf8(error.what()));
            }
        }
    } catch (const UnsafeFolderError& error) {
        return stop(p, ExitCode::folder_refused, from_utf8(error.what()));
    } catch (const std::exception& error) {
        // Any other standard exception ends as other_error with its text, so the function does not
        // throw.
        return stop(p, ExitCode::other_error, from_utf8(error.what()));
    }
    // Reached only when no check stopped, since p.code starts as other_error.
    p.code = ExitCode::done;
    return p;
}

}  // namespace movra
