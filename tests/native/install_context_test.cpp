/*
 * Tests that set_install_context derives the program folder and the file, key and text fields from
 * the fake registry, the fake system and the kind of program, as the installer and as the editor.
 * Each test starts with ProgramFilesDir set by SetUp, then changes the registry before calling
 * set_install_context. A read that fails throws RegistryError, and every step before it has
 * already written into the context. The remaining tests cover derive_program_paths, host_installed
 * with the key rights it asks for, and ensure_folder.
 */
#include "core/install_context.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/fake/fake_platform.h"

namespace movra {
namespace {

// The machine-wide key under which ProgramFilesDir is read; tests remove it or give it another
// type to reach the fallback and failure paths.
constexpr std::u16string_view version_key = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
// The plug-in key whose Command value, when present, decides the program folder.
constexpr std::u16string_view plugin_key = u"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp";
constexpr std::u16string_view program_files = u"C:\\Program Files (x86)";

// FakePlatform is mixed in so that the tests reach its registry, system, files and platform
// members directly by name.
class InstallContextTest : public ::testing::Test, protected FakePlatform {
  protected:
    InstallContext context;

    // Every test begins on a machine that has ProgramFilesDir and no plug-in registration.
    void SetUp() override {
        registry.set_text(RegRoot::local_machine, version_key, u"ProgramFilesDir", program_files);
    }
    void register_command(std::u16string_view command) {
        registry.set_text(RegRoot::local_machine, plugin_key, u"Command", command);
    }
};

// Pairs every case with each ProgramKind, all installer runs first and then all editor runs, so
// one table checks both kinds.
template <class Case, std::size_t n>
std::vector<std::pair<Case, ProgramKind>> cross(const Case (&cases)[n]) {
    std::vector<std::pair<Case, ProgramKind>> both;
    for (ProgramKind kind : {ProgramKind::installer, ProgramKind::editor})
        for (const Case& c : cases)
            both.emplace_back(c, kind);
    return both;
}

TEST_F(InstallContextTest, ProgramFolderFollowsTheRegisteredCommand) {
    struct Case {
        const char* what;
        std::optional<std::u16string> command;
        std::u16string progpad, movra_loc;
    };
    // The expected values of the table show the rule: the folder is the command up to and
    // including its last backslash, without a leading quote; with no backslash it falls back to
    // ProgramFilesDir. "\movra\" is appended unless the folder already holds it, and the match is
    // case-sensitive.
    const std::u16string pf(program_files);
    const Case cases[] = {
        {"no registration", std::nullopt, pf, pf + u"\\movra\\"},
        {"quoted movra folder", u"\"D:\\Apps\\movra\\Movra_zorvex_koppelapplicatie.exe\"",
         u"D:\\Apps\\movra\\", u"D:\\Apps\\movra\\"},
        {"capital M does not match", u"D:\\Apps\\Movra\\Movra_zorvex_koppelapplicatie.exe",
         u"D:\\Apps\\Movra\\", u"D:\\Apps\\Movra\\\\movra\\"},
        {"bare file name", u"Link.exe", pf, pf + u"\\movra\\"},
        {"single quote", u"\"", pf, pf + u"\\movra\\"},
        {"empty command", u"", pf, pf + u"\\movra\\"},
        {"backslash in the arguments decides", u"\"D:\\Apps\\movra\\L.exe\" -log C:\\temp\\x",
         u"D:\\Apps\\movra\\L.exe\" -log C:\\temp\\", u"D:\\Apps\\movra\\L.exe\" -log C:\\temp\\"},
        {"folder without movra", u"D:\\Apps\\Link.exe", u"D:\\Apps\\", u"D:\\Apps\\\\movra\\"},
        {"drive colon only", u"E:Link.exe", u"E:", u"E:\\movra\\"},
    };
    // The editor finds the folder as the installer does, so that both work on the files the link
    // application reads.
    for (const auto& [c, kind] : cross(cases)) {
        // Names the case and the kind, so a failure shows which of the pairs broke.
        SCOPED_TRACE(std::string(c.what) + (kind == ProgramKind::editor ? " (editor)" : " (installer)"));
        // Removed on every pass so a command registered by the previous case cannot leak into a
        // case that has no registration.
        registry.remove_key(RegRoot::local_machine, plugin_key);
        if (c.command)
            register_command(*c.command);
        // The same context object is reused, so every field checked below must be overwritten on
        // each call.
        set_install_context(context, platform, kind);
        EXPECT_EQ(context.progpad, c.progpad);
        EXPECT_EQ(context.movra_loc, c.movra_loc);
        // The program and bitmap names are appended with no separator, so movra_loc must already
        // end in one.
        EXPECT_EQ(context.commandpad, c.movra_loc + u"Movra_zorvex_koppelapplicatie.exe");
        EXPECT_EQ(context.iconpad, c.movra_loc + u"movra.bmp");
        // The ini names carry their own leading backslash, so with movra_loc ending in "\" the
        // path has a doubled separator, e.g. "C:\Program Files
        // (x86)\movra\\Movra_koppelapplicatie.ini".
        EXPECT_EQ(context.inifile, c.movra_loc + u"\\Movra_koppelapplicatie.ini");
        EXPECT_EQ(context.usersfile, c.movra_loc + u"\\Movra_users.ini");
    }
}

// With no registration, every field the installer fills is a fixed text, or comes from the fake
// system's temp folder and the fake installer's own path.
TEST_F(InstallContextTest, InstallerFieldsOnACleanMachine) {
    set_install_context(context, platform, ProgramKind::installer);
    EXPECT_EQ(context.inifile, u"C:\\Program Files (x86)\\movra\\\\Movra_koppelapplicatie.ini");
    EXPECT_EQ(context.commandpad, u"C:\\Program Files (x86)\\movra\\Movra_zorvex_koppelapplicatie.exe");
    EXPECT_EQ(context.sleutel, u"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\");
    EXPECT_EQ(context.subsleutel, u"Movra_webapp\\");
    EXPECT_EQ(context.zorvex_sleutel, u"Software\\Halvern\\ZorVEX\\");
    // Comes from the fake system's temp folder, which ValueOfAnotherTypeStopsAtThatStep changes to
    // show that this step ran.
    EXPECT_EQ(context.temppad, u"C:\\users\\root\\Temp\\");
    EXPECT_EQ(context.install_prog, u"C:\\setup\\movra_install.exe");
    // The installer's own folder, without a trailing separator; it doubles as the source folder
    // for the deployed files.
    EXPECT_EQ(context.installprog_startpad, u"C:\\setup");
    EXPECT_EQ(context.movrabron, u"C:\\setup");
    EXPECT_EQ(context.movra_bron_icon, u"C:\\setup\\movra.bmp");
    EXPECT_EQ(context.praktijknaam_prog, u"Movra_praktijkgegevens.exe");
    // Fixed identifiers compared as literal texts.
    EXPECT_EQ(context.idapp, u"Q7RW2KX4MTB9PLC3HV");
    EXPECT_EQ(context.checksum, u"C4E1A7093B6D2F58E0A9147BC3D6F2081E5B9A74");
    EXPECT_EQ(context.naamapp, u"Movra");
    EXPECT_EQ(context.movra_versie, u"1.0");
    EXPECT_EQ(context.aanroep_EPD, u"Zorvex");
    EXPECT_TRUE(context.URL_movra.ends_with(u"/"));
    EXPECT_EQ(context.melding_ok, u"  Zorvex geinstalleerd op deze pc");
    EXPECT_EQ(context.melding_nietok,
              u"  Zorvex is niet op deze PC geinstalleerd. De koppelapplicatie Zorvex -> Movra kan niet "
              u"geinstalleerd worden");
    EXPECT_EQ(context.melding_sleutel_nietok,
              u"Niet mogelijk om registersleutel aan te maken! Installatie applicatie wordt afgesloten. Neem "
              u"contact op met Movra ");
    // Stays empty here; the installer does not set startpad.
    EXPECT_EQ(context.startpad, u"") << "left to the loading of the practice data";
}

// Without a registration the editor keeps to the "movra" folder under the program-files folder, even where
// that folder's own path holds "\movra".
TEST_F(InstallContextTest, UnregisteredEditorAlwaysAppendsMovra) {
    // A program-files path holding "\movra" without a separator after it; the editor still appends
    // "\movra\".
    registry.set_text(RegRoot::local_machine, version_key, u"ProgramFilesDir", u"C:\\movra programs");
    set_install_context(context, platform, ProgramKind::editor);
    EXPECT_EQ(context.progpad, u"C:\\movra programs");
    EXPECT_EQ(context.movra_loc, u"C:\\movra programs\\movra\\");
    EXPECT_EQ(context.usersfile, u"C:\\movra programs\\movra\\\\Movra_users.ini");
    // The editor leaves the practice-data program name empty, unlike the installer.
    EXPECT_EQ(context.praktijknaam_prog, u"");
}

// A program folder that came from the folder dialog has no trailing separator: the bitmap must still lie
// inside it, as the link application does.
TEST_F(InstallContextTest, ProgramPathsLieInsideTheProgramFolderWithOrWithoutItsSeparator) {
    // The folder is tried both without and with a trailing separator; both must give the same
    // single-separator paths.
    for (const std::u16string folder : {u"D:\\Apps\\movra", u"D:\\Apps\\movra\\"}) {
        context.movra_loc = folder;
        context.movra_prognaam = u"Movra_zorvex_koppelapplicatie.exe";
        derive_program_paths(context);
        EXPECT_EQ(context.iconpad, u"D:\\Apps\\movra\\movra.bmp");
        EXPECT_EQ(context.commandpad, u"D:\\Apps\\movra\\Movra_zorvex_koppelapplicatie.exe");
    }
}

TEST_F(InstallContextTest, MissingProgramFilesDirGivesAFolderInTheDriveRoot) {
    // With no version key, progpad is empty and movra_loc becomes "\movra\" on the current drive's
    // root.
    registry.remove_key(RegRoot::local_machine, version_key);
    set_install_context(context, platform, ProgramKind::installer);
    EXPECT_EQ(context.progpad, u"");
    EXPECT_EQ(context.movra_loc, u"\\movra\\");
}

TEST_F(InstallContextTest, ExpandableValuesAreReadAsStored) {
    // The expand_sz value is kept verbatim: "%SystemDrive%" is not expanded.
    registry.set_text(RegRoot::local_machine, version_key, u"ProgramFilesDir", u"%SystemDrive%\\Programs",
                      RegType::expand_sz);
    set_install_context(context, platform, ProgramKind::installer);
    EXPECT_EQ(context.progpad, u"%SystemDrive%\\Programs");
}

TEST_F(InstallContextTest, ValueOfAnotherTypeStopsAtThatStep) {
    // A first, successful run gives the baseline that the failing run must leave movra_loc at.
    set_install_context(context, platform, ProgramKind::installer);
    const InstallContext before = context;
    // Command becomes a DWORD, so reading it as text must throw; the new temp folder shows which
    // steps ran before the throw.
    registry.set_dword(RegRoot::local_machine, plugin_key, u"Command", 1);
    system.temp = u"C:\\other\\";
    try {
        set_install_context(context, platform, ProgramKind::installer);
        FAIL();
    } catch (const RegistryError& error) {
        // The error message names the value that failed, in single quotes.
        EXPECT_NE(std::string(error.what()).find("'Command'"), std::string::npos) << error.what();
    }
    EXPECT_EQ(context.temppad, u"C:\\other\\") << "steps before the failing read ran";
    // movra_loc keeps the first run's value because the failing Command read comes before it is
    // reassigned.
    EXPECT_EQ(context.movra_loc, before.movra_loc);

    InstallContext fresh;
    // This time ProgramFilesDir has the wrong type; the expectations show that the key texts are
    // set before this read and the temp folder only after it.
    registry.set_dword(RegRoot::local_machine, version_key, u"ProgramFilesDir", 1);
    EXPECT_THROW(set_install_context(fresh, platform, ProgramKind::editor), RegistryError);
    EXPECT_EQ(fresh.sleutel, u"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\");
    EXPECT_EQ(fresh.temppad, u"");
    EXPECT_EQ(fresh.movra_loc, u"");
}

TEST_F(InstallContextTest, HostFoundUnderEitherRoot) {
    set_install_context(context, platform, ProgramKind::installer);
    const std::u16string host(context.zorvex_sleutel);
    // The host key is under neither root yet.
    EXPECT_FALSE(host_installed(registry, context));
    registry.add_key(RegRoot::local_machine, host);
    EXPECT_TRUE(host_installed(registry, context));
    registry.remove_key(RegRoot::local_machine, host);
    registry.add_key(RegRoot::current_user, host);
    EXPECT_TRUE(host_installed(registry, context));
    // The key now exists under current_user but cannot be opened, so host_installed must report it
    // absent.
    registry.refuse_key(RegRoot::current_user, host);
    EXPECT_FALSE(host_installed(registry, context))
        << "a key that will not open for reading counts as absent";
}

// A key counts as there when it opens for reading, values and subkeys; change notification is not needed.
TEST_F(InstallContextTest, HostKeyNeedsReadQueryAndEnumerateRightsOnly) {
    set_install_context(context, platform, ProgramKind::installer);
    const std::u16string host(context.zorvex_sleutel);
    registry.add_key(RegRoot::local_machine, host);
    struct Case {
        const char* withheld_name;
        std::uint32_t withheld;
        bool installed;
    };
    const Case cases[] = {
        {"KEY_NOTIFY", reg_rights::notify, true},
        {"KEY_QUERY_VALUE", reg_rights::query_value, false},
        {"KEY_ENUMERATE_SUB_KEYS", reg_rights::enumerate_sub_keys, false},
        {"STANDARD_RIGHTS_READ", reg_rights::standard_read, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withheld_name);
        // Withholds one right per case on the local-machine key; only withholding change
        // notification leaves the host found.
        registry.refuse_rights(RegRoot::local_machine, host, c.withheld);
        EXPECT_EQ(host_installed(registry, context), c.installed);
    }
    // KEY_READ includes KEY_NOTIFY, so opening for plain read fails while host_installed still
    // succeeds; host_installed therefore asks for a narrower set of rights.
    registry.refuse_rights(RegRoot::local_machine, host, reg_rights::notify);
    EXPECT_THROW(registry.open_key(RegRoot::local_machine, host, RegAccess::read), RegistryError)
        << "KEY_READ asks for change notification too";
}

TEST(EnsureFolder, CreatesOnlyTheLastLevel) {
    MemoryFileSystem files;
    // Creates C:\Programs in the empty in-memory file system; a trailing separator makes no
    // difference.
    ensure_folder(files, u"C:\\Programs\\");
    ensure_folder(files, u"C:\\Programs");  // already there: nothing to do
    EXPECT_TRUE(files.folder_exists(u"C:\\Programs"));
    try {
        // Only the last level is created, so a missing parent makes this throw IoError with
        // path_not_found instead of creating both folders.
        ensure_folder(files, u"C:\\missing\\movra\\");
        FAIL();
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), status::path_not_found);
    }
}

}  // namespace
}  // namespace movra
