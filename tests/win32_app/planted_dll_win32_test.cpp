// Both programs run elevated, often from a folder others can write to. A DLL named like one they load,
// planted beside them, must never be loaded, with Wine told to prefer a DLL found on disk as Windows
// does; and what needs those libraries (the report's rich text, screen-reader names) still works.
#include <gtest/gtest.h>

#include <oleacc.h>
#include <psapi.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/win32_support/programs.h"
#include "tests/win32_support/win32_test_support.h"

namespace movra {
namespace {

using test::own_folder;
using test::pump;
using test::wait_for_window;

// The libraries the programs load themselves after start-up. Their static imports (shell32 among them)
// are resolved before the first statement runs: on Windows they are known DLLs, taken from System32
// whatever lies beside the program, but Wine takes a planted one, as it does version.dll.
const wchar_t* const planted_names[] = {L"riched20.dll", L"oleacc.dll", L"oleaut32.dll"};

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

std::vector<std::wstring> module_paths(HANDLE process) {
    HMODULE modules[1024];
    DWORD needed = 0;
    EXPECT_TRUE(EnumProcessModules(process, modules, sizeof modules, &needed)) << GetLastError();
    std::vector<std::wstring> paths;
    for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 1024; ++i) {
        wchar_t path[MAX_PATH];
        if (const DWORD length = GetModuleFileNameExW(process, modules[i], path, MAX_PATH))
            paths.push_back(lower(std::wstring(path, length)));
    }
    return paths;
}

IAccessible* client_object(HWND window) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return nullptr;
    return accessible;
}

std::wstring name_of(HWND window) {
    IAccessible* accessible = client_object(window);
    if (!accessible)
        return L"<no object>";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    std::wstring name = SUCCEEDED(accessible->get_accName(self, &text)) && text ? text : L"<no name>";
    SysFreeString(text);
    accessible->Release();
    return name;
}

class PlantedDll : public ::testing::Test {
  protected:
    std::wstring folder;
    std::optional<test::RunningProgram> program;

    void SetUp() override {
        CoInitialize(nullptr);
        test::OwnedKey host;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Halvern\\ZorVEX", 0, nullptr, 0, KEY_WRITE,
                                  nullptr, test::out(host), nullptr),
                  ERROR_SUCCESS);
        // A folder of its own under C:\ (the prefix's Downloads is the machine's home folder).
        folder = L"C:\\downloads_" + test::unique_name() + L"\\";
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
        ASSERT_TRUE(CreateDirectoryW((folder + L"install").c_str(), nullptr)) << GetLastError();
        for (const wchar_t* name : planted_names)
            for (const std::wstring& place : {folder, folder + L"install\\"})
                ASSERT_TRUE(
                    CopyFileW((own_folder() + L"movra_planted.dll").c_str(), (place + name).c_str(), TRUE))
                    << GetLastError();
    }
    void TearDown() override {
        stop();
        CoUninitialize();
    }
    void stop() { program.reset(); }

    // The program copied into the planted folder and started from there, with Wine preferring DLLs on disk.
    HWND start(const std::wstring& place, const wchar_t* file, const std::wstring& title) {
        const std::wstring copy = place + file;
        EXPECT_TRUE(CopyFileW((own_folder() + file).c_str(), copy.c_str(), FALSE)) << GetLastError();
        const std::wstring environment_before = [] {
            wchar_t value[1024] = L"";
            GetEnvironmentVariableW(L"WINEDLLOVERRIDES", value, 1024);
            return std::wstring(value);
        }();
        SetEnvironmentVariableW(L"WINEDLLOVERRIDES", L"mscoree=;mshtml=;riched20,oleacc,oleaut32=n,b");
        program.emplace(copy, place);
        SetEnvironmentVariableW(L"WINEDLLOVERRIDES", environment_before.c_str());
        HWND window = program->wait_for_window(title);
        pump(500);
        return window;
    }

    // No planted file was loaded, and each library the program did load came from the system folder.
    void expect_nothing_planted_loaded(const std::wstring& place, const std::vector<std::wstring>& needed) {
        const std::vector<std::wstring> paths = module_paths(program->handle());
        for (const wchar_t* name : planted_names)
            EXPECT_EQ(GetFileAttributesW((place + name + L".loaded").c_str()), INVALID_FILE_ATTRIBUTES)
                << "the planted library was loaded";
        for (const std::wstring& path : paths)
            if (path.ends_with(L".dll")) {
                EXPECT_EQ(path.rfind(lower(place), 0), std::wstring::npos)
                    << "loaded from beside the program: " << std::string(path.begin(), path.end());
            }
        for (const std::wstring& name : needed) {
            bool from_system = false;
            for (const std::wstring& path : paths)
                from_system = from_system || (path.ends_with(L"\\" + name) &&
                                              (path.find(L"\\syswow64\\") != std::wstring::npos ||
                                               path.find(L"\\system32\\") != std::wstring::npos));
            EXPECT_TRUE(from_system) << "not loaded from the system folder";
        }
    }
};

TEST_F(PlantedDll, ThePlantedLibraryLeavesItsMarkWhenLoaded) {
    // Under a name Wine has no library of its own for: a system name would give Wine's own one.
    const std::wstring probe = folder + L"movra_probe.dll";
    ASSERT_TRUE(CopyFileW((own_folder() + L"movra_planted.dll").c_str(), probe.c_str(), TRUE))
        << GetLastError();
    test::OwnedModule planted(LoadLibraryW(probe.c_str()));
    ASSERT_TRUE(planted) << GetLastError();
    planted.reset();
    EXPECT_NE(GetFileAttributesW((probe + L".loaded").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(PlantedDll, TheInstallerFromADownloadsFolderLoadsOnlySystemLibraries) {
    HWND window =
        start(folder, L"movra_install.exe", L"Installatie koppeling Zorvex - Movra webapplicatie  v1.0a");
    ASSERT_TRUE(window);
    // A screen reader's first question, then the report window with its rich text.
    EXPECT_EQ(name_of(test::find_control(window, L"Edit", L"Naam van de praktijk")), L"Praktijknaam");
    PostMessageW(test::find_control(window, L"Static", L"i"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(test::find_control(window, L"Static", L"i"), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    HWND report = wait_for_window([&] {
        return test::find_top_window(program->id(), {},
                                     L"Koppelapplicatie Zorvex Movra          installatie informatie");
    });
    ASSERT_TRUE(report) << "the report window did not open";
    pump(500);
    HWND rich = FindWindowExW(report, nullptr, L"RichEdit20W", nullptr);
    ASSERT_TRUE(rich) << "no rich edit in the report window";
    EXPECT_NE(test::window_text(rich).find(L"Koppelapplicatie Zorvex - Movra"), std::wstring::npos);
    expect_nothing_planted_loaded(folder, {L"riched20.dll", L"oleacc.dll"});
}

TEST_F(PlantedDll, TheEditorInItsInstallFolderLoadsOnlySystemLibraries) {
    HWND window =
        start(folder + L"install\\", L"Movra_praktijkgegevens.exe", L"Movra Praktijkgegevens  v1.0a");
    ASSERT_TRUE(window);
    std::vector<std::wstring> names;
    for (HWND child : test::children_of(window))
        if (test::class_of(child) == L"Edit")
            names.push_back(name_of(child));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), L"Praktijknaam");
    expect_nothing_planted_loaded(folder + L"install\\", {L"oleacc.dll"});
}

}  // namespace
}  // namespace movra
