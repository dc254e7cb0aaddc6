#include "core/uninstall.h"

#include <algorithm>

#include "core/uninstall_entry.h"
#include "platform/ascii_case.h"
#include "platform/errors.h"

namespace movra {
namespace {

std::u16string without_trailing_separator(std::u16string path) {
    while (!path.empty() && path.back() == u'\\')
        path.pop_back();
    return path;
}

bool same_path(std::u16string_view one, std::u16string_view other) {
    return ascii_upper(without_trailing_separator(std::u16string(one))) ==
           ascii_upper(without_trailing_separator(std::u16string(other)));
}

// Directly or further inside `folder`; letter case ignored.
bool inside(std::u16string_view path, const std::u16string& folder) {
    const std::u16string prefix = ascii_upper(folder) + u'\\';
    return ascii_upper(path).starts_with(prefix) && path.size() > prefix.size();
}

std::u16string text_of(Registry& registry, RegRoot root, std::u16string_view key, std::u16string_view name) {
    try {
        return registry.open_key(root, key, RegAccess::read)->read_text(name).value_or(u"");
    } catch (const RegistryError&) {
        return {};
    }
}

std::u16string with_code(std::u16string what, std::uint32_t code) {
    const std::string number = std::to_string(code);
    return what + u" (code " + std::u16string(number.begin(), number.end()) + u")";
}

std::u16string root_name(RegRoot root) {
    return root == RegRoot::local_machine ? u"HKEY_LOCAL_MACHINE\\" : u"HKEY_CURRENT_USER\\";
}

class Removal {
  public:
    Removal(Platform& platform, RemovalResult& result) : platform_(platform), result_(result) {}

    void key(RegRoot root, const std::u16string& path) {
        const std::uint32_t code = platform_.registry.delete_tree(root, path);
        if (code == 0)
            result_.removed.push_back(root_name(root) + path);
        else if (code != status::file_not_found)
            result_.errors.push_back(with_code(root_name(root) + path, code));
    }

    // The running program cannot go while it runs: it is moved out of the way, or else Windows removes it at
    // the next restart. So does a file another program holds open.
    void file(const std::u16string& path) {
        if (!platform_.files.file_exists(path))
            return;
        std::uint32_t code = 0;
        if (same_file(platform_.files, path, platform_.system.program_path())) {
            if (park_running_program(path))
                return;
            code = status::sharing_violation;
        } else {
            code = platform_.files.delete_file(path);
        }
        if (code == 0) {
            result_.removed.push_back(path);
            return;
        }
        if (code == status::file_not_found || code == status::path_not_found)
            return;
        if (code == status::sharing_violation || code == status::access_denied || code == lock_violation) {
            if (const std::uint32_t scheduled = platform_.files.delete_at_restart(path); scheduled == 0) {
                result_.at_restart.push_back(path);
                return;
            } else {
                code = scheduled;
            }
        }
        result_.errors.push_back(with_code(path, code));
    }

    // A folder goes only when it is empty, or at the next restart when all it holds goes then too. A folder
    // with anything else in it (a user's own file) stays, and that is no failure.
    void folder(const std::u16string& path) {
        if (!platform_.files.folder_exists(path))
            return;
        const std::uint32_t code = platform_.files.delete_empty_folder(path);
        if (code == 0) {
            result_.removed.push_back(path);
            return;
        }
        if (code != status::dir_not_empty) {
            result_.errors.push_back(with_code(path, code));
            return;
        }
        std::vector<FolderItem> items;
        if (platform_.security.list_folder(path, items) != 0 || items.empty())
            return;
        const bool all_go_later = std::all_of(items.begin(), items.end(), [&](const FolderItem& item) {
            const std::u16string full = path + u"\\" + item.name;
            return std::any_of(result_.at_restart.begin(), result_.at_restart.end(),
                               [&](const std::u16string& later) { return same_path(later, full); });
        });
        if (!all_go_later)
            return;
        if (const std::uint32_t scheduled = platform_.files.delete_at_restart(path); scheduled == 0)
            result_.at_restart.push_back(path);
        else
            result_.errors.push_back(with_code(path, scheduled));
    }

  private:
    static constexpr std::uint32_t lock_violation = 33;  // ERROR_LOCK_VIOLATION

