/*
 * Checks two helpers. take_field cuts the text before the first separator off the line and keeps
 * what follows that separator. random_prefix draws five characters between 0x41 and 0xA4
 * inclusive, and the same seed always gives the same prefix.
 */
#include "core/file_bew.h"

#include <gtest/gtest.h>

namespace movra {
namespace {

TEST(TakeField, SplitsOffTheFirstField) {
    struct Case {
        std::u16string line, field, rest;
    };
    const Case cases[] = {
        {u"", u"xxxxxx", u""}, {u"a;b;c", u"a", u"b;c"}, {u";b", u"", u"b"},
        {u"abc", u"abc", u""}, {u"abc;", u"abc", u""},   {u";", u"", u""},
    };
    for (const auto& c : cases) {
        std::u16string line = c.line;
        EXPECT_EQ(take_field(line, u';'), c.field);
        EXPECT_EQ(line, c.rest);
    }
}

TEST(RandomPrefix, FiveCharactersFromAToU00A4) {
    Random random;
    random.seed(7);
    bool low = false, high = false;
    // 2000 prefixes give 10,000 draws over 100 values, which is enough for both ends to turn up.
    // Seed 7 makes every run the same.
    for (int i = 0; i < 2000; ++i) {
        const std::u16string prefix = random_prefix(random);
        ASSERT_EQ(prefix.size(), 5u);
        for (char16_t c : prefix) {
            ASSERT_GE(c, 0x41);
            ASSERT_LE(c, 0xA4);
            low |= c == 0x41;
            high |= c == 0xA4;
        }
    }
    EXPECT_TRUE(low && high) << "both ends of the range are drawn";
}

TEST(RandomPrefix, SeededGeneratorRepeats) {
    Random a, b;
    a.seed(42);
    b.seed(42);
    EXPECT_EQ(random_prefix(a), random_prefix(b));
}

}  // namespace
}  // namespace movra
