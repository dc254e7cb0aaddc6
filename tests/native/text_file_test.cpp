/*
 * Tests the text-file helpers: splitting text into lines, converting between UTF-16 and
 * Windows-1252, replacing a file's whole contents with ANSI lines, and finding characters the ANSI
 * code page cannot hold. The replace tests run against an in-memory file system whose faults can
 * be set per operation. They check that the old file survives every failure and that no temporary
 * file remains.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/fake/fake_system.h"
#include "platform/fake/memory_files.h"
#include "platform/utf8.h"

namespace movra {
namespace {

TEST(SplitLines, EveryLineEndCounts) {
    using Lines = std::vector<std::u16string>;
    // CRLF, LF and CR each end a line, and a line end at the very end adds no empty line. "\n\r"
    // is two line ends, so "a\n\rb" holds an empty line between a and b.
    const std::pair<std::u16string, Lines> cases[] = {
        {u"", {}},
        {u"a\r\nb\r\n", {u"a", u"b"}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\nb\n", {u"a", u"b"}},
        {u"a\rb\r", {u"a", u"b"}},
        {u"a\r\n\r\n", {u"a", u""}},
        {u"\r\n", {u""}},
        {u"a\n\rb", {u"a", u"", u"b"}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(split_lines(text), lines);
}

TEST(Windows1252, ConvertsBothWaysAndMarksWhatItLacks) {
    // The euro sign, é and Ÿ map to their Windows-1252 bytes. U+0081, one of the code page's
    // unassigned slots, passes through as byte 0x81.
    EXPECT_EQ(to_windows1252(u"\u20ac \u00e9 \u0178 \u0081"), "\x80 \xE9 \x9F \x81");
    // Each character without a byte becomes '?'. The emoji is a surrogate pair, two UTF-16 units,
    // so it yields two of the three question marks.
    EXPECT_EQ(to_windows1252(u"\u0100\U0001F600"), "???");
    // The reverse direction maps 0x80 and 0x9F back to the euro sign and Ÿ, and the unassigned
    // 0x8D to U+008D.
    EXPECT_EQ(from_windows1252("\x80\x9F\xFF\x8D"), u"\u20ac\u0178\u00ff\u008d");
}

class ReplaceTextFile : public ::testing::Test {
  protected:
    const std::u16string path = u"C:\\data\\file.ini";
    MemoryFileSystem files;
    FakeSystem system;

    // Each test starts from an existing file, so replacing means overwriting old content.
    void SetUp() override { files.add_file(path, "old\r\n"); }
};

TEST_F(ReplaceTextFile, WritesAnsiLinesWithCrLf) {
    // Lines are written in the code page, each ended by CRLF, including the last and the empty
    // one. Reading the file back gives the same three lines.
    replace_text_file(files, system, path, {u"caf\u00e9", u"", u"\u20ac5"});
    EXPECT_EQ(files.contents(path),
              "caf\xE9\r\n\r\n\x80"
              "5\r\n");
    EXPECT_EQ(files.snapshot().size(), 1u) << "no temporary file is left";
    EXPECT_EQ(read_text_lines(files, system, path),
              (std::vector<std::u16string>{u"caf\u00e9", u"", u"\u20ac5"}));
}

TEST_F(ReplaceTextFile, AFailureAtAnyStepKeepsTheOldFile) {
    // Each fault is an operation that fails, plus how many bytes a write still puts down before
    // failing. The cases cover the temporary file failing at once, the write failing after 3
    // bytes, and the final replace failing.
    const std::pair<FileOp, std::size_t> faults[] = {
        {FileOp::write_file, 0},  // temporary file not creatable
        {FileOp::write_file, 3},  // disk full halfway
        {FileOp::replace_file, 0},
    };
    for (const auto& [op, partial] : faults) {
        files.partial_write = partial;
        // Copies op into the lambda, because files keeps the fault after this loop pass ends.
        files.fault = [op = op](FileOp at, std::u16string_view) { return at == op ? status::disk_full : 0; };
        try {
            replace_text_file(files, system, path, {u"new content"});
            ADD_FAILURE() << "no error raised";
        } catch (const IoError& error) {
            // The fault's status code reaches the caller inside IoError unchanged.
            EXPECT_EQ(error.code(), status::disk_full);
        }
        EXPECT_EQ(files.contents(path), "old\r\n");
        EXPECT_EQ(files.snapshot().size(), 1u) << "no temporary file is left";
    }
}

// A folder that does not exist is reported as path_not_found, not as a write failure.
TEST_F(ReplaceTextFile, MissingFolderRaisesPathNotFound) {
    try {
        replace_text_file(files, system, u"C:\\nowhere\\file.ini", {u"x"});
        FAIL();
    } catch (const IoError& error) {
        EXPECT_EQ(error.code(), status::path_not_found);
    }
}

TEST(UnstorableCharacters, NamesEachCharacterTheCodePageLacksOnce) {
    const FakeSystem system;  // Windows-1252
    using Characters = std::vector<std::u16string>;
    // Each lacking character is named once, in order of first appearance. A surrogate pair counts
    // as one character, and a lone surrogate as its own entry. The '?' in the second case is
    // storable, so it is not mistaken for a replacement mark.
    const std::pair<std::u16string, Characters> cases[] = {
        {u"", {}},
        {u"Caf\u00e9 \u20ac 12?", {}},
        {u"\u0395\u03bb\u03ad\u03bd\u03b7 \u738b",
         {u"\u0395", u"\u03bb", u"\u03ad", u"\u03bd", u"\u03b7", u"\u738b"}},
        {u"\u03bb\u03bb a \u03bb", {u"\u03bb"}},
        {u"a\U0001F600b", {u"\U0001F600"}},  // a surrogate pair is one character
        {std::u16string{u'a', u'\xD800', u'b'}, {std::u16string(1, u'\xD800')}},  // half a pair
    };
    for (const auto& [text, characters] : cases)
        EXPECT_EQ(unstorable_characters(system, text), characters) << to_utf8(text);
}

}  // namespace
}  // namespace movra
