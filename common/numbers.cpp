/*
 * Reads typed numbers by removing blanks, scanning the longest decimal prefix by hand and giving
 * only that prefix to strtod. The value is then rounded half to even into the 32-bit range.
 * Numbers are written with or without a leading sign space.
 */
#include "common/numbers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "common/error.h"

namespace velmora::common {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

double ReadDecimal(const std::string& text) {
    std::string s;
    // Blanks are dropped anywhere in the text, so "1 2" reads 12 and "- 5" reads -5.
    for (char c : text) {
        if (!IsBlank(c)) s.push_back(c);
    }
    // Find the longest prefix of the form [+-]digits[.digits][E[+-]digits] by hand, so that
    // strtod's extras (hex, "inf", "nan", leading blanks) never sneak in.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        std::size_t frac = 0;
        while (j < s.size() && IsDigit(s[j])) ++j, ++frac;
        // A point with no digit on either side is not taken: "." reads 0, while "5." and ".5" are
        // both accepted.
        if (digits + frac > 0) {
            i = j;
            digits += frac;
        }
    }
    // "-", "abc" and "" all read 0.
    if (digits == 0) return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        std::size_t exp = 0;
        while (j < s.size() && IsDigit(s[j])) ++j, ++exp;
        // An exponent marker without digits is left off, so "3e" and "3e+" both read 3.
        if (exp > 0) i = j;
    }
    // An overflowing prefix such as "1e999" gives infinity, which RoundToInt32 then rejects.
    return std::strtod(s.substr(0, i).c_str(), nullptr);
}

std::int32_t RoundToInt32(double value) {
    // 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2.
    double r = std::nearbyint(value);  // default rounding mode: half to even
    // The test is written negated so that a NaN, which fails every comparison, also throws.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
        throw Error("The number is outside the range -2147483648 to 2147483647.");
    }
    return static_cast<std::int32_t>(r);
}

std::int32_t ReadNumber(const std::string& text) {
    return RoundToInt32(ReadDecimal(text));
}

std::string WriteNumberInText(std::int64_t value) {
    // 7 gives " 7", 0 gives " 0", and -7 gives "-7".
    std::string text = value < 0 ? "" : " ";
    text += std::to_string(value);
    return text;
}

std::string WriteNumberInBox(std::int64_t value) {
    return std::to_string(value);
}

}  // namespace velmora::common
