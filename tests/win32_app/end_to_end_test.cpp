// The real programs, started as an administrator would start them, driven through their windows from
// this process: install, then edit, with the stand-in link application reading what they wrote.
#include <gtest/gtest.h>

#include <richedit.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/utf8.h"
#include "platform/win32/wide.h"
#include "tests/win32_support/folder_dialog_driver.h"
#include "tests/win32_support/message_boxes.h"
#include "tests/win32_support/programs.h"
#include "tests/win32_support/screenshots.h"

namespace movra {
namespace {

using test::find_control;
using test::find_top_window;
using test::own_folder;
using test::pump;
using test::save_screenshot;
using test::wait_for_window;
using test::window_text;

using test::editor_title;
using test::installer_title;
using test::program_folder;
using test::setup_folder;
// The plug-in's key path below the root. The tests use it under HKEY_CURRENT_USER as it stands,
// and under the 32-bit view of HKEY_LOCAL_MACHINE after its leading "Software\" is cut off.
const std::wstring plugin_key = L"Software\\Halvern\\ZorVEX\\Toolbar Plugins\\Movra_webapp";

// Builds the quoted path of a program in the Windows folder's "sysnative" alias, through which a
// 32-bit process reaches the 64-bit system folder. The quotes let the result start a command line
// whose path could hold spaces.
std::wstring sysnative(const wchar_t* program) {
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    return L"\"" + std::wstring(windows, length) + L"\\sysnative\\" + program + L"\"";
}

// reg.exe query /s output: key -> value name -> "TYPE data".
std::map<std::string, std::map<std::string, std::string>> query_registry(const std::wstring& key) {
    // "/s" lists the key and every subkey below it. Each key line and its value lines become one
    // entry of the map.
    const auto result = test::run_process(sysnative(L"reg.exe") + L" query \"" + key + L"\" /s");
    std::map<std::string, std::map<std::string, std::string>> keys;
    std::istringstream lines(result.output);
    std::string line, current;
    while (std::getline(lines, line)) {
        // reg.exe ends its lines with CR LF and getline splits only at LF, so a trailing CR would
        // otherwise stay in every name and value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A key line switches the map entry that the following value lines fill. Value lines
        // before any key line would go under the empty key name.
        if (line.starts_with("HKEY_")) {
            current = line;
        } else if (line.starts_with("    ")) {
            // A value line reads as four spaces, the name, four spaces, the type, four spaces and
            // the data. The type is found as the first "    REG_" after the leading indent.
            const std::size_t type = line.find("    REG_", 4);
            if (type == std::string::npos)
                continue;
            // For "    Icon    REG_SZ    C:\x.bmp", type is 8, so the name is substr(4, 4),
            // "Icon". The data search starts at 12, and the stored text is "REG_SZ C:\x.bmp".
            const std::string name = line.substr(4, type - 4);
            const std::size_t data = line.find("    ", type + 4);
            // A value with empty data has no third separator, so data is npos and only the type
            // name is stored, as in "REG_SZ".
            keys[current][name] = line.substr(type + 4, data - type - 4) +
                                  (data == std::string::npos ? "" : " " + line.substr(data + 4));
        }
    }
    // When the key does not exist, reg prints no HKEY_ line, so the map comes back empty. The
    // 64-bit-view check further down relies on that.
    return keys;
}

// Holds a reference to the RTF text, so the text must outlive the EM_STREAMIN call that reads
// through it. Here it does, because the call is synchronous.
struct StreamSource {
    const std::string& text;
    std::size_t at = 0;
};

// The rich edit control calls this again and again. Each call copies at most `wanted` bytes from
// `at` onward, and a call that gives *got == 0 ends the stream. Returning 0 reports success.
DWORD CALLBACK read_stream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* got) {
    auto& source = *reinterpret_cast<StreamSource*>(cookie);
    *got = static_cast<LONG>(
        std::min<std::size_t>(static_cast<std::size_t>(wanted), source.text.size() - source.at));
    std::memcpy(buffer, source.text.data() + source.at, static_cast<std::size_t>(*got));
    source.at += static_cast<std::size_t>(*got);
    return 0;
}

// What a rich-text control makes of an RTF file: the paragraphs, as the user would see them.
std::wstring rich_text_of(const std::string& rtf) {
    // The RICHEDIT_CLASSW window class exists only once riched20.dll is loaded. The library handle
    // is not kept.
    LoadLibraryW(L"riched20.dll");
    // The control is never shown and serves only as a parser. ES_MULTILINE keeps the paragraph
    // breaks that a single-line control would drop.
    HWND box = CreateWindowExW(0, RICHEDIT_CLASSW, L"", WS_POPUP | ES_MULTILINE, 0, 0, 100, 100, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    StreamSource source{rtf};
    EDITSTREAM stream{};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = read_stream;
    // SF_RTF makes the control interpret the stream as RTF markup rather than as plain text.
    SendMessageW(box, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    std::wstring text = test::window_text(box);
    DestroyWindow(box);
    // One line end per paragraph, whichever the control gives.
    std::wstring lines;
    // Gives "\n" for each paragraph end, whether the control reports "\r\n" or a lone "\r". For
    // example, "a\r\nb\rc" becomes "a\nb\nc".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            continue;
        lines += text[i] == L'\r' ? L'\n' : text[i];
    }
    return lines;
}

// Each test starts its programs through `program`. Emplacing a new one or resetting it lets the
// running program go before the next one starts.
class EndToEnd : public ::testing::Test {
  protected:
    std::optional<test::RunningProgram> program;

    // The bitmap in the setup folder gets recognisable bytes, so the tests can tell a copied
    // bitmap from one that was left in place.
    static void SetUpTestSuite() {
        test::stage_setup_folder(
            {L"movra_install.exe", L"Movra_praktijkgegevens.exe", L"Movra_zorvex_koppelapplicatie.exe"});
        test::write_raw(setup_folder + L"movra.bmp", "BM toolbar bitmap");
        test::install_host();
    }

    // Replaces any program still held, then waits for its main window by title. Callers assert on
    // the result before they use it.
    HWND start(const std::wstring& path, const std::wstring& title) {
        program.emplace(path);
        return program->wait_for_window(title);
    }
    // Needs a program started with start(). Calling it while `program` is empty is undefined.
    DWORD process_id() const { return program->id(); }
    bool ended(int milliseconds = 10000) { return program->ended(milliseconds); }

    // Runs the link application installed in the program folder. The tests search its output for
    // the "name=value" lines it prints.
    static std::string link_application_output() {
        return test::run_process(L"\"" + program_folder + L"Movra_zorvex_koppelapplicatie.exe\"").output;
    }
};

// Our own grid window class, whatever its exact name, is the one whose name holds "Grid".
HWND find_grid(HWND window) {
    // Returns the first child whose class name contains "Grid", with case counting. It returns
    // null when there is none.
    for (HWND child : test::children_of(window))
        if (test::class_of(child).find(L"Grid") != std::wstring::npos)
            return child;
    return nullptr;
}

// Covers the whole path: the installer saves a practice and installs, and the link application
// reads the data. Then the installed editor changes the data and the link application reads it
// again.
TEST_F(EndToEnd, InstallThenEditAndTheLinkApplicationReadsTheData) {
    HWND window = start(setup_folder + L"movra_install.exe", installer_title);
    ASSERT_TRUE(window) << "the installer's main window did not appear";
    // The poller is created once the window exists. It then answers each message box of that
    // process with its default answer while this thread waits.
    test::MessageBoxPoller answers(process_id());

    HWND name = find_control(window, L"Edit", L"Naam van de praktijk");
    HWND save = find_control(window, L"Button", L"opslaan gegevens praktijk/gebruikers");
    HWND install = find_control(window, L"Button", L"Installeer koppelapplicatie Movra");
    ASSERT_TRUE(name && save && install);
    // Save stays disabled until something in the form changes.
    EXPECT_FALSE(IsWindowEnabled(save));
    // SendMessage returns only after the edit and its parent have handled the change, so the
    // enabled state can be checked straight afterwards.
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"De Linde"));
    EXPECT_TRUE(IsWindowEnabled(save));
    HWND grid = find_grid(window);
    ASSERT_TRUE(grid);
    // Clicks at x = 20 + 53 = 73, y = 11 in the grid's client area, then types a user name into
    // the cell that is hit there.
    test::edit_grid_cell(grid, 20 + 107 / 2, 11, L"Jan");
    // The click is posted, not sent. The handler's modal message box would otherwise block this
    // thread, and the poller could not release it.
    PostMessageW(save, BM_CLICK, 0, 0);
    ASSERT_TRUE(answers.wait_for(1));
    EXPECT_EQ(answers.texts()[0], L"Gegevens opgeslagen");

