// The in-memory file system must behave as Windows does where the core relies on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/errors.h"
#include "platform/fake/memory_files.h"
#include "platform/utf8.h"
#include "tests/full_path_cases.h"

namespace movra {
namespace {

// Six files go under C:\zorvex, but only a.DAT, b.dat and c.Dat match *.DAT: matching ignores
// case, d.txt and e.DAT.bak have other endings, sub\f.DAT lies one folder deeper, and the folder
// x.DAT is no file.
TEST(MemoryFiles, CountsMatchingFilesLikeWindows) {
    MemoryFileSystem files;
    for (auto name : {u"a.DAT", u"b.dat", u"c.Dat", u"d.txt", u"e.DAT.bak", u"sub\\f.DAT"})
        files.add_file(std::u16string(u"C:\\zorvex\\") + name);
    files.add_folder(u"C:\\zorvex\\x.DAT");
    EXPECT_EQ(files.count_matching_files(u"C:\\zorvex\\*.DAT"), 3u);
    // The same count comes back with the drive and folder in another case and with a doubled
    // separator before the pattern.
    EXPECT_EQ(files.count_matching_files(u"c:\\ZORVEX\\\\*.dat"), 3u);
    // ? stands for exactly one character, so only d.txt matches.
    EXPECT_EQ(files.count_matching_files(u"C:\\zorvex\\?.txt"), 1u);
    // A folder that does not exist gives zero instead of an IoError.
    EXPECT_EQ(files.count_matching_files(u"C:\\missing\\*.DAT"), 0u);
}

TEST(MemoryFiles, CreateFolderNeedsItsParent) {
    MemoryFileSystem files;
    try {
        // create_folder makes one level at a time; asking for C:\a\b while C:\a is absent fails
        // with path_not_found.
        files.create_folder(u"C:\\a\\b");
        FAIL();
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), status::path_not_found);
    }
    // A trailing separator is accepted, and the folder is then found whatever the case of its
    // name.
    files.create_folder(u"C:\\a\\");
    EXPECT_TRUE(files.folder_exists(u"c:\\A"));
}

TEST(MemoryFiles, ListsTheFoldersDirectlyInsideAFolder) {
    MemoryFileSystem files;
    files.add_folder(u"C:\\start\\a");
    files.add_folder(u"C:\\start\\b\\c");
    files.add_file(u"C:\\start\\file.txt");
    // Forward slashes and any case are accepted. Only folders one level down come back, in upper
    // case: b shows although it was made only as the parent of c, and file.txt is left out.
    std::vector<std::u16string> names = files.list_folders(u"c:/START/");
    // Sorting makes the comparison independent of the order the fake lists in.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"B"}));
    // The drive root lists the top folder that add_folder made along the way.
    EXPECT_EQ(files.list_folders(u"C:\\"), std::vector<std::u16string>{u"START"});
    // A folder with nothing in it gives an empty list, not an error.
    EXPECT_TRUE(files.list_folders(u"C:\\start\\a").empty());
}

TEST(MemoryFiles, ListingWhatIsNoFolderThrowsTheSystemCode) {
    MemoryFileSystem files;
    files.add_file(u"C:\\start\\file.txt");
    files.add_folder(u"C:\\locked");
    // The fault hook makes one operation on one path fail with a chosen code; returning 0 lets
    // every other call through.
    files.fault = [](FileOp op, std::u16string_view path) {
        return op == FileOp::list_folders && path == u"C:\\locked" ? status::access_denied : 0u;
    };
    struct Case {
        const char16_t* folder;
        std::uint32_t code;
    };
    // Each case pairs a path with the code expected for it: a missing folder, a path that is a
    // file, and a folder refused by the fault hook.
    for (const Case& c : {Case{u"C:\\missing", status::path_not_found},
                          Case{u"C:\\start\\file.txt", status::directory_name_invalid},
                          Case{u"C:\\locked", status::access_denied}}) {
        try {
            files.list_folders(c.folder);
            // Reaching this line means nothing was thrown, so the case fails but the loop goes on
            // to the next one.
            ADD_FAILURE() << "listed " << to_utf8(c.folder);
        } catch (const IoError& error) {
            EXPECT_EQ(error.code(), c.code) << to_utf8(c.folder);
        }
    }
}

