#pragma once
// How FileSystem::full_path reads a path, the same for the real file system and the in-memory one, so that
// the folder dialog tested against the fake behaves as it does on Windows.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/utf8.h"

namespace movra::test {

inline void expect_full_paths_as_windows_reads_them(const FileSystem& files) {
    struct Case {
        const char16_t* path;
        const char16_t* full;
    };
    const Case cases[] = {
        {u"C:\\a\\b", u"C:\\a\\b"},
        {u"C:/a/./b/", u"C:\\a\\b\\"},
        {u"C:\\a\\..\\..\\b", u"C:\\b"},
        {u"C:\\a\\\\b", u"C:\\a\\b"},
        {u"C:\\", u"C:\\"},
        {u"C:\\a\\..", u"C:\\"},
        {u"\\\\server\\share\\a\\..\\..\\b", u"\\\\server\\share\\b"},
    };
    for (const Case& c : cases) {
        std::u16string full;
        EXPECT_EQ(files.full_path(c.path, full), 0u) << to_utf8(c.path);
        EXPECT_EQ(full, c.full) << to_utf8(c.path);
    }
}

}  // namespace movra::test
