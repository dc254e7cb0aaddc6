#pragma once
// Removing the link application: exactly what the install wrote, and the practice's two data files only
// when the user says so. Files in use are left to Windows to remove at the next restart.
#include <string>
#include <vector>

#include "core/install_context.h"
#include "platform/platform.h"

namespace movra {

// The two questions of a removal. The answers a window gives come from its boxes; a silent removal
// answers yes to the first and keeps the data.
class RemovalQuestions {
  public:
    virtual ~RemovalQuestions() = default;
    virtual bool confirm_removal(const std::u16string& question) = 0;
    // Keeping the data is the answer a user gets by just pressing Enter.
    virtual bool remove_data_files(const std::u16string& question) = 0;
};

class SilentRemoval : public RemovalQuestions {
  public:
    bool confirm_removal(const std::u16string&) override { return true; }
    bool remove_data_files(const std::u16string&) override { return false; }
};

inline constexpr char16_t removal_question[] =
    u"Wilt u de koppelapplicatie Zorvex - Movra van deze computer verwijderen?";
inline constexpr char16_t data_files_question[] =
    u"Wilt u ook de praktijkgegevens (Movra_koppelapplicatie.ini en Movra_users.ini) verwijderen?\r\n"
    u"Kies Nee om ze te bewaren.";

struct RemovalResult {
    bool found = false;                      // an install was found to remove
    bool cancelled = false;                  // the user said no to the removal
    bool data_kept = false;                  // the data files stay in the program folder
    std::u16string program_folder;           // without trailing separator
    std::vector<std::u16string> removed;     // files, folders and keys
    std::vector<std::u16string> at_restart;  // files and folders Windows removes at the next restart
    std::vector<std::u16string> errors;      // what could not go, each with its system code
};

// Finds the program folder from the uninstall entry's InstallLocation, else from the registered command
// (under HKEY_LOCAL_MACHINE, else HKEY_CURRENT_USER) by the program-folder rule; asks, then removes. The
// bitmap goes from where the Icon value says (or, with no Icon value left, where the install puts it), and
// only when that lies inside the program folder. The
// context gives the key and file names. Never throws for a registry or file failure: each is one error.
RemovalResult remove_link_application(Platform& platform, const InstallContext& context,
                                      RemovalQuestions& questions);

// What the closing box says: done, what goes at the next restart, what could not go, where the data stay.
std::u16string removal_closing_message(const RemovalResult& result);

}  // namespace movra