    PostMessageW(install, BM_CLICK, 0, 0);
    HWND progress = wait_for_window([&] { return find_top_window(process_id(), {}, L"installatielog"); });
    ASSERT_TRUE(progress);
    // Half a second of pumping lets the installation write its lines into the log before they are
    // compared.
    pump(500);
    HWND memo = FindWindowExW(progress, nullptr, L"Edit", nullptr);
    EXPECT_EQ(window_text(memo),
              L"Start installatie.\r\nRegistry.\r\nProgramma map controle.\r\nProgramma installatie in "
              L"C:\\Program Files (x86)\\movra\\\r\ninstallatie succesvol afgerond.");
    // The install button's caption changes once the installation succeeds.
    EXPECT_EQ(window_text(install), L"Koppelapplicatie is geinstalleerd");
    save_screenshot(window, L"installer_after_install.png");
    save_screenshot(progress, L"progress_window.png");

    // The report window, from the "i".
    PostMessageW(find_control(window, L"Static", L"i"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // Posts a press and a release on the static "i" control, which the program treats as a click.
    PostMessageW(find_control(window, L"Static", L"i"), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    HWND report = wait_for_window([&] {
        return find_top_window(process_id(), {},
                               L"Koppelapplicatie Zorvex Movra          installatie informatie");
    });
    EXPECT_TRUE(report) << "the report window did not open";
    if (report) {
        // The report window gets a second to fill and paint before the screenshot.
        pump(1000);
        save_screenshot(report, L"report_window.png");
    }

    // The registry, as the 64-bit reg.exe of the prefix sees it.
    const std::string command = "\"C:\\Program Files (x86)\\movra\\Movra_zorvex_koppelapplicatie.exe\"";
    const std::string paramaction =
        "-startdelay=1500 -startdelaytype=non-blocking -entity=$(ENtity) -context=$(context) "
        "-dummy=\"$(databasepath)\"";
    // The same checks run for HKEY_CURRENT_USER and for the 32-bit view of HKEY_LOCAL_MACHINE,
    // since the installer writes both.
    for (const std::wstring root : {L"HKEY_CURRENT_USER\\", L"HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\"}) {
        // The Wow6432Node root already ends in "Software\", so the first 9 characters of
        // plugin_key, "Software\", are skipped. For HKEY_CURRENT_USER the key is used whole.
        const std::wstring key =
            root + plugin_key.substr(root.find(L"Wow6432Node") == std::wstring::npos ? 0 : 9);
        const auto keys = query_registry(key);
        // reg.exe prints the key exactly as it was queried, so this UTF-8 form matches the map
        // entry of the top key.
        const std::string top = to_utf8(win32::from_wide(key));
        ASSERT_TRUE(keys.count(top)) << to_utf8(win32::from_wide(key));
        // Compares the whole value set of the key, so a missing or extra value fails the check
        // just as a wrong one does.
        EXPECT_EQ(keys.at(top), (std::map<std::string, std::string>{
                                    {"Command", "REG_SZ " + command},
                                    {"Icon", "REG_SZ C:\\Program Files (x86)\\movra\\movra.bmp"},
                                    {"Id", "REG_EXPAND_SZ Q7RW2KX4MTB9PLC3HV"},
                                    {"Name", "REG_EXPAND_SZ Movra"},
                                    {"Checksum", "REG_SZ C4E1A7093B6D2F58E0A9147BC3D6F2081E5B9A74"}}));
        // reg prints DWORDs in hex, so action 1 shows Context and Function as "REG_DWORD 0x1", and
        // likewise for 2 and 3.
        for (char n : {'1', '2', '3'}) {
            const std::string action = top + "\\Actions\\" + n;
            ASSERT_TRUE(keys.count(action)) << action;
            EXPECT_EQ(keys.at(action),
                      (std::map<std::string, std::string>{{"Context", std::string("REG_DWORD 0x") + n},
                                                          {"Function", std::string("REG_DWORD 0x") + n},
                                                          {"Name", "REG_SZ Movra"},
                                                          {"Paramaction", "REG_SZ " + paramaction}}));
        }
    }
    // Nothing at the plain path of the 64-bit view: the host, a 32-bit program, would never look there.
    EXPECT_TRUE(query_registry(L"HKEY_LOCAL_MACHINE\\" + plugin_key).empty());

    // The deployed files and the install log, read back through a rich-text control.
    EXPECT_EQ(test::read_raw(program_folder + L"movra.bmp"), "BM toolbar bitmap");
    // The editor is deployed into the "install" subfolder of the program folder.
    EXPECT_NE(GetFileAttributesW((program_folder + L"install\\Movra_praktijkgegevens.exe").c_str()),
              INVALID_FILE_ATTRIBUTES);
    WIN32_FIND_DATAW found;
    // OwnedFind closes the search handle. If the handle is valid, `found` holds the first matching
    // log's name.
    ASSERT_TRUE(test::OwnedFind(FindFirstFileW((program_folder + L"install\\install*.log").c_str(), &found)));
    const std::wstring log = rich_text_of(test::read_raw(program_folder + L"install\\" + found.cFileName));
    EXPECT_EQ(log.substr(0, log.find(L'\n')), L"   Koppelapplicatie Zorvex - Movra");
    // A line of 169 underscores stands on its own paragraph somewhere in the log.
    EXPECT_NE(log.find(L"\n" + std::wstring(169, L'_') + L"\n"), std::wstring::npos);
    EXPECT_NE(log.find(L"\n\tPraktijknaam\tDe Linde\n"), std::wstring::npos);
    EXPECT_NE(log.find(L"\n\tJan ;    **** ;    {"), std::wstring::npos);
    EXPECT_NE(log.find(L"\n\tMovra bronbestanden   \tC:\\setup"), std::wstring::npos)
        << to_utf8(win32::from_wide(log));

    // The output uses CR LF line ends, which is why the searches include "\r\n".
    const std::string linked = link_application_output();
    EXPECT_NE(linked.find("praktijknaam=De Linde\r\n"), std::string::npos) << linked;
    EXPECT_NE(linked.find("gebruiker0:naam=Jan;wachtwoord=;sleutel={"), std::string::npos) << linked;

    // "Afsluiten" ends the installer.
    PostMessageW(find_control(progress, L"Button", L"Afsluiten"), BM_CLICK, 0, 0);
    EXPECT_TRUE(ended());
    // The installer has ended, so its RunningProgram is let go before the editor starts.
    program.reset();

    // The editor, from the install folder: it shows what the installer saved and saves a change.
    HWND editor = start(program_folder + L"install\\Movra_praktijkgegevens.exe", editor_title);
    ASSERT_TRUE(editor);
    test::MessageBoxPoller editor_answers(process_id());
    // A short pump lets the editor load and show the saved data before its controls are searched
    // by text.
    pump(300);
    RECT frame;
    GetWindowRect(editor, &frame);
    EXPECT_EQ(frame.bottom - frame.top, 815);
    // Found by the text it shows, which proves that the editor loaded what the installer saved.
    HWND practice = find_control(editor, L"Edit", L"De Linde");
    ASSERT_TRUE(practice) << "the saved practice name is not shown";
    SendMessageW(practice, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"De Linde B.V."));
    test::edit_grid_cell(find_grid(editor), 20 + 107 / 2, 11, L"Jannes");
    save_screenshot(editor, L"editor_main_window.png");
    PostMessageW(find_control(editor, L"Button", L"opslaan gegevens praktijk/gebruikers"), BM_CLICK, 0, 0);
    ASSERT_TRUE(editor_answers.wait_for(1));
    EXPECT_EQ(editor_answers.texts()[0], L"Gegevens opgeslagen");
    PostMessageW(editor, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ended());

    // Run again after the editor saved, so the link application reads the changed data.
    const std::string edited = link_application_output();
    EXPECT_NE(edited.find("praktijknaam=De Linde B.V.\r\n"), std::string::npos) << edited;
    EXPECT_NE(edited.find("gebruiker0:naam=Jannes;"), std::string::npos) << edited;
}

// The installer starts at the default program folder, and the registration this test makes goes again.
struct UnregisteredAround {
    // Registration is removed both before and after the test, so the installer offers the default
    // folder and no later test finds this test's registration.
    UnregisteredAround() { test::remove_plugin_registration(); }
    ~UnregisteredAround() { test::remove_plugin_registration(); }
};

// The user clicks the folder field, types a folder that does not exist and agrees to create it.
// The installation then goes into that folder's "movra" subfolder.
TEST_F(EndToEnd, InstallIntoAProgramFolderChosenAndMadeInTheDialog) {
    const UnregisteredAround unregistered;
    // Copied in afresh, since another test in this suite deletes the link application from the
    // setup folder.
    ASSERT_TRUE(CopyFileW((own_folder() + L"Movra_zorvex_koppelapplicatie.exe").c_str(),
                          (setup_folder + L"Movra_zorvex_koppelapplicatie.exe").c_str(), FALSE))
        << GetLastError();
    const std::wstring chosen = L"C:\\Praktijk programmas\\Zorvex koppeling";
    // The installer installs into a "movra" subfolder of the chosen folder, ending with a
    // separator, as the log shows.
    const std::wstring folder = chosen + L"\\movra\\";
    HWND window = start(setup_folder + L"movra_install.exe", installer_title);
    ASSERT_TRUE(window);
    HWND field = find_control(window, L"Edit", L"C:\\Program Files (x86)");
    ASSERT_TRUE(field) << "the program folder field shows the default";

    PostMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(field, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    HWND dialog = test::wait_for_dialog(process_id(), test::is_directory_dialog);
    ASSERT_TRUE(dialog) << "a click on the field opens the program-folder dialog";
    // The dialog is owned by the main window, so the main window stays disabled while the dialog
    // is open.
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), window);
    EXPECT_EQ(window_text(GetDlgItem(dialog, test::name_field)), L"C:\\Program Files (x86)");
    // Painted through before the screen is copied.
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    save_screenshot(dialog, L"installer_program_folder_dialog.png");
    test::type_into(GetDlgItem(dialog, test::name_field), chosen);
    {
        // Answers Yes to the "create the folder?" box. The block ends before the next poller
        // starts, so the two pollers never answer the same box.
        test::MessageBoxPoller yes(process_id(), IDYES);
        test::press(dialog, IDOK);
        ASSERT_TRUE(yes.wait_for(1));
        EXPECT_EQ(yes.texts()[0],
                  L"De map \"" + chosen + L"\" bestaat nog niet.\r\nWilt u deze map aanmaken?");
    }
    ASSERT_TRUE(test::gone(dialog));
    // The folder exists right after Yes, before the install button is pressed.
    EXPECT_NE(GetFileAttributesW(chosen.c_str()), INVALID_FILE_ATTRIBUTES)
        << "made at once, before installing";
    // The field shows the chosen folder itself, without the "movra" subfolder that the log later
    // names.
    EXPECT_TRUE(test::eventually([&] { return window_text(field) == chosen; }));

    test::MessageBoxPoller answers(process_id());
    PostMessageW(find_control(window, L"Button", L"Installeer koppelapplicatie Movra"), BM_CLICK, 0, 0);
    HWND progress = wait_for_window([&] { return find_top_window(process_id(), {}, L"installatielog"); });
    ASSERT_TRUE(progress);
    HWND memo = FindWindowExW(progress, nullptr, L"Edit", nullptr);
    // The log fills while the installation runs, so the test waits for its last line instead of
    // pumping for a fixed time.
    EXPECT_TRUE(test::eventually([&] { return window_text(memo).ends_with(L"afgerond."); }));
    EXPECT_EQ(window_text(memo),
              L"Start installatie.\r\nRegistry.\r\nProgramma map controle.\r\nProgramma installatie in " +
                  folder + L"\r\ninstallatie succesvol afgerond.");
    // A successful installation into a new folder shows no message box.
    EXPECT_TRUE(answers.texts().empty());

    for (const std::wstring root : {L"HKEY_CURRENT_USER\\", L"HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\"}) {
        const std::wstring key =
            root + plugin_key.substr(root.find(L"Wow6432Node") == std::wstring::npos ? 0 : 9);
        const auto keys = query_registry(key);
        const std::string top = to_utf8(win32::from_wide(key));
        ASSERT_TRUE(keys.count(top)) << top;
        // Command holds the quoted path of the link application in the chosen folder, and Icon
        // holds the bitmap next to it.
        EXPECT_EQ(keys.at(top).at("Command"),
                  "REG_SZ \"" + to_utf8(win32::from_wide(folder)) + "Movra_zorvex_koppelapplicatie.exe\"");
        EXPECT_EQ(keys.at(top).at("Icon"), "REG_SZ " + to_utf8(win32::from_wide(folder)) + "movra.bmp");
    }
    EXPECT_EQ(test::read_raw(folder + L"movra.bmp"), "BM toolbar bitmap");
    for (const wchar_t* deployed :
         {L"Movra_zorvex_koppelapplicatie.exe", L"install\\Movra_praktijkgegevens.exe"})
        EXPECT_NE(GetFileAttributesW((folder + deployed).c_str()), INVALID_FILE_ATTRIBUTES) << deployed;
    PostMessageW(find_control(progress, L"Button", L"Afsluiten"), BM_CLICK, 0, 0);
    EXPECT_TRUE(ended());
}

// With the link application missing from the setup folder, the installation reports that file. A
// copy already in the program folder keeps its bytes.
TEST_F(EndToEnd, MissingLinkApplicationIsReportedAndTheInstalledOneStays) {
    ASSERT_TRUE(DeleteFileW((setup_folder + L"Movra_zorvex_koppelapplicatie.exe").c_str()));
    // This may fail because the folder already exists; only the file written next matters.
    CreateDirectoryW(program_folder.c_str(), nullptr);
    const std::string installed_before = "the link application installed before";
    // The recognisable bytes show whether the installer replaced the file.
    test::write_raw(program_folder + L"Movra_zorvex_koppelapplicatie.exe", installed_before);
    HWND window = start(setup_folder + L"movra_install.exe", installer_title);
    ASSERT_TRUE(window);
    PostMessageW(find_control(window, L"Button", L"Installeer koppelapplicatie Movra"), BM_CLICK, 0, 0);
    HWND progress = wait_for_window([&] { return find_top_window(process_id(), {}, L"installatielog"); });
    ASSERT_TRUE(progress);
    pump(500);
    const std::wstring lines = window_text(FindWindowExW(progress, nullptr, L"Edit", nullptr));
    // Compared with the exact text the installer prints for the file it could not place.
    EXPECT_NE(lines.find(L"\r\nBestand niet geplaatst: C:\\Program Files "
                         L"(x86)\\movra\\\\Movra_zorvex_koppelapplicatie.exe\r\n"),
              std::wstring::npos)
        << to_utf8(win32::from_wide(lines));
    // The last line says that the installation was not complete.
    EXPECT_TRUE(lines.ends_with(L"installatie niet volledig afgerond.")) << to_utf8(win32::from_wide(lines));
    EXPECT_EQ(test::read_raw(program_folder + L"Movra_zorvex_koppelapplicatie.exe"), installed_before);
    PostMessageW(find_control(progress, L"Button", L"Afsluiten"), BM_CLICK, 0, 0);
    EXPECT_TRUE(ended());
}

// The README's way to reinstall: the new files unpacked beside the installed link application, and the
// installer started from there. Every source is then the installed file itself, which must stay.
TEST_F(EndToEnd, ReinstallFromTheProgramFolderKeepsAndRegistersTheLinkApplication) {
    // Puts installer, editor and link application into the program folder itself. Each source file
    // is then the same file as its target.
    CreateDirectoryW(program_folder.c_str(), nullptr);
    for (const wchar_t* name :
         {L"movra_install.exe", L"Movra_praktijkgegevens.exe", L"Movra_zorvex_koppelapplicatie.exe"})
        ASSERT_TRUE(CopyFileW((own_folder() + name).c_str(), (program_folder + name).c_str(), FALSE))
            << GetLastError();
    // The bitmap's bytes differ from those in the setup folder, so it shows whether it was
    // overwritten.
    test::write_raw(program_folder + L"movra.bmp", "BM installed toolbar bitmap");
    // A practice saved before, whichever test ran first: the link application reads it when it starts.
    const std::wstring settings = program_folder + L"Movra_koppelapplicatie.ini";
    // Written only when no earlier test saved a practice, so the link application has data to read
    // at the end.
    if (GetFileAttributesW(settings.c_str()) == INVALID_FILE_ATTRIBUTES)
        test::write_raw(settings, "De Linde\r\n\r\n\r\n\r\n\r\n\r\nc:\\zorvex\r\n\r\n5000\r\n");
    // The link application's bytes before the reinstall, which must come back unchanged.
    const std::string link_before = test::read_raw(program_folder + L"Movra_zorvex_koppelapplicatie.exe");

    HWND window = start(program_folder + L"movra_install.exe", installer_title);
    ASSERT_TRUE(window);
    test::MessageBoxPoller answers(process_id());
    PostMessageW(find_control(window, L"Button", L"Installeer koppelapplicatie Movra"), BM_CLICK, 0, 0);
    HWND progress = wait_for_window([&] { return find_top_window(process_id(), {}, L"installatielog"); });
    ASSERT_TRUE(progress);
    pump(500);
    EXPECT_EQ(window_text(FindWindowExW(progress, nullptr, L"Edit", nullptr)),
              L"Start installatie.\r\nRegistry.\r\nProgramma map controle.\r\nProgramma installatie in "
              L"C:\\Program Files (x86)\\movra\\\r\ninstallatie succesvol afgerond.")
        << "every file placed";
    save_screenshot(progress, L"progress_reinstall_from_program_folder.png");
    EXPECT_TRUE(answers.texts().empty());

    // The link application is still the same file, since it was its own source.
    EXPECT_EQ(test::read_raw(program_folder + L"Movra_zorvex_koppelapplicatie.exe"), link_before);
    EXPECT_EQ(test::read_raw(program_folder + L"movra.bmp"), "BM installed toolbar bitmap");
    // The editor in "install" is a copy of the one next to the installer.
    EXPECT_EQ(test::read_raw(program_folder + L"install\\Movra_praktijkgegevens.exe"),
              test::read_raw(program_folder + L"Movra_praktijkgegevens.exe"));
    WIN32_FIND_DATAW found;
    // No temporary "*.new" file is left in the program folder after the copies.
    EXPECT_FALSE(test::OwnedFind(FindFirstFileW((program_folder + L"*.new").c_str(), &found)))
        << "temporary file left";
    const auto keys = query_registry(L"HKEY_CURRENT_USER\\" + plugin_key);
    const std::string top = "HKEY_CURRENT_USER\\" + to_utf8(win32::from_wide(plugin_key));
    ASSERT_TRUE(keys.count(top));
    EXPECT_EQ(keys.at(top).at("Command"),
              "REG_SZ \"C:\\Program Files (x86)\\movra\\Movra_zorvex_koppelapplicatie.exe\"");
    EXPECT_EQ(keys.at(top).at("Icon"), "REG_SZ C:\\Program Files (x86)\\movra\\movra.bmp");
    const auto linked = test::run_process(L"\"" + program_folder + L"Movra_zorvex_koppelapplicatie.exe\"");
    // An exit code of 0 shows that the file the registry names can still run.
    EXPECT_EQ(linked.exit_code, 0u) << "the registered link application still runs: " << linked.output;

    PostMessageW(find_control(progress, L"Button", L"Afsluiten"), BM_CLICK, 0, 0);
    EXPECT_TRUE(ended());
}

// TEMP and TMP naming a folder that is gone: the temporary folder only feeds the report, so both
// programs start as usual.
TEST_F(EndToEnd, TempFolderThatDoesNotExistStillGivesTheGreenBanner) {
    struct Program {
        std::wstring path, title;
        const wchar_t* screenshot;
    };
    const Program programs[] = {
        {setup_folder + L"movra_install.exe", installer_title, L"installer_missing_temp_folder.png"},
        {setup_folder + L"Movra_praktijkgegevens.exe", editor_title, L"editor_missing_temp_folder.png"},
    };
    // Keeps the earlier values so they can be set back after the loop.
    std::vector<std::pair<const wchar_t*, std::wstring>> saved;
    for (const wchar_t* name : {L"TMP", L"TEMP"}) {
        wchar_t value[MAX_PATH + 1];
        const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH + 1);
        // A length above MAX_PATH means the buffer was too small, and 0 means the variable is
        // unset. Both are recorded as empty, and an empty value is restored by deleting the
        // variable.
        saved.emplace_back(name, std::wstring(value, length <= MAX_PATH ? length : 0));
        // Set in this process before each program starts, so the programs see the missing folder.
        ASSERT_TRUE(SetEnvironmentVariableW(name, L"C:\\movra_no_such_temp_folder")) << GetLastError();
    }
    for (const Program& program : programs) {
        SCOPED_TRACE(to_utf8(win32::from_wide(program.title)));
        HWND window = start(program.path, program.title);
        ASSERT_TRUE(window);
        test::MessageBoxPoller answers(process_id());
        pump(500);
        EXPECT_TRUE(find_control(window, L"MovraPanel", L"  Zorvex geinstalleerd op deze pc"))
            << "no green banner";
        // gtest evaluates the message only when the check fails, so front() runs only when the
        // list is not empty.
        EXPECT_TRUE(answers.texts().empty()) << to_utf8(win32::from_wide(answers.texts().front()));
        // Only the installer has this button. The editor skips the check.
        if (HWND install = find_control(window, L"Button", L"Installeer koppelapplicatie Movra")) {
            EXPECT_TRUE(IsWindowEnabled(install));
        }
        save_screenshot(window, program.screenshot);
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(ended());
        // `this->` is needed because the loop variable `program` hides the fixture's member.
        this->program.reset();
    }
    for (const auto& [name, value] : saved)
        EXPECT_TRUE(SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str()));
}

// What a file holds, or nothing when it is not there.
std::string contents_or_nothing(const std::wstring& path) {
    // Returns an empty string when the file is missing, so "never written" and "written empty"
    // compare alike.
    return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES ? std::string() : test::read_raw(path);
}

// The newest install log in a program folder, as a rich-text control shows it, without the empty paragraph
// that closes it.
std::wstring newest_log(const std::wstring& folder) {
    // Walks every install log and keeps the last one written.
    WIN32_FIND_DATAW found;
    const test::OwnedFind logs(FindFirstFileW((folder + L"install\\install*.log").c_str(), &found));
    EXPECT_TRUE(logs);
    if (!logs)
        return {};
    std::wstring newest;
    FILETIME newest_time{};
    do {
        // newest_time starts at zero, so the first log always counts. Because of ">=", a later log
        // with the same time replaces an earlier one.
        if (CompareFileTime(&found.ftLastWriteTime, &newest_time) >= 0) {
            newest = found.cFileName;
            newest_time = found.ftLastWriteTime;
        }
    } while (FindNextFileW(logs.get(), &found));
    std::wstring log = rich_text_of(test::read_raw(folder + L"install\\" + newest));
    // The closing empty paragraph shows up as trailing "\n", which is stripped here.
    while (!log.empty() && log.back() == L'\n')
        log.pop_back();
    return log;
}

// The visible edits of a window from top to bottom: a practice field found where the user sees it.
std::vector<HWND> edits_top_down(HWND window) {
    // Returns visible edits with the class named exactly "Edit", with case counting. They are
    // ordered by top edge, and by left edge within the same row.
    std::vector<HWND> edits;
    for (HWND child : test::children_of(window))
        if (test::class_of(child) == L"Edit" && IsWindowVisible(child))
            edits.push_back(child);
    std::sort(edits.begin(), edits.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
    return edits;
}

// A file put back when the test ends, whatever it asserted.
struct RestoredFile {
    // The destructor writes the bytes back, even when a failed ASSERT leaves the test early.
    std::wstring path;
    std::string bytes;
    ~RestoredFile() { test::write_raw(path, bytes); }
};

// The bitmap missing beside the installer: the link application is not fully installed, so the button
// still offers the install, and the log the practice keeps ends as the progress window does.
TEST_F(EndToEnd, PartialInstallKeepsTheInstallButtonAndItsLogSaysWhatIsMissing) {
    const UnregisteredAround unregistered;
    ASSERT_TRUE(CopyFileW((own_folder() + L"Movra_zorvex_koppelapplicatie.exe").c_str(),
                          (setup_folder + L"Movra_zorvex_koppelapplicatie.exe").c_str(), FALSE))
        << GetLastError();
    // Declared before the delete, so the bitmap comes back however the test ends.
    const RestoredFile bitmap{setup_folder + L"movra.bmp", "BM toolbar bitmap"};
    ASSERT_TRUE(DeleteFileW(bitmap.path.c_str())) << GetLastError();
    HWND window = start(setup_folder + L"movra_install.exe", installer_title);
    ASSERT_TRUE(window);
    HWND install = find_control(window, L"Button", L"Installeer koppelapplicatie Movra");
    ASSERT_TRUE(install);
    PostMessageW(install, BM_CLICK, 0, 0);
    HWND progress = wait_for_window([&] { return find_top_window(process_id(), {}, L"installatielog"); });
    ASSERT_TRUE(progress);
    HWND memo = FindWindowExW(progress, nullptr, L"Edit", nullptr);
    EXPECT_TRUE(test::eventually([&] { return window_text(memo).ends_with(L"afgerond."); }));
    const std::wstring shortfall =
        L"Bestand niet geplaatst: " + program_folder + L"movra.bmp\r\ninstallatie niet volledig afgerond.";
    // The progress window uses "\r\n" between lines. The rich-text log checked below uses "\n".
    EXPECT_TRUE(window_text(memo).ends_with(L"\r\n" + shortfall))
        << to_utf8(win32::from_wide(window_text(memo)));
    pump(300);
    // The pump lets any caption change arrive before the check.
    EXPECT_EQ(window_text(install), L"Installeer koppelapplicatie Movra") << "not called installed";
    EXPECT_TRUE(IsWindowEnabled(install));
    save_screenshot(window, L"installer_after_partial_install.png");
    save_screenshot(progress, L"progress_partial_install.png");

    const std::wstring log = newest_log(program_folder);
    EXPECT_TRUE(log.ends_with(L"\tMovra bronbestanden   \tC:\\setup\nBestand niet geplaatst: " +
                              program_folder + L"movra.bmp\ninstallatie niet volledig afgerond."))
        << to_utf8(win32::from_wide(log.substr(log.size() > 300 ? log.size() - 300 : 0)));
    PostMessageW(find_control(progress, L"Button", L"Afsluiten"), BM_CLICK, 0, 0);
    EXPECT_TRUE(ended());
}

// A practice installed outside Program Files, then installed again with OK and no change in the folder
// dialog, then edited with the editor of that install: the bitmap stays in the program folder, and the
// editor shows and saves the files the registered link application reads.
TEST_F(EndToEnd, InstallElsewhereTwiceThenTheEditorThereEditsWhatTheLinkApplicationReads) {
    const UnregisteredAround unregistered;
    ASSERT_TRUE(CopyFileW((own_folder() + L"Movra_zorvex_koppelapplicatie.exe").c_str(),
                          (setup_folder + L"Movra_zorvex_koppelapplicatie.exe").c_str(), FALSE))
        << GetLastError();
    const std::wstring apps = L"C:\\Apps", folder = L"C:\\Apps\\movra\\";
    CreateDirectoryW(apps.c_str(), nullptr);
    // Gives C:\zorvex2 a few files before the editor's database field is set to it.
    CreateDirectoryW(L"C:\\zorvex2", nullptr);
    for (const wchar_t* name : {L"a.DAT", L"b.DAT", L"c.DAT", L"d.DAT", L"e.DAT"})
        test::write_raw(std::wstring(L"C:\\zorvex2\\") + name, "db");
    // The default program folder's settings are recorded, so the end can show they were not
    // touched.
    const std::string default_settings = contents_or_nothing(program_folder + L"Movra_koppelapplicatie.ini");

    // A failed ASSERT in this lambda returns only from the lambda, and the test goes on. With a
    // null `typed`, OK is pressed on what the dialog offers.
    const auto choose_program_folder = [&](HWND field, const std::wstring* typed,
                                           const std::wstring& offered) {
        PostMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(field, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        HWND dialog = test::wait_for_dialog(process_id(), test::is_directory_dialog);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(window_text(GetDlgItem(dialog, test::name_field)), offered);
        if (typed)
            test::type_into(GetDlgItem(dialog, test::name_field), *typed);
        test::press(dialog, IDOK);
        ASSERT_TRUE(test::gone(dialog));
    };
    // Presses install, waits for the last log line, compares the log whole, closes with
    // "Afsluiten" and lets the program go. Both installs save the screenshot under one name, so
    // the second file replaces the first.
    const auto install_and_close = [&](HWND window, const std::wstring& expected_progress) {
        PostMessageW(find_control(window, L"Button", L"Installeer koppelapplicatie Movra"), BM_CLICK, 0, 0);
        HWND progress = wait_for_window([&] { return find_top_window(process_id(), {}, L"installatielog"); });
        ASSERT_TRUE(progress);
        HWND memo = FindWindowExW(progress, nullptr, L"Edit", nullptr);
        EXPECT_TRUE(test::eventually([&] { return window_text(memo).ends_with(L"afgerond."); }));
        EXPECT_EQ(window_text(memo), expected_progress);
        save_screenshot(progress, L"progress_install_elsewhere.png");
        PostMessageW(find_control(progress, L"Button", L"Afsluiten"), BM_CLICK, 0, 0);
        EXPECT_TRUE(ended());
        program.reset();
    };
    const std::wstring installed_lines =
        L"Start installatie.\r\nRegistry.\r\nProgramma map controle.\r\nProgramma installatie in ";

    // First install: C:\Apps chosen, the practice saved there.
    HWND window = start(setup_folder + L"movra_install.exe", installer_title);
    ASSERT_TRUE(window);
    HWND field = find_control(window, L"Edit", L"C:\\Program Files (x86)");
    ASSERT_TRUE(field);
    choose_program_folder(field, &apps, L"C:\\Program Files (x86)");
    EXPECT_TRUE(test::eventually([&] { return window_text(field) == apps; }));
    {
        test::MessageBoxPoller answers(process_id());
        // The topmost visible edit is the practice name field.
        const std::vector<HWND> edits = edits_top_down(window);
        ASSERT_FALSE(edits.empty());
        SendMessageW(edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Praktijk Apps"));
        PostMessageW(find_control(window, L"Button", L"opslaan gegevens praktijk/gebruikers"), BM_CLICK, 0,
                     0);
        ASSERT_TRUE(answers.wait_for(1));
        EXPECT_EQ(answers.texts()[0], L"Gegevens opgeslagen");
    }
    // The first install names the folder with its trailing separator.
    install_and_close(window, installed_lines + folder + L"\r\ninstallatie succesvol afgerond.");

    // Second install: the dialog offers the registered folder without its separator; OK without a change.
    window = start(setup_folder + L"movra_install.exe", installer_title);
    ASSERT_TRUE(window);
    // The field shows the registered folder, "C:\Apps\movra\", with its separator.
    field = find_control(window, L"Edit", folder);
    ASSERT_TRUE(field) << "the program folder field shows the registered folder";
    // The installed bitmap is removed, so the second install has to place it again.
    ASSERT_TRUE(DeleteFileW((folder + L"movra.bmp").c_str())) << GetLastError();
    // The dialog offers "C:\Apps\movra", without the separator, and OK keeps that.
    choose_program_folder(field, nullptr, L"C:\\Apps\\movra");
    EXPECT_TRUE(test::eventually([&] { return window_text(field) == L"C:\\Apps\\movra"; }));
    save_screenshot(window, L"installer_second_install_elsewhere.png");
    install_and_close(window, installed_lines + L"C:\\Apps\\movra\r\ninstallatie succesvol afgerond.");
    for (const std::wstring root : {L"HKEY_CURRENT_USER\\", L"HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\"}) {
        const std::wstring key =
            root + plugin_key.substr(root.find(L"Wow6432Node") == std::wstring::npos ? 0 : 9);
        const auto keys = query_registry(key);
        const std::string top = to_utf8(win32::from_wide(key));
        ASSERT_TRUE(keys.count(top)) << top;
        EXPECT_EQ(keys.at(top).at("Icon"), "REG_SZ C:\\Apps\\movra\\movra.bmp");
        EXPECT_EQ(keys.at(top).at("Command"),
                  "REG_SZ \"C:\\Apps\\movra\\Movra_zorvex_koppelapplicatie.exe\"");
    }
    EXPECT_EQ(contents_or_nothing(folder + L"movra.bmp"), "BM toolbar bitmap");
    // Had the folder without a separator been joined directly to the file name, the bitmap would
    // have landed at "C:\Apps\movra" + "movra.bmp", which is this path.
    EXPECT_EQ(GetFileAttributesW(L"C:\\Apps\\movramovra.bmp"), INVALID_FILE_ATTRIBUTES)
        << "nothing beside the program folder";

    // The editor of that install shows its practice, refuses a place name the code page lacks, and saves.
    HWND editor = start(folder + L"install\\Movra_praktijkgegevens.exe", editor_title);
    ASSERT_TRUE(editor);
    test::MessageBoxPoller answers(process_id());
    pump(300);
    EXPECT_TRUE(find_control(editor, L"Edit", L"Praktijk Apps")) << "the practice of this install is shown";
    const std::vector<HWND> edits = edits_top_down(editor);
    // Needs at least seven edits in on-screen order. The fourth is Plaats and the seventh is the
    // database field.
    ASSERT_GE(edits.size(), 7u);
    HWND plaats = edits[3], database = edits[6];
    HWND save = find_control(editor, L"Button", L"opslaan gegevens praktijk/gebruikers");
    const std::string settings_before = test::read_raw(folder + L"Movra_koppelapplicatie.ini");
    // Greek letters and a CJK character. The box lists each character that cannot be stored,
    // separated by spaces.
    SendMessageW(plaats, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"\u0395\u03bb\u03ad\u03bd\u03b7 \u738b"));
    save_screenshot(editor, L"editor_unstorable_place.png");
    PostMessageW(save, BM_CLICK, 0, 0);
    ASSERT_TRUE(answers.wait_for(1));
    EXPECT_EQ(
        answers.texts()[0],
        L"Plaats bevat tekens die niet kunnen worden opgeslagen: \u0395 \u03bb \u03ad \u03bd \u03b7 \u738b");
    // The refused save leaves the settings file byte for byte as it was.
    EXPECT_EQ(test::read_raw(folder + L"Movra_koppelapplicatie.ini"), settings_before) << "nothing written";

    SendMessageW(plaats, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Utrecht"));
    PostMessageW(save, BM_CLICK, 0, 0);
    ASSERT_TRUE(answers.wait_for(2));
    EXPECT_EQ(answers.texts()[1], L"Gegevens opgeslagen");
    // The editable database field, changed after the save, enables saving it on its own.
    EXPECT_TRUE(test::eventually([&] { return !IsWindowEnabled(save); }));
    SendMessageW(database, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"C:\\zorvex2"));
    EXPECT_TRUE(IsWindowEnabled(save));
    PostMessageW(save, BM_CLICK, 0, 0);
    ASSERT_TRUE(answers.wait_for(3));
    EXPECT_EQ(answers.texts()[2], L"Gegevens opgeslagen");
    save_screenshot(editor, L"editor_of_install_elsewhere.png");
    PostMessageW(editor, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ended());

    const std::string linked =
        test::run_process(L"\"" + folder + L"Movra_zorvex_koppelapplicatie.exe\"").output;
    EXPECT_NE(linked.find("praktijknaam=Praktijk Apps\r\n"), std::string::npos) << linked;
    EXPECT_NE(linked.find("plaats=Utrecht\r\n"), std::string::npos) << linked;
    EXPECT_NE(linked.find("C:\\zorvex2"), std::string::npos) << linked;
    // The practice went to the C:\Apps install only, so the default folder's settings are as they
    // were at the start.
    EXPECT_EQ(contents_or_nothing(program_folder + L"Movra_koppelapplicatie.ini"), default_settings)
        << "no second data set under Program Files";
}

}  // namespace
}  // namespace movra
