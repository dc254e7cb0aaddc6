// The file layer on a real Windows file system (drive C of the Wine prefix), with the system codes that
// the core and its error texts rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/deployment.h"
#include "platform/errors.h"
#include "platform/text_file.h"
#include "platform/utf8.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_system.h"
#include "tests/full_path_cases.h"
#include "tests/win32_support/win32_test_support.h"

namespace movra {
namespace {

using test::OwnedHandle;
using test::read_raw;
using test::write_raw;
using win32::from_wide;
using win32::wide;

// Declared ahead because remove_tree and remove_entries call each other for every nested folder.
void remove_entries(const std::wstring& folder, HANDLE search, WIN32_FIND_DATAW& found);

// Deletes a folder and everything under it, depth first. The inner block closes the search handle
// before RemoveDirectoryW, so no handle into the folder is open when it is removed.
void remove_tree(const std::wstring& folder) {
    {
        WIN32_FIND_DATAW found{};
        test::OwnedFind search(test::opened(FindFirstFileW((folder + L"\\*").c_str(), &found)));
        if (!search) {
            // FAIL() returns from remove_tree itself, so a folder that cannot be searched is also
            // not removed.
            FAIL() << "FindFirstFileW: " << GetLastError();
        }
        // FindFirstFileW has already put the first entry into found, and remove_entries handles it
        // before asking for the next one.
        remove_entries(folder, search.get(), found);
    }
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str())) << GetLastError();
}

void remove_entries(const std::wstring& folder, HANDLE search, WIN32_FIND_DATAW& found) {
    // A do-while, because the first entry is already in found. The continue jumps to the
    // FindNextFileW condition, so skipping the dot entries does not end the loop.
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        const std::wstring path = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Each subfolder opens its own search while this one stays open.
            remove_tree(path);
        } else {
            // Resets the attributes first, because DeleteFileW refuses read-only files and tests
            // leave files marked hidden and system.
            EXPECT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL)) << GetLastError();
            EXPECT_TRUE(DeleteFileW(path.c_str())) << GetLastError();
        }
    } while (FindNextFileW(search, &found));
    // The loop ends on any FindNextFileW failure; only ERROR_NO_MORE_FILES means every entry was
    // seen.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
}

// A fresh folder of the test's own under the temporary folder, which lies on drive C of the prefix.
class Win32Files : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1];
        // GetTempPathW returns the length without the terminator. When the path does not fit, it
        // returns the size it would need instead, so a value above MAX_PATH means nothing usable
        // was written. The path ends with a separator, so the folder name is appended directly.
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        ASSERT_TRUE(length > 0 && length <= MAX_PATH) << GetLastError();
        // The unique suffix keeps this test's folder apart from any others still present.
        root_ = std::wstring(temp, length) + L"movra_" + test::unique_name();
        ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr)) << GetLastError();
        // root_ keeps the wide form for cleanup; folder holds the UTF-16 text that the file layer
        // under test receives.
        folder = from_wide(root_);
    }
    void TearDown() override {
        // root_ stays empty when SetUp stopped before naming the folder, and then there is nothing
        // to remove.
        if (!root_.empty()) {
            remove_tree(root_);
        }
    }

    // Joins as plain text with one separator and no normalising. at(u"\\copy2.exe") therefore
    // yields a doubled separator, which some cases rely on.
    std::u16string at(std::u16string_view name) const { return folder + u"\\" + std::u16string(name); }
    // put, contents and exists go straight to the Win32 helpers, so the checks do not depend on
    // the file layer under test.
    void put(std::u16string_view name, std::string_view bytes) const { write_raw(wide(at(name)), bytes); }
    std::string contents(std::u16string_view name) const { return read_raw(wide(at(name))); }
    bool exists(std::u16string_view name) const {
        // True for files and folders alike.
        return GetFileAttributesW(wide(at(name)).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    Win32FileSystem files;
    std::u16string folder;

  private:
    std::wstring root_;
};

TEST_F(Win32Files, ScratchFolderIsOnDriveC) {
    EXPECT_EQ(folder.substr(0, 3), u"C:\\");
}

TEST_F(Win32Files, TellsFilesFromFolders) {
    ASSERT_TRUE(CreateDirectoryW(wide(at(u"sub")).c_str(), nullptr)) << GetLastError();
    put(u"file.txt", "x");
    struct Case {
        const char16_t* name;
        bool folder, file;
    };
    // A trailing separator or a different case still finds the entry. A path below a missing
    // folder counts as neither a file nor a folder.
    const Case cases[] = {
        {u"sub", true, false},      {u"SUB\\", true, false},    {u"file.txt", false, true},
        {u"FILE.TXT", false, true}, {u"missing", false, false}, {u"missing\\deeper", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(to_utf8(c.name));
        EXPECT_EQ(files.folder_exists(at(c.name)), c.folder);
        EXPECT_EQ(files.file_exists(at(c.name)), c.file);
    }
}

TEST_F(Win32Files, ListsVisibleSubfoldersOnly) {
    // "Alpha\\deeper" comes after "Alpha" because its parent must already exist.
    for (const char16_t* name : {u"beta", u"Alpha", u"hidden", u"Alpha\\deeper"})
        ASSERT_TRUE(CreateDirectoryW(wide(at(name)).c_str(), nullptr)) << GetLastError();
    ASSERT_TRUE(SetFileAttributesW(wide(at(u"hidden")).c_str(), FILE_ATTRIBUTE_HIDDEN)) << GetLastError();
    put(u"file.txt", "x");
    std::vector<std::u16string> names = files.list_folders(folder);
    // The listing order is not assumed. Sorting by code unit puts "Alpha" (0x41) before "beta"
    // (0x62).
    std::sort(names.begin(), names.end());
    // The hidden folder, the file and the nested folder are all left out.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"beta"}));
    EXPECT_EQ(files.list_folders(at(u"Alpha\\")), std::vector<std::u16string>{u"deeper"});
    EXPECT_TRUE(files.list_folders(at(u"beta")).empty());
    try {
        // A missing folder throws IoError with ERROR_PATH_NOT_FOUND rather than returning an empty
        // list.
        files.list_folders(at(u"missing"));
        ADD_FAILURE() << "a missing folder was listed";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND));
    }
}

