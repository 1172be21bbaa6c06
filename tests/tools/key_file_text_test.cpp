/*
 * Tests the conversions between key bytes and the texts the key tools show: a table of edit texts
 * and the bytes BianJi must give for each, the index-and-value check lines, the ten-per-line
 * display that parses back, and the pairing of bytes into UTF-16 code units.
 */
#include "tools/key_file_text.h"

#include <gtest/gtest.h>

namespace velmora::tools {
namespace {

// One table case: the raw edit text and the exact byte vector BianJi must return for it.
struct ParseCase {
    const char* text;
    std::vector<std::uint8_t> bytes;
};

// gtest finds this PrintTo for the parameter type, so a failing case is named by its quoted text.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class BianJiTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(BianJiTest, ParsesTheEditText) {
    EXPECT_EQ(BianJi(GetParam().text), GetParam().bytes);
}

// Worked from the table: an empty text gives one 0; a final comma adds nothing, but "\r\n" after
// it adds a 0; an empty field is 0; 256 becomes 255 and -7 becomes 0; 2.5 and 3.5 give 2 and 4;
// "12abc" keeps 12; "1 2" drops the space and gives 12; the byte sequence after "1" in the last
// case does not split values, so that case gives only 1.
INSTANTIATE_TEST_SUITE_P(Texts, BianJiTest,
                         ::testing::Values(ParseCase{"", {0}}, ParseCase{"1,2,3,", {1, 2, 3}},
                                           ParseCase{"1,2,3,\r\n", {1, 2, 3, 0}},
                                           ParseCase{"1,,2", {1, 0, 2}},
                                           ParseCase{"256,-7,2.5,3.5,12abc", {255, 0, 2, 4, 12}},
                                           ParseCase{"1 2", {12}}, ParseCase{"abc", {0}},
                                           ParseCase{"10,\r\n20,\r\n30", {10, 20, 30}},
                                           ParseCase{",", {0}},
                                           ParseCase{"1\xEF\xBC\x8C"
                                                     "2",
                                                     {1}}));

// Unlike 256, which is held at 255, a number this large throws.
TEST(BianJi, OutOfRangeValueIsAnError) {
    EXPECT_ANY_THROW(BianJi("1,99999999999"));
}

// Each line is a space, the 1-based index, a space, the value and "\r\n"; ReadOutLines starts
// counting at its second argument, 2 here.
TEST(CheckLines, WriteIndexAndValueWithTheSignPlace) {
    EXPECT_EQ(XMzs({49, 50}), " 1 49\r\n 2 50\r\n");
    EXPECT_EQ(XMzs(BianJi("")), " 1 0\r\n");
    EXPECT_EQ(ReadOutLines({20, 30, 40}, 2), " 2 20\r\n 3 30\r\n 4 40\r\n");
}

TEST(NormalisedDisplay, BreaksAfterEveryTenthAndParsesBack) {
    std::vector<std::uint8_t> twelve{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Each value has a leading space and a following comma, and the line breaks after the tenth
    // comma.
    EXPECT_EQ(NormalisedDisplay(twelve), " 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,\r\n 11, 12,");
    EXPECT_EQ(BianJi(NormalisedDisplay(twelve)), twelve);
    std::vector<std::uint8_t> ten(twelve.begin(), twelve.begin() + 10);
    auto back = BianJi(NormalisedDisplay(ten));
    ten.push_back(0);  // the final line break forms one more value
    EXPECT_EQ(back, ten);
    EXPECT_EQ(NormalisedDisplay({}), "");
}

TEST(CodeUnits, PairsLowByteFirstAndDropAnOddLastByte) {
    EXPECT_EQ(CodeUnitsFromBytes({0x61, 0, 0x62, 0}), u"ab");
    EXPECT_EQ(CodeUnitsFromBytes({0x61, 0, 0x62}), u"a");
    // The first two bytes pair as low 0x00 and high 0x61, giving 0x6100, and the odd third byte is
    // dropped.
    EXPECT_EQ(CodeUnitsFromBytes({0, 0x61, 0}), std::u16string(1, char16_t{0x6100}));
}

}  // namespace
}  // namespace velmora::tools
