// The program folder and its install subfolder, which run code for every user and for administrators:
// created protected, an existing one that standard users can change protected or refused, an
// administrators-only one left alone; and the save and the install both going through that rule.
#include <functional>

#include "core/deployment.h"
#include "core/program_folder_guard.h"
#include "main_window_fixture.h"
#include "platform/errors.h"

namespace movra {
namespace {

// Every case works on this folder; install_folder is the subfolder the own-file list also covers.
const std::u16string folder = u"C:\\Praktijk\\movra";
const std::u16string install_folder = folder + u"\\install";

// The protected access plus one allow entry; the true flag marks allow, as the deny entry below
// uses false.
FolderAccess open_to(Trustee trustee, std::uint32_t rights) {
    FolderAccess access = protected_folder_access();
    access.entries.push_back({trustee, true, rights});
    return access;
}

// The folder as the C:\ root passes it on: Authenticated Users may change it.
const FolderAccess inherited_from_root = open_to(Trustee::authenticated_users, 0x1301BF);

// created: the folder is made protected. left: nothing changes. protected_now: an existing folder
// has its access replaced. refused: an UnsafeFolderError is thrown.
enum class Outcome { created, left, protected_now, refused };

struct FolderCase {
    const char* name;
    // Sets up the fake machine's folder, files and security before the rule runs.
    std::function<void(FakePlatform&)> arrange;
    Outcome outcome;
    // A piece of text the refusal must contain; it is null for outcomes that do not refuse.
    const char* message_part;  // in the refusal
};

// The programs' own files, including two in the install subfolder. A writable folder that holds
// only these is protected rather than refused.
void own_files(FakePlatform& m) {
    for (auto name : {u"\\Movra_zorvex_koppelapplicatie.exe", u"\\movra.bmp", u"\\Movra_koppelapplicatie.ini",
                      u"\\Movra_users.ini", u"\\Movra_users.ini.new",
                      u"\\install\\Movra_praktijkgegevens.exe", u"\\install\\install20170227095I5.log"})
        m.files.add_file(folder + name);
}

// An existing folder that only administrators can change is left alone, whatever it holds. One
// that others can change is protected, but only when it holds the programs' own files and nothing
// else. A foreign file, another subfolder or a link inside leads to refusal, as does any junction,
// unreadable access, or a failure while protecting.
const FolderCase folder_cases[] = {
    {"NewFolderIsCreatedProtected", [](FakePlatform&) {}, Outcome::created, nullptr},
    {"AdministratorsOnlyFolderIsLeftAlone",
     [](FakePlatform& m) {
         // The folder gets the fake's default access, which the case treats as
         // administrators-only. That is why a file that is not the programs' own causes no refusal
         // here.
         m.files.add_folder(folder);
         m.files.add_file(folder + u"\\eigen notities.txt");
     },
     Outcome::left, nullptr},
    {"RunningAdministratorAsOwnerIsLeftAlone",
     [](FakePlatform& m) {
         FolderAccess access = protected_folder_access();
         access.owner = Trustee::running_user;
         m.security.set_access(folder, access);
     },
     Outcome::left, nullptr},
    {"UsersReadAndDenyEntriesAndCreatorOwnerLeaveItAlone",
     [](FakePlatform& m) {
         FolderAccess access = open_to(Trustee::everyone, access_right::read_execute);
         // A deny entry for Users, together with read rights for Everyone and full control for
         // Creator Owner, does not make the folder changeable by standard users.
         access.entries.push_back({Trustee::users, false, access_right::full_control});
         access.entries.push_back({Trustee::creator_owner, true, access_right::full_control});
         m.security.set_access(folder, access);
     },
     Outcome::left, nullptr},
    {"WritableByAuthenticatedUsersWithOwnFilesIsProtected",
     [](FakePlatform& m) {
         m.security.set_access(folder, inherited_from_root);
         own_files(m);
     },
     Outcome::protected_now, nullptr},
    {"EveryoneMayAddAFileIsProtected",
     [](FakePlatform& m) {
         m.security.set_access(folder, open_to(Trustee::everyone, access_right::add_file));
     },
     Outcome::protected_now, nullptr},
    {"UsersMayChangePermissionsIsProtected",
     [](FakePlatform& m) {
         m.security.set_access(folder, open_to(Trustee::users, access_right::write_dac));
         own_files(m);
     },
     Outcome::protected_now, nullptr},
    {"AnotherAccountMayDeleteIsProtected",
     [](FakePlatform& m) {
         m.security.set_access(folder, open_to(Trustee::other, access_right::delete_child));
     },
     Outcome::protected_now, nullptr},
    {"StandardUserAsOwnerIsProtected",
     [](FakePlatform& m) {
         FolderAccess access = protected_folder_access();
         access.owner = Trustee::other;
         m.security.set_access(folder, access);
         own_files(m);
     },
     Outcome::protected_now, nullptr},
    {"WritableWithAForeignFileIsRefused",
     [](FakePlatform& m) {
         m.security.set_access(folder, inherited_from_root);
         own_files(m);
         m.files.add_file(folder + u"\\version.dll");
     },
     Outcome::refused, "bevat ook bestanden die niet van de koppelapplicatie zijn"},
    {"WritableWithAForeignFileInInstallIsRefused",
     [](FakePlatform& m) {
         m.security.set_access(folder, inherited_from_root);
         own_files(m);
         m.files.add_file(install_folder + u"\\oleacc.dll");
     },
     Outcome::refused, "bevat ook bestanden die niet van de koppelapplicatie zijn"},
    {"WritableWithAnotherSubfolderIsRefused",
     [](FakePlatform& m) {
         m.security.set_access(folder, inherited_from_root);
         m.files.add_folder(folder + u"\\bin");
     },
     Outcome::refused, "bevat ook bestanden die niet van de koppelapplicatie zijn"},
    {"WritableWithALinkInsideIsRefused",
     [](FakePlatform& m) {
         m.security.set_access(folder, inherited_from_root);
         m.files.add_folder(install_folder);
         m.security.mark_link(install_folder);
     },
     Outcome::refused, "bevat ook bestanden die niet van de koppelapplicatie zijn"},
    {"JunctionIsRefusedEvenWhenOnlyAdministratorsCanChangeIt",
     [](FakePlatform& m) {
         FolderAccess access = protected_folder_access();
         access.is_link = true;
         m.security.set_access(folder, access);
     },
     Outcome::refused, "is een koppeling (junction of symbolische koppeling)"},
    {"UnreadableAccessIsRefused",
     [](FakePlatform& m) {
         m.files.add_folder(folder);
         // Only reading the access fails. The status appears as code 5 in the refusal.
         m.security.fault = [](SecurityOp op, std::u16string_view) {
             return op == SecurityOp::read_access ? status::access_denied : 0u;
         };
     },
     Outcome::refused, "de toegangsrechten kunnen niet worden gelezen (code 5)"},
    {"ListThatCannotBeSetIsRefused",
     [](FakePlatform& m) {
         m.security.set_access(folder, inherited_from_root);
         m.security.fault = [](SecurityOp op, std::u16string_view) {
             return op == SecurityOp::protect_folder ? 1307u : 0u;  // ERROR_INVALID_OWNER
         };
     },
     Outcome::refused, "niet zo worden ingesteld dat alleen administrators haar kunnen wijzigen (code 1307)"},
    {"FileSlippedInWhileProtectingIsRefused",
     [](FakePlatform& m) {
         m.security.set_access(folder, inherited_from_root);
         // Runs right after protection is applied, so the file appears only then. The rule must
         // check the contents again after protecting to catch it.
         m.security.after_protect = [&m] { m.files.add_file(folder + u"\\riched20.dll"); };
     },
     Outcome::refused, "bevat ook bestanden die niet van de koppelapplicatie zijn"},
};

class ProgramFolderRule : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolderRule, CreatesProtectsLeavesOrRefuses) {
    const FolderCase& c = GetParam();
    FakePlatform machine;
    // The parent folder exists, so the created case can make only the program folder.
    machine.files.add_folder(u"C:\\Praktijk");
    c.arrange(machine);
    InstallContext context;
    // Given with a trailing backslash; the recorded changes use normalise_path(folder), so both
    // spellings must name the same folder.
    context.movra_loc = folder + u"\\";
    // These names match the own-file list, so those files count as the programs' own.
    context.movra_prognaam = u"Movra_zorvex_koppelapplicatie.exe";
    context.praktijknaam_prog = u"Movra_praktijkgegevens.exe";
    const FolderAccess before = machine.security.access_of(folder);
    const auto files_before = machine.files.snapshot();

