/*
 * Checks the UTF-8 conversions both ways: UTF-16 to UTF-8 with lone surrogates replaced, and
 * ill-formed UTF-8 to UTF-16 with replacement characters.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace movra {
namespace {

TEST(Utf8, EncodesSurrogatePairsAndReplacesUnpairedOnes) {
    EXPECT_EQ(to_utf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(to_utf8(u"a\xD800"
                      u"b"),
              "a\xEF\xBF\xBD"
              "b");
    // A trailing surrogate before a leading one is no pair, so each of the two becomes its own
    // replacement.
    EXPECT_EQ(to_utf8(u"\xDC00\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, IllFormedInputBecomesReplacementCharacters) {
    // A truncated sequence whose bytes could still have been valid counts as one replacement,
    // while bytes that no valid sequence allows give one each: the overlong three-byte case gives
    // three, and "\xE2\x82" followed by "A" gives one and keeps the "A".
    const std::pair<std::string, std::u16string> cases[] = {
        {"\x80", u"\uFFFD"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {"\xE2\x82", u"\uFFFD"},                            // truncated at the end
        {"\xE2\x82"
         "A",
         u"\uFFFD"
         u"A"},  // truncated in the middle
        {"\xFF", u"\uFFFD"},
        {"a\xC3\xA9", u"a\u00e9"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(from_utf8(bytes), text);
}

}  // namespace
}  // namespace movra