    // Windows lets a running program be renamed, though not deleted. Moved into the temporary folder, it
    // leaves the install folder free to go now, and what the next restart removes is no longer a path that an
    // install before that restart fills again (its new uninstaller would go with it). False when the move is
    // refused (another drive, a system that does not allow it): the copy then stays for the restart.
    bool park_running_program(const std::u16string& path) {
        std::u16string parked = platform_.system.temp_path();
        if (!parked.empty() && parked.back() != u'\\')
            parked += u'\\';
        parked += u"movra_install_" + platform_.system.new_guid() + u".exe";
        try {
            platform_.files.replace_file(path, parked);
        } catch (const IoError&) {
            return false;
        }
        result_.removed.push_back(path);
        // Left in the temporary folder when even that fails, which harms nothing.
        if (platform_.files.delete_at_restart(parked) == 0)
            result_.at_restart.push_back(parked);
        return true;
    }

    Platform& platform_;
    RemovalResult& result_;
};

std::u16string locate_program_folder(Registry& registry, const InstallContext& context) {
    if (std::u16string location =
            text_of(registry, RegRoot::local_machine, uninstall_key, u"InstallLocation");
        !location.empty())
        return location;
    const std::u16string plugin_key = context.sleutel + context.subsleutel;
    for (RegRoot root : {RegRoot::local_machine, RegRoot::current_user}) {
        const std::u16string folder = registered_folder(text_of(registry, root, plugin_key, u"Command"));
        if (!folder.empty())
            return program_folder_for(folder);
    }
    return {};
}

}  // namespace

RemovalResult remove_link_application(Platform& platform, const InstallContext& context,
                                      RemovalQuestions& questions) {
    RemovalResult result;
    const std::u16string located = locate_program_folder(platform.registry, context);
    if (located.empty())
        return result;
    result.found = true;
    if (!questions.confirm_removal(removal_question)) {
        result.cancelled = true;
        return result;
    }
    const bool remove_data = questions.remove_data_files(data_files_question);

    InstallContext at{context};
    at.movra_loc = located;
    derive_program_paths(at);
    result.data_kept =
        !remove_data && (platform.files.file_exists(at.inifile) || platform.files.file_exists(at.usersfile));
    const std::u16string folder = without_trailing_separator(located);
    const std::u16string install = install_folder_path(at);
    result.program_folder = folder;

    // The bitmap as the host was told of it: read before the keys go.
    const std::u16string plugin_key = without_trailing_separator(context.sleutel + context.subsleutel);
    std::u16string bitmap = text_of(platform.registry, RegRoot::local_machine, plugin_key, u"Icon");
    if (bitmap.empty())
        bitmap = text_of(platform.registry, RegRoot::current_user, plugin_key, u"Icon");
    // A removal that broke off after the keys went finds the bitmap where the install puts it.
    if (bitmap.empty())
        bitmap = at.iconpad;

    Removal remove(platform, result);
    // The host first, so that no toolbar button is left that starts nothing.
    remove.key(RegRoot::local_machine, plugin_key);
    remove.key(RegRoot::current_user, plugin_key);

    remove.file(folder + u"\\" + context.movra_prognaam);
    if (!bitmap.empty() && inside(bitmap, folder))
        remove.file(bitmap);
    remove.file(install + u"\\" + context.praktijknaam_prog);
    std::vector<std::u16string> logs;
    if (const std::uint32_t code = platform.files.list_matching_files(install + u"\\install*.log", logs))
        result.errors.push_back(with_code(install + u"\\install*.log", code));
    for (const auto& log : logs)
        remove.file(install + u"\\" + log);
    remove.file(installer_copy_path(at));
    if (remove_data) {
        remove.file(at.inifile);
        remove.file(at.usersfile);
    }
    remove.folder(install);
    remove.folder(folder);

    // The entry stays while anything could not go, so that the removal can be started again from Apps &
    // features and finds the folder.
    if (result.errors.empty())
        remove.key(RegRoot::local_machine, uninstall_key);
    return result;
}

std::u16string removal_closing_message(const RemovalResult& result) {
    if (!result.found)
        return u"Er is geen installatie van de koppelapplicatie Zorvex - Movra gevonden.";
    std::u16string message = result.errors.empty()
                                 ? u"De koppelapplicatie Zorvex - Movra is van deze computer verwijderd."
                                 : u"De koppelapplicatie Zorvex - Movra is niet helemaal verwijderd.";
    if (!result.at_restart.empty()) {
        message += u"\r\n\r\nBij de volgende herstart van de computer worden nog verwijderd:";
        for (const auto& path : result.at_restart)
            message += u"\r\n" + path;
    }
    if (!result.errors.empty()) {
        message += u"\r\n\r\nNiet verwijderd:";
        for (const auto& error : result.errors)
            message += u"\r\n" + error;
    }
    if (result.data_kept)
        message += u"\r\n\r\nDe praktijkgegevens zijn bewaard in " + result.program_folder + u".";
    return message;
}

}  // namespace movra