    using Changes = std::vector<MemoryFolderSecurity::Call>;
    // Security calls are recorded with the normalised path, so expectations are built the same
    // way.
    const std::u16string normal = normalise_path(folder);
    switch (c.outcome) {
        case Outcome::created:
            secure_own_folder(machine.platform, context, OwnFolder::program);
            EXPECT_EQ(machine.security.changes, (Changes{{SecurityOp::create_protected_folder, normal}}));
            EXPECT_EQ(machine.security.access_of(folder), protected_folder_access());
            break;
        case Outcome::left:
            secure_own_folder(machine.platform, context, OwnFolder::program);
            EXPECT_TRUE(machine.security.changes.empty());
            EXPECT_EQ(machine.security.access_of(folder), before);
            break;
        case Outcome::protected_now:
            // check_own_folder only reports the step it would take; secure_own_folder performs it.
            EXPECT_EQ(check_own_folder(machine.platform, context, OwnFolder::program), FolderStep::protect);
            EXPECT_TRUE(machine.security.changes.empty()) << "the check alone changes nothing";
            secure_own_folder(machine.platform, context, OwnFolder::program);
            EXPECT_EQ(machine.security.changes, (Changes{{SecurityOp::protect_folder, normal}}));
            EXPECT_EQ(machine.security.access_of(folder), protected_folder_access());
            // Protecting changes only the access; no file is removed or added.
            EXPECT_EQ(machine.files.snapshot(), files_before) << "the programs' files stay";
            break;
        case Outcome::refused:
            try {
                secure_own_folder(machine.platform, context, OwnFolder::program);
                ADD_FAILURE() << "not refused";
            } catch (const UnsafeFolderError& error) {
                const std::string message = error.what();
                // The refusal starts with the folder path without a trailing backslash. It must
                // also contain the case's reason and the sentence saying nothing was written.
                EXPECT_EQ(message.rfind("De map C:\\Praktijk\\movra ", 0), 0u) << message;
                EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
                EXPECT_NE(message.find("Om veiligheidsredenen is er niets in de map geschreven."),
                          std::string::npos);
            }
            // With after_protect, protection has already been applied when the refusal comes, so
            // only the other refusals keep the old access.
            if (!machine.security.after_protect) {
                EXPECT_EQ(machine.security.access_of(folder), before);
            }
            break;
    }
}

// Here the cases carry their own names, without spaces, so those serve as test names directly.
INSTANTIATE_TEST_SUITE_P(Folders, ProgramFolderRule, ::testing::ValuesIn(folder_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The programs' windows: the save and the install go through the rule, and a refusal is a message box
// with nothing written.
class ProgramFolderActions : public MainWindowTest {
  protected:
    const std::u16string movra = u"C:\\Program Files (x86)\\movra";
    // The programs' files as the install copies them from C:\setup.
    ProgramFolderActions() {
        files.add_file(u"C:\\setup\\Movra_zorvex_koppelapplicatie.exe", "link");
        files.add_file(u"C:\\setup\\movra.bmp", "bitmap");
        files.add_file(u"C:\\setup\\Movra_praktijkgegevens.exe", "editor");
    }
    void make_unsafe_program_folder() {
        security.set_access(movra, inherited_from_root);
        files.add_file(movra + u"\\version.dll", "planted");
    }
    // A practice name is typed first, since the save needs one.
    void save() {
        form->ed_praktijknaam.user_type(u"De Linde");
        form->Button2.user_click();
    }
};

// The install creates the program folder and then its install subfolder, both protected and in
// that order, before copying the editor into the subfolder.
TEST_F(ProgramFolderActions, InstallCreatesBothFoldersProtected) {
    start();
    form->inserttoregbtn.user_click();
    using Changes = std::vector<MemoryFolderSecurity::Call>;
    EXPECT_EQ(security.changes,
              (Changes{{SecurityOp::create_protected_folder, normalise_path(movra)},
                       {SecurityOp::create_protected_folder, normalise_path(movra + u"\\install")}}));
    EXPECT_TRUE(files.file_exists(movra + u"\\install\\Movra_praktijkgegevens.exe"));
}

TEST_F(ProgramFolderActions, SaveCreatesTheProgramFolderProtected) {
    start();
    save();
    EXPECT_EQ(dialogs.messages(), Messages{u"Gegevens opgeslagen"});
    EXPECT_EQ(security.access_of(movra), protected_folder_access());
    // Only the one creation call is made; the save touches no other folder's security.
    EXPECT_EQ(security.changes.size(), 1u);
}

// A refused install writes no file, changes no security and leaves the host's registry entries
// empty. The user sees one message that names the folder.
TEST_F(ProgramFolderActions, UnsafeFolderStopsTheInstallBeforeAnythingIsWritten) {
    start();
    make_unsafe_program_folder();
    const auto files_before = files.snapshot();
    form->inserttoregbtn.user_click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(dialogs.messages()[0].find(u"De map C:\\Program Files (x86)\\movra kan door gebruikers zonder "
                                         u"administratorrechten worden gewijzigd"),
              std::u16string::npos);
    EXPECT_EQ(files.snapshot(), files_before);
    EXPECT_TRUE(security.changes.empty());
    EXPECT_TRUE(
        registry.values(RegRoot::current_user, u"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp\\")
            .empty())
        << "the host is not told about a folder that was refused";
}

// The save is refused the same way: one message starting with the folder's path, and every file
// left as it was.
TEST_F(ProgramFolderActions, UnsafeFolderStopsTheSaveWithNothingWritten) {
    start();
    make_unsafe_program_folder();
    const auto files_before = files.snapshot();
    save();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].rfind(u"De map C:\\Program Files (x86)\\movra kan door", 0), 0u);
    EXPECT_EQ(files.snapshot(), files_before);
}

}  // namespace
}  // namespace movra