TEST_F(Win32Files, FullPathsResolveDotsAndSeparators) {
    test::expect_full_paths_as_windows_reads_them(files);
}

TEST_F(Win32Files, DrivesIncludeTheFixedDiskC) {
    const std::vector<Drive> drives = files.drives();
    const auto c =
        std::find_if(drives.begin(), drives.end(), [](const Drive& d) { return d.root == u"C:\\"; });
    ASSERT_NE(c, drives.end());
    EXPECT_TRUE(c->fixed);
    // Every root, not only C, must be three characters long, with a colon second and a separator
    // third.
    for (const Drive& drive : drives)
        EXPECT_TRUE(drive.root.size() == 3 && drive.root[1] == u':' && drive.root[2] == u'\\')
            << to_utf8(drive.root);
}

TEST_F(Win32Files, CreateFolderMakesOneLevelAndOtherwiseThrowsTheSystemCode) {
    // Creating one level below an existing folder succeeds.
    files.create_folder(at(u"new"));
    EXPECT_TRUE(files.folder_exists(at(u"new")));

    put(u"taken", "");
    struct Case {
        const char16_t* name;
        std::uint32_t code;
    };
    // A missing parent gives path_not_found. An existing folder and an existing file of that name
    // both give already_exists.
    const Case cases[] = {
        {u"no parent\\child", status::path_not_found},
        {u"new", status::already_exists},
        {u"taken", status::already_exists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(to_utf8(c.name));
        try {
            files.create_folder(at(c.name));
            ADD_FAILURE() << "did not throw";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), c.code);
            // The whole message is compared: the fixed text, the full path as UTF-8, and the code
            // in parentheses.
            const std::string expected = "Map kan niet worden aangemaakt: " + to_utf8(at(c.name)) +
                                         " (code " + std::to_string(c.code) + ")";
            EXPECT_EQ(std::string(error.what()), expected);
        }
    }
    // The missing parent was not created along the way, so create_folder does not build
    // intermediate folders.
    EXPECT_FALSE(exists(u"no parent"));
}

TEST_F(Win32Files, DeleteReturnsTheSystemCode) {
    put(u"old.exe", "x");
    // delete_file reports by returning a code rather than throwing. It returns 0 on success, then
    // file_not_found for the same name, and path_not_found when the folder is missing.
    EXPECT_EQ(files.delete_file(at(u"old.exe")), 0u);
    EXPECT_FALSE(exists(u"old.exe"));
    EXPECT_EQ(files.delete_file(at(u"old.exe")), status::file_not_found);
    EXPECT_EQ(files.delete_file(at(u"missing\\old.exe")), status::path_not_found);
}