// The cases Win32Files.FullPathsResolveDotsAndSeparators puts to Windows, so that the fake reads paths as
// Windows does.
TEST(MemoryFiles, FullPathsResolveDotsAndSeparators) {
    MemoryFileSystem files;
    test::expect_full_paths_as_windows_reads_them(files);
    std::u16string full;
    // An empty path gives invalid_name as the returned code instead of throwing.
    EXPECT_EQ(files.full_path(u"", full), status::invalid_name);
}

TEST(MemoryFiles, DrivesAreCAndWhatTheTestAdds) {
    MemoryFileSystem files;
    // A new fake has drive C: alone, with the flag true.
    EXPECT_EQ(files.drives(), (std::vector<Drive>{{u"C:\\", true}}));
    // The drive letter comes back in upper case, drives are listed in the order they were added,
    // and an added drive's root exists as a folder.
    files.add_drive(u"a:\\", false);
    EXPECT_EQ(files.drives(), (std::vector<Drive>{{u"C:\\", true}, {u"A:\\", false}}));
    EXPECT_TRUE(files.folder_exists(u"A:\\"));
    // A fault on the drives operation becomes an IoError carrying whatever code the hook returned.
    files.fault = [](FileOp op, std::u16string_view) { return op == FileOp::drives ? 21u : 0u; };
    try {
        files.drives();
        ADD_FAILURE() << "no failure";
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), 21u);
    }
}

TEST(MemoryFiles, CopyNeverOverwrites) {
    MemoryFileSystem files;
    files.add_file(u"C:\\src\\a.exe", "new");
    files.add_file(u"C:\\dst\\a.exe", "old");
    // copy_file returns file_exists instead of overwriting, and the target keeps its bytes.
    EXPECT_EQ(files.copy_file(u"C:\\src\\a.exe", u"C:\\dst\\a.exe"), status::file_exists);
    EXPECT_EQ(files.contents(u"C:\\dst\\a.exe"), "old");
    EXPECT_EQ(files.copy_file(u"C:\\src\\missing.exe", u"C:\\dst\\b.exe"), status::file_not_found);
    // A doubled separator in the target still names a new file in C:\dst, which then holds the
    // source's bytes.
    EXPECT_EQ(files.copy_file(u"C:\\src\\a.exe", u"C:\\dst\\\\b.exe"), 0u);
    EXPECT_EQ(files.contents(u"C:\\dst\\b.exe"), "new");
}

// The same file however its path is spelt, a different file even with the same bytes, and a file moved
// over another keeps its own identity, as the file index of Windows does.
TEST(MemoryFiles, IdentityFollowsTheFileNotThePath) {
    MemoryFileSystem files;
    files.add_file(u"C:\\movra\\link.exe", "same bytes");
    files.add_file(u"C:\\setup\\link.exe", "same bytes");
    // One file is recognised through a path in another case and with a doubled separator.
    EXPECT_TRUE(same_file(files, u"C:\\movra\\link.exe", u"c:\\MOVRA\\\\Link.EXE"));
    // Two files with the same bytes are still different files.
    EXPECT_FALSE(same_file(files, u"C:\\movra\\link.exe", u"C:\\setup\\link.exe"));
    // A missing file compares unequal instead of throwing.
    EXPECT_FALSE(same_file(files, u"C:\\movra\\link.exe", u"C:\\movra\\missing.exe"));

    FileIdentity moved, replaced;
    ASSERT_EQ(files.identify_file(u"C:\\setup\\link.exe", moved), 0u);
    // After the file under setup is moved over the one under movra, the path under movra reports
    // the moved file's identity, not the replaced one's.
    files.replace_file(u"C:\\setup\\link.exe", u"C:\\movra\\link.exe");
    ASSERT_EQ(files.identify_file(u"C:\\movra\\link.exe", replaced), 0u);
    EXPECT_EQ(replaced, moved);

    FileIdentity none;
    // The path the file left gives file_not_found, while a path whose folder is absent gives
    // path_not_found.
    EXPECT_EQ(files.identify_file(u"C:\\setup\\link.exe", none), status::file_not_found);
    EXPECT_EQ(files.identify_file(u"C:\\nowhere\\link.exe", none), status::path_not_found);
}

}  // namespace
}  // namespace movra
