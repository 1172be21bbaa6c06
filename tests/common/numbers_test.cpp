/*
 * Checks that ReadNumber takes the leading number of a text and rounds it to a 32-bit integer,
 * throwing Error outside that range. It also checks that WriteNumberInText keeps a leading sign
 * place while WriteNumberInBox does not.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include "common/error.h"

namespace velmora::common {
namespace {

struct ReadCase {
    const char* text;
    std::int32_t expected;
};

// Lets gtest name each parameter by its quoted text instead of dumping the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ReadNumberTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumberTest, ReadsLeadingNumber) {
    EXPECT_EQ(ReadNumber(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Whitespace inside the digits is skipped, so "1 2" and "1\r\n2" give 12. Halves round to even:
// 2.5 to 2, 3.5 to 4, -2.5 to -2. An exponent is applied, but ".5", "0x10" and "inf" give 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumberTest,
    ::testing::Values(ReadCase{"12abc", 12}, ReadCase{"abc", 0}, ReadCase{"1 2", 12},
                      ReadCase{"2.5", 2}, ReadCase{"3.5", 4}, ReadCase{"-3", -3},
                      ReadCase{"-2.5", -2}, ReadCase{"256", 256}, ReadCase{"-7", -7},
                      ReadCase{"", 0}, ReadCase{"  ", 0}, ReadCase{"1\r\n2", 12},
                      ReadCase{"\t+4", 4}, ReadCase{"1e3", 1000}, ReadCase{"2E+2x", 200},
                      ReadCase{"5e", 5}, ReadCase{".5", 0}, ReadCase{"1.5", 2}, ReadCase{"7.", 7},
                      // "7." is a number, and a number may carry an exponent.
                      ReadCase{"7.e3", 7000}, ReadCase{"0x10", 0}, ReadCase{"inf", 0},
                      ReadCase{"2147483647", 2147483647}, ReadCase{"-2147483648", INT32_MIN}));

TEST(ReadNumber, OutsideThe32BitRangeIsAnError) {
    EXPECT_THROW(ReadNumber("2147483648"), Error);
    EXPECT_THROW(ReadNumber("-2147483649"), Error);
    // The range check also covers a value that is reached only through its exponent.
    EXPECT_THROW(ReadNumber("1e300"), Error);
}

TEST(WriteNumber, TextFormHasTheSignPlaceBoxFormHasNot) {
    // A non-negative number gets a leading space where a minus sign would go.
    EXPECT_EQ(WriteNumberInText(0), " 0");
    EXPECT_EQ(WriteNumberInText(1000), " 1000");
    EXPECT_EQ(WriteNumberInBox(1000), "1000");
    // The box form takes values beyond the 32-bit range.
    EXPECT_EQ(WriteNumberInBox(5000000000LL), "5000000000");
}

}  // namespace
}  // namespace velmora::common
