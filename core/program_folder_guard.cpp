/*
 * Decides and carries out how a folder of the programs is made fit to be written to.
 * check_own_folder derives the folder from movra_loc, reads its access list and sorts it into
 * create, leave or protect. It refuses links, unreadable lists and changeable folders with foreign
 * contents by throwing UnsafeFolderError with a Dutch message. secure_own_folder acts on that step
 * and, after protecting a folder, lists it again, since anything added between the check and the
 * change would otherwise stay. Contents are judged against OwnContents, an upper-cased list of
 * expected names per folder kind, and the install subfolder is checked under the install rules.
 */
#include "core/program_folder_guard.h"

#include <algorithm>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/utf8.h"

namespace movra {
namespace {

constexpr char16_t install_folder_name[] = u"install";
constexpr char16_t temporary_suffix[] = u".new";

bool is_administrative(Trustee trustee) {
    // The running user counts as administrative, so an owner or entry naming that user does not
    // make the folder changeable by others.
    return trustee == Trustee::system || trustee == Trustee::administrators ||
           trustee == Trustee::trusted_installer || trustee == Trustee::running_user;
}

// The files a folder of the programs may hold: what the installer deploys and saves there, the release's
// programs an administrator may have unpacked there, and the temporaries of an interrupted replacement.
struct OwnContents {
    // Held upper-cased by ASCII rules, so comparisons ignore ASCII case.
    std::vector<std::u16string> files;
    bool logs = false;
    bool install_folder = false;