TEST_F(Win32Files, CopyNeverOverwritesAndReturnsTheSystemCode) {
    put(u"source.exe", "new");
    put(u"present.exe", "old");
    struct Case {
        const char16_t* from;
        const char16_t* to;
        std::uint32_t code;
        std::string target_afterwards;
    };
    // In the third case the existing target keeps its bytes. The last case has no source, and its
    // empty target_afterwards is never read.
    const Case cases[] = {
        {u"source.exe", u"copy.exe", 0, "new"},
        // Paths are joined as text, so a doubled separator reaches the file system and must work.
        {u"source.exe", u"\\copy2.exe", 0, "new"},
        {u"source.exe", u"present.exe", status::file_exists, "old"},
        {u"missing.exe", u"none.exe", status::file_not_found, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(to_utf8(c.to));
        EXPECT_EQ(files.copy_file(at(c.from), at(c.to)), c.code);
        // A copy from a missing source must not create the target, so absence is checked instead
        // of contents.
        if (c.code == status::file_not_found) {
            EXPECT_FALSE(exists(c.to));
        } else {
            EXPECT_EQ(contents(c.to), c.target_afterwards);
        }
    }
    // Copying leaves the source unchanged.
    EXPECT_EQ(contents(u"source.exe"), "new");
}

TEST_F(Win32Files, CountsMatchingFilesButNotFolders) {
    ASSERT_TRUE(CreateDirectoryW(wide(at(u"db")).c_str(), nullptr)) << GetLastError();
    // A folder whose name matches *.DAT must not be counted.
    ASSERT_TRUE(CreateDirectoryW(wide(at(u"db\\x.DAT")).c_str(), nullptr)) << GetLastError();
    ASSERT_TRUE(CreateDirectoryW(wide(at(u"empty")).c_str(), nullptr)) << GetLastError();
    put(u"db\\hidden.DAT", "h");
    put(u"db\\y.dat", "y");
    put(u"db\\z.txt", "z");
    // Hidden and system attributes do not exclude a file, so db\\*.DAT counts both hidden.DAT and
    // y.dat.
    ASSERT_TRUE(SetFileAttributesW(wide(at(u"db\\hidden.DAT")).c_str(),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
        << GetLastError();

    struct Case {
        const char16_t* pattern;
        std::size_t count;
    };
    // Matching ignores case and accepts a doubled separator. A missing folder counts 0 instead of
    // failing.
    const Case cases[] = {
        {u"db\\*.DAT", 2},  {u"db\\\\*.DAT", 2},  {u"DB\\*.dat", 2},      {u"db\\*.txt", 1},
        {u"db\\*.none", 0}, {u"empty\\*.DAT", 0}, {u"missing\\*.DAT", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(to_utf8(c.pattern));
        EXPECT_EQ(files.count_matching_files(at(c.pattern)), c.count);
    }
}

TEST_F(Win32Files, WrittenBytesReadBackExactly) {
    std::string bytes = "line\r\nnul\0 high\xFF\x80 end";
    bytes.resize(bytes.size() + 200000, '\x5A');  // longer than one read, to take more than one turn
    // Checked both through the raw helper and through read_file.
    files.write_file(at(u"data.bin"), bytes);
    EXPECT_EQ(contents(u"data.bin"), bytes);
    EXPECT_EQ(files.read_file(at(u"data.bin")), bytes);

    // Overwriting with shorter content must truncate the file, so none of the 200000 trailing
    // bytes may remain. An empty write leaves an empty file.
    files.write_file(at(u"data.bin"), "short");
    EXPECT_EQ(files.read_file(at(u"data.bin")), "short");
    files.write_file(at(u"data.bin"), "");
    EXPECT_EQ(files.read_file(at(u"data.bin")), "");
}

TEST_F(Win32Files, ReadingAndWritingFailWithTheSystemCode) {
    put(u"busy.txt", "kept");
    // Opened with share mode 0, so every other open of busy.txt fails with a sharing violation
    // while this handle lives.
    OwnedHandle locked(test::opened(
        CreateFileW(wide(at(u"busy.txt")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
    ASSERT_TRUE(locked) << GetLastError();

    struct Case {
        const char* what;
        std::function<void()> provoke;
        std::uint32_t code;
    };
    // Each case provokes one failure. The message must contain "(code N)" with the expected code.
    const Case cases[] = {
        {"read a missing file", [&] { files.read_file(at(u"missing.txt")); }, status::file_not_found},
        {"read in a missing folder", [&] { files.read_file(at(u"missing\\a.txt")); }, status::path_not_found},
        {"read a locked file", [&] { files.read_file(at(u"busy.txt")); }, status::sharing_violation},
        {"write in a missing folder", [&] { files.write_file(at(u"missing\\a.txt"), "x"); },
         status::path_not_found},
        {"write a locked file", [&] { files.write_file(at(u"busy.txt"), "lost"); },
         status::sharing_violation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.provoke();
            ADD_FAILURE() << "did not throw";
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_NE(std::string(error.what()).find("(code " + std::to_string(c.code) + ")"),
                      std::string::npos)
                << error.what();
        }
    }
    // Closing the lock shows that the failed write neither truncated nor changed busy.txt.
    locked.reset();
    EXPECT_EQ(contents(u"busy.txt"), "kept");
}

TEST_F(Win32Files, ReplaceMovesTheNewFileOverTheOld) {
    put(u"settings.txt", "old content that is longer");
    put(u"settings.txt.new", "new");
    // The replace consumes the .new file, and the shorter new content fully takes the place of the
    // longer old content.
    files.replace_file(at(u"settings.txt.new"), at(u"settings.txt"));
    EXPECT_EQ(contents(u"settings.txt"), "new");
    EXPECT_FALSE(exists(u"settings.txt.new"));

    put(u"fresh.new", "first");
    // The target need not exist beforehand.
    files.replace_file(at(u"fresh.new"), at(u"fresh.txt"));
    EXPECT_EQ(contents(u"fresh.txt"), "first");
}

// A reader that did not allow deletion (the link application, an editor) keeps the old file in place.
TEST_F(Win32Files, ReplaceOverAFileHeldOpenFailsAndLeavesBothFiles) {
    put(u"settings.txt", "old");
    put(u"settings.txt.new", "new");
    // Shares read and write but not delete, so moving a file over it fails.
    OwnedHandle reader(
        test::opened(CreateFileW(wide(at(u"settings.txt")).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)));
    ASSERT_TRUE(reader) << GetLastError();
    try {
        files.replace_file(at(u"settings.txt.new"), at(u"settings.txt"));
        ADD_FAILURE() << "did not throw";
    } catch (const IoError& error) {
        // Wine answers ERROR_ACCESS_DENIED, Windows ERROR_SHARING_VIOLATION or ERROR_ACCESS_DENIED.
        EXPECT_TRUE(error.code() == status::access_denied || error.code() == status::sharing_violation)
            << error.code();
        // The message must name the target path.
        EXPECT_NE(std::string(error.what()).find(to_utf8(at(u"settings.txt"))), std::string::npos)
            << error.what();
    }
    reader.reset();
    EXPECT_EQ(contents(u"settings.txt"), "old");
    EXPECT_EQ(contents(u"settings.txt.new"), "new");
}

// The installer started from the program folder deploys each file onto itself: however the two paths are
// spelt, Windows's file identity tells that they lead to one file, even while a running program holds it.
TEST_F(Win32Files, IdentityIsTheFileHoweverItsPathIsSpelt) {
    // copy.exe holds the same bytes but is a different file; hard.exe is a second name for
    // link.exe's file.
    put(u"link.exe", "link");
    put(u"copy.exe", "link");
    ASSERT_TRUE(CreateHardLinkW(wide(at(u"hard.exe")).c_str(), wide(at(u"link.exe")).c_str(), nullptr))
        << GetLastError();
    // Held with no sharing, as a running program might hold it, and identify_file must still
    // succeed.
    OwnedHandle running(test::opened(
        CreateFileW(wide(at(u"link.exe")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
    ASSERT_TRUE(running) << GetLastError();

    FileIdentity link;
    ASSERT_EQ(files.identify_file(at(u"link.exe"), link), 0u);
    EXPECT_NE(link.volume_serial, 0u);
    // A doubled separator, a different case and the hard link must all give the same identity.
    for (const std::u16string& same : {folder + u"\\\\link.exe", folder + u"\\LINK.EXE", at(u"hard.exe")}) {
        FileIdentity other;
        EXPECT_EQ(files.identify_file(same, other), 0u) << to_utf8(same);
        EXPECT_EQ(other, link) << to_utf8(same);
    }
    EXPECT_FALSE(same_file(files, at(u"link.exe"), at(u"copy.exe")))
        << "the same bytes are not the same file";
    FileIdentity missing;
    // A missing file returns the system code instead of throwing.
    EXPECT_EQ(files.identify_file(at(u"missing.exe"), missing),
              static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
}

struct DeployOnWindows {
    const char* name;
    const char16_t* source;  // relative to the test folder; the target is "movra\\link.exe"
    bool held;               // a program holds the target open, sharing it for reading only
    // True when deploy_files reports nothing left unplaced.
    bool placed;
    // The expected bytes of movra\\link.exe afterwards.
    const char* target_after;
};

// Deploying over a file that cannot be replaced keeps it byte for byte and leaves no temporary file.
TEST_F(Win32Files, DeployedFileIsReplacedWholeOrNotAtAll) {
    // The third case names the target itself, spelt with a different case and a doubled separator.
    // It therefore counts as placed even though it is held open, and its bytes stay the same.
    const DeployOnWindows cases[] = {
        {"source elsewhere", u"setup\\link.exe", false, true, "new link"},
        {"target held open", u"setup\\link.exe", true, false, "old link"},
        {"target is the source, held open", u"Movra\\\\LINK.exe", true, true, "old link"},
    };
    ASSERT_TRUE(CreateDirectoryW(wide(at(u"setup")).c_str(), nullptr)) << GetLastError();
    ASSERT_TRUE(CreateDirectoryW(wide(at(u"movra")).c_str(), nullptr)) << GetLastError();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are rewritten on each turn, since an earlier case may have replaced the
        // target.
        put(u"setup\\link.exe", "new link");
        put(u"movra\\link.exe", "old link");
        // The target is spelt with a doubled separator on purpose.
        const std::u16string target = folder + u"\\movra\\\\link.exe";
        {
            // The holder closes at the end of this block, before the contents are read.
            OwnedHandle holder;
            if (c.held) {
                holder.reset(test::opened(CreateFileW(wide(at(u"movra\\link.exe")).c_str(), GENERIC_READ,
                                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)));
                ASSERT_TRUE(holder) << GetLastError();
            }
            const auto not_placed = deploy_files(files, {{at(c.source), target}});
            EXPECT_EQ(not_placed.empty(), c.placed);
        }
        EXPECT_EQ(contents(u"movra\\link.exe"), c.target_after);
        // link.exe must be the only file left in movra.
        EXPECT_EQ(files.count_matching_files(at(u"movra\\*")), 1u) << "no temporary file left";
        // The source is never consumed.
        EXPECT_EQ(contents(u"setup\\link.exe"), "new link");
    }
}

// The text file helpers over the real file layer and the machine's ANSI code page (Windows-1252 here).
class Win32TextFiles : public Win32Files {
  protected:
    void SetUp() override {
        Win32Files::SetUp();
        // Stops the fixture on any other code page, since the expected bytes are Windows-1252.
        ASSERT_EQ(GetACP(), 1252u) << "the expected bytes below are Windows-1252";
    }
    Win32System system;
};

TEST_F(Win32TextFiles, LinesRoundTripWithCrLfAndUnmappableCharactersBecomeQuestionMarks) {
    const std::vector<std::u16string> lines = {
        u"Praktijk de Linde", u"", u"caf\u00e9 \u20ac 5",
        u"\u0100 \u2192 z",  // U+0100 has a best-fit 'A' that must not be used
    };
    replace_text_file(files, system, at(u"praktijk.txt"), lines);

    // Every line ends in CR LF, the last one included, and the empty line stays empty. U+00E9 and
    // U+20AC have Windows-1252 bytes, while U+0100 and U+2192 each become '?'.
    EXPECT_EQ(contents(u"praktijk.txt"), "Praktijk de Linde\r\n\r\ncaf\xE9 \x80 5\r\n? ? z\r\n");
    // The .new name is not left behind after the replace.
    EXPECT_FALSE(exists(u"praktijk.txt.new"));
    // The question marks read back as question marks, so the lost characters are not restored.
    const std::vector<std::u16string> read_back = {u"Praktijk de Linde", u"", u"caf\u00e9 \u20ac 5",
                                                   u"? ? z"};
    EXPECT_EQ(read_text_lines(files, system, at(u"praktijk.txt")), read_back);
}

TEST_F(Win32TextFiles, ReplacingAFileHeldOpenKeepsTheOldTextAndLeavesNoTemporaryFile) {
    put(u"users.txt", "old\r\n");
    // Shares read and write but not delete, so the replace fails.
    OwnedHandle reader(
        test::opened(CreateFileW(wide(at(u"users.txt")).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)));
    ASSERT_TRUE(reader) << GetLastError();
    EXPECT_THROW(replace_text_file(files, system, at(u"users.txt"), {u"new"}), IoError);
    reader.reset();
    EXPECT_EQ(contents(u"users.txt"), "old\r\n");
    // The pattern counts every file in the folder, so 1 means only users.txt remains.
    EXPECT_EQ(files.count_matching_files(at(u"*")), 1u);
}

}  // namespace
}  // namespace movra
