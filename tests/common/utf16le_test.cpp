/*
 * Tests the conversions between UTF-8, UTF-16 and path text. Valid UTF-8 round-trips through
 * UTF-16 at each encoding length boundary. Malformed input fails IsValidUtf8, and in each case
 * shown every offending byte becomes one U+FFFD. Path text instead keeps each byte that is not
 * valid UTF-8 as U+DC00 plus that byte, so PathTextToBytes restores the exact name.
 */
#include "common/utf16le.h"

#include <gtest/gtest.h>

namespace velmora::common {
namespace {

TEST(Utf8AndUtf16, BoundariesOfEveryLengthConvertBothWays) {
    struct Case {
        const char* utf8;
        std::u16string utf16;
    };
    const std::vector<Case> cases = {
        {"\x7f", u"\u007f"},
        {"\xc2\x80", u"\u0080"},
        {"\xdf\xbf", u"\u07ff"},
        {"\xe0\xa0\x80", u"\u0800"},
        {"\xef\xbf\xbf", u"\uffff"},
        {"\xf0\x90\x80\x80", u"\U00010000"},  // the first surrogate pair
        {"\xf0\x9f\x94\x91", u"\U0001F511"},
        {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
        {"a\xe5\xaf\x86z", u"a\u5bc6z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_TRUE(IsValidUtf8(c.utf8));
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    }
    // U+10000 is the surrogate pair D800 DC00, and each unit is written low byte first.
    EXPECT_EQ(Utf16LeBytes(u"\U00010000"), (std::vector<std::uint8_t>{0x00, 0xD8, 0x00, 0xDC}));
}

TEST(Utf8AndUtf16, MalformedUtf8IsInvalidAndReadsAsReplacementCharacters) {
    // Such bytes cannot be a password: as U+FFFD they would all give one key.
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string replaced;
    };
    const std::vector<Case> cases = {
        {"encoded high surrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
        {"encoded low surrogate", "\xed\xbf\xbf", u"\ufffd\ufffd\ufffd"},
        {"lone continuation byte", "a\x80", u"a\ufffd"},
        {"invalid lead bytes", "\xff\xfe", u"\ufffd\ufffd"},
        {"overlong slash", "\xc0\xaf", u"\ufffd\ufffd"},
        {"overlong U+07FF", "\xe0\x9f\xbf", u"\ufffd\ufffd\ufffd"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
        {"cut at the end", "ab\xe5\xaf", u"ab\ufffd\ufffd"},
        {"cut by an ASCII byte", "\xe5z", u"\ufffdz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(IsValidUtf8(c.utf8));
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.replaced);
    }
    EXPECT_TRUE(IsValidUtf8(""));
    // An embedded NUL is valid UTF-8; the length-3 constructor keeps it in the string.
    EXPECT_TRUE(IsValidUtf8(std::string("a\0b", 3)));
}

TEST(PathText, FileSystemBytesComeBackWhateverTheirEncoding) {
    // A window holds paths as text: a name in another encoding must still open the same file.
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;  // what the window holds and shows
    };
    const std::vector<Case> cases = {
        {"plain Chinese", "/数据/报告.txt", u"/数据/报告.txt"},
        {"Latin-1 name", "/caf\xe9.txt", u"/caf\xdce9.txt"},
        {"GBK name", "/\xc4\xe3\xba\xc3", u"/\xdcc4\xdce3\xdcba\xdcc3"},
        {"lone continuation byte",
         "a\x80"
         "b",
         u"a\xdc80"
         u"b"},
        {"encoded surrogate", "\xed\xa0\x80", u"\xdced\xdca0\xdc80"},
        {"four-byte character, then an odd byte", "\xf0\x9f\x94\x91\x80", u"\U0001F511\xdc80"},
        {"control characters stay", "a\nb\x1b", u"a\nb\x1b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BytesToPathText(c.bytes), c.text);
        EXPECT_EQ(PathTextToBytes(c.text), c.bytes);
    }
    // Typed text is plain UTF-16; a surrogate outside the escapes cannot be a name's byte.
    EXPECT_EQ(PathTextToBytes(u"\xd83d"), "\xed\xa0\xbd");
    // Utf16ToUtf8 gives the same three bytes for a lone surrogate followed by another character.
    EXPECT_EQ(Utf16ToUtf8(u"\xd83d"
                          u"A"),
              "\xed\xa0\xbd"
              "A");
}

}  // namespace
}  // namespace velmora::common
