/*
 * Checks encrypt_text and decrypt_text against fixed pairs and against their format rules. The
 * output is upper-case hex with two digits per UTF-8 byte of the input, and decrypting reverses
 * encrypting for any key. An odd last digit is dropped, and any pair that is not hex makes the
 * whole result empty.
 */
#include "core/crypt.h"

#include <gtest/gtest.h>

namespace movra {
namespace {

struct KnownAnswer {
    std::u16string plain;
    std::uint16_t key;
    std::u16string scrambled;
};

TEST(Crypt, KnownAnswers) {
    const KnownAnswer cases[] = {
        {u"Jan", 612, u"48A9FF"},
        {u"wachtwoord", 287, u"761644BCB533E2E60787"},
        {u"\U0001F600x", 612, u"F210164CDE"},
        {u"", 612, u""},
    };
    for (const auto& c : cases) {
        // Each pair is checked both ways, so a known scrambled text must also decrypt back to its
        // plain text, including the empty one.
        EXPECT_EQ(encrypt_text(c.plain, c.key), c.scrambled);
        EXPECT_EQ(decrypt_text(c.scrambled, c.key), c.plain);
    }
}

TEST(Crypt, TwoDigitsPerUtf8Byte) {
    // Digit counts follow UTF-8 lengths: U+007F and below take one byte, up to U+07FF two, up to
    // U+FFFF three, and beyond that four. For example, u"abc" is 3 bytes and gives 6 digits, while
    // U+10000 is 4 bytes and gives 8 digits.
    const std::pair<std::u16string, std::size_t> cases[] = {
        {u"abc", 6},    {u"\u0080", 4},     {u"\u07FF", 4}, {u"\u0800", 6},
        {u"\uFFFF", 6}, {u"\U00010000", 8}, {u"\xD800", 6},  // unpaired surrogate goes out as U+FFFD
    };
    for (const auto& [plain, digits] : cases)
        EXPECT_EQ(encrypt_text(plain, 1).size(), digits) << digits;
}

TEST(Crypt, OutputIsUpperCaseHex) {
    for (char16_t c : encrypt_text(u"Zorvex gebruiker \u00e9\u20ac", 938))
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << static_cast<int>(c);
}

TEST(Crypt, RoundTripsEveryKindOfCharacter) {
    std::u16string prefix_range;
    // Every code unit from 0x41 to 0xA4, which crosses the step from one to two UTF-8 bytes at
    // 0x80.
    for (char16_t c = 0x41; c <= 0xA4; ++c)
        prefix_range += c;
    const std::u16string texts[] = {prefix_range, u"J\u00f6rg \u0160pa\u010dek", u"\U0001F600\U0010FFFF",
                                    u" ;\t"};
    // Keys 0 and 0xFFFF cover both ends of the 16-bit key range.
    for (std::uint16_t key : {0, 612, 287, 938, 471, 856, 0xFFFF})
        for (const auto& text : texts)
            EXPECT_EQ(decrypt_text(encrypt_text(text, key), key), text) << key;
}

TEST(Crypt, LowerCaseDigitsReadAsUpperCase) {
    EXPECT_EQ(decrypt_text(u"48a9ff", 612), u"Jan");
}

TEST(Crypt, OddLengthIgnoresLastCharacter) {
    EXPECT_EQ(decrypt_text(u"48A9FF0", 612), u"Jan");
    EXPECT_EQ(decrypt_text(u"4", 612), u"");
}

TEST(Crypt, AnyNonHexPairGivesEmptyText) {
    // Each input has one bad character in some pair, including a non-ASCII letter; the result is
    // empty rather than a partly decrypted text.
    for (const std::u16string input : {u"48A9FG", u"G8A9FF", u"48 9FF", u"+8A9FF", u"48A9F\u00C4", u"xxxxxx"})
        EXPECT_EQ(decrypt_text(input, 612), u"") << std::string(input.begin(), input.end());
}

TEST(Crypt, SameTextSameDigitsButPositionsDiffer) {
    EXPECT_EQ(encrypt_text(u"aaaa", 612), encrypt_text(u"aaaa", 612));
    const std::u16string digits = encrypt_text(u"aaaa", 612);
    // Equal bytes at different positions give different digits, so a byte's scrambling depends on
    // its position as well as on the byte and the key.
    EXPECT_NE(digits.substr(0, 2), digits.substr(2, 2));
}

TEST(Crypt, SharedStartScramblesAlike) {
    // The first six digits agree, so a byte's digits depend only on the key and on what came
    // before it, never on what follows.
    EXPECT_EQ(encrypt_text(u"Janssen", 612).substr(0, 6), encrypt_text(u"Jan", 612));
}

TEST(Crypt, WrongKeyGivesAnotherText) {
    EXPECT_NE(decrypt_text(encrypt_text(u"wachtwoord", 287), 288), u"wachtwoord");
}

}  // namespace
}  // namespace movra