    bool holds_file(std::u16string_view name) const {
        std::u16string key = ascii_upper(name);
        const std::u16string suffix = ascii_upper(temporary_suffix);
        // Example: MOVRA.BMP.NEW is looked up as MOVRA.BMP, while a name of exactly .NEW keeps its
        // suffix.
        if (key.size() > suffix.size() && key.ends_with(suffix))
            key.resize(key.size() - suffix.size());
        if (std::find(files.begin(), files.end(), key) != files.end())
            return true;
        // Logs are allowed only where logs is set, and the .NEW stripping applies to them too, so
        // INSTALL2.LOG.NEW is accepted.
        return logs && key.starts_with(u"INSTALL") && key.ends_with(u".LOG");
    }
};

OwnContents own_contents(const InstallContext& context, OwnFolder which) {
    OwnContents contents;
    const std::u16string editor =
        context.praktijknaam_prog.empty() ? u"Movra_praktijkgegevens.exe" : context.praktijknaam_prog;
    if (which == OwnFolder::program) {
        for (std::u16string_view name :
             {std::u16string_view(context.movra_prognaam), std::u16string_view(u"movra.bmp"),
              std::u16string_view(practice_settings_file_name), std::u16string_view(users_file_name),
              std::u16string_view(u"movra_install.exe"), std::u16string_view(editor)})
            contents.files.push_back(ascii_upper(name));
        // Only the program folder may hold a subfolder; the install folder's rules allow none, so
        // the recursion stops one level down.
        contents.install_folder = true;
    } else {
        contents.files.push_back(ascii_upper(editor));
        contents.logs = true;
    }
    return contents;
}

// Each refusal reads "De map <folder> <why>" followed by the closing sentence, with the folder
// converted to UTF-8 and the code kept in the exception.
[[noreturn]] void refuse(const std::u16string& folder, const std::string& why, std::uint32_t code) {
    throw UnsafeFolderError(
        "De map " + to_utf8(folder) + " " + why + " Om veiligheidsredenen is er niets in de map geschreven.",
        code);
}

std::string with_code(std::uint32_t code) {
    // Example: code 5 gives "(code 5).", which ends the sentence it is appended to.
    return "(code " + std::to_string(code) + ").";
}

// True when every name in the folder is one the programs put there; an install subfolder of the program
// folder is looked into in turn. Throws UnsafeFolderError when a listing cannot be read.
bool holds_only_own(const FolderSecurity& security, const std::u16string& folder,
                    const InstallContext& context, OwnFolder which) {
    std::vector<FolderItem> items;
    if (const std::uint32_t code = security.list_folder(folder, items))
        refuse(folder, "kan niet worden gelezen " + with_code(code), code);
    const OwnContents own = own_contents(context, which);
    for (const FolderItem& item : items) {
        // Any link, file or folder, makes the contents foreign; it is never followed.
        if (item.is_link)
            return false;
        if (item.is_folder) {
            // A subfolder is accepted only when subfolders are allowed, its name is install in any
            // ASCII case, and its own contents pass the install rules.
            if (!own.install_folder || ascii_upper(item.name) != ascii_upper(install_folder_name) ||
                !holds_only_own(security, folder + u"\\" + item.name, context, OwnFolder::install))
                return false;
        } else if (!own.holds_file(item.name)) {
            return false;
        }
    }
    return true;
}

void refuse_foreign(const std::u16string& folder) {
    refuse(folder,
           "kan door gebruikers zonder administratorrechten worden gewijzigd en bevat ook bestanden die niet "
           "van de koppelapplicatie zijn. Kies een andere map, of laat de map zo instellen dat alleen "
           "administrators haar kunnen wijzigen.",
           status::access_denied);
}

}  // namespace

std::u16string own_folder_path(const InstallContext& context, OwnFolder which) {
    std::u16string folder = context.movra_loc;
    // Every trailing backslash is removed, so a path ending in several of them still yields the
    // bare folder; a path of only backslashes becomes empty.
    while (!folder.empty() && folder.back() == u'\\')
        folder.pop_back();
    return which == OwnFolder::program ? folder : folder + u"\\" + install_folder_name;
}

bool others_can_change(const FolderAccess& access) {
    // An owner that is not administrative is enough. Otherwise only an allowing entry for another
    // non-administrative trustee with a changing right counts.
    if (!is_administrative(access.owner))
        return true;
    return std::any_of(access.entries.begin(), access.entries.end(), [](const AccessEntry& entry) {
        // CREATOR OWNER stands for whoever creates something inside, which first takes a right of its own.
        return entry.allow && !is_administrative(entry.trustee) && entry.trustee != Trustee::creator_owner &&
               (entry.rights & access_right::changing) != 0;
    });
}

FolderStep check_own_folder(const Platform& platform, const InstallContext& context, OwnFolder which) {
    const std::u16string folder = own_folder_path(context, which);
    // A missing folder needs no access or contents check, because it is created with the protected
    // list.
    if (!platform.files.folder_exists(folder))
        return FolderStep::create;
    FolderAccess access;
    if (const std::uint32_t code = platform.security.read_access(folder, access))
        refuse(
            folder,
            "kan niet worden gecontroleerd: de toegangsrechten kunnen niet worden gelezen " + with_code(code),
            code);
    if (access.is_link)
        refuse(folder,
               "is een koppeling (junction of symbolische koppeling) naar een andere plaats. Kies een gewone "
               "map.",
               status::access_denied);
    // A folder only administrators can change is left as it is, whatever it holds.
    if (!others_can_change(access))
        return FolderStep::leave;
    if (!holds_only_own(platform.security, folder, context, which))
        refuse_foreign(folder);
    // Reached only for a folder others can change whose every item is one the programs put there.
    return FolderStep::protect;
}

void secure_own_folder(Platform& platform, const InstallContext& context, OwnFolder which) {
    const std::u16string folder = own_folder_path(context, which);
    switch (check_own_folder(platform, context, which)) {
        case FolderStep::create:
            platform.security.create_protected_folder(folder);
            return;
        case FolderStep::leave:
            return;
        case FolderStep::protect:
            try {
                // Only an IoError from this call becomes the refusal below, with its code carried
                // into both the message and the exception.
                platform.security.protect_folder(folder);
            } catch (const IoError& error) {
                refuse(
                    folder,
                    "kan door gebruikers zonder administratorrechten worden gewijzigd, en de toegangsrechten "
                    "kunnen niet zo worden ingesteld dat alleen administrators haar kunnen wijzigen " +
                        with_code(error.code()),
                    error.code());
            }
            // Something put in between the look and the change is the same refusal; nobody else can add more.
            if (!holds_only_own(platform.security, folder, context, which))
                refuse_foreign(folder);
            return;
    }
}

}  // namespace movra
