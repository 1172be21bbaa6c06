/*
 * Reads typed numbers as decimals and rounds them to 32 bits, turning any range failure from the
 * common rounding into a NumberRangeError that carries the text the user typed.
 */
#include "tools/tool_numbers.h"

#include "common/numbers.h"

namespace velmora::tools {

NumberRangeError::NumberRangeError(std::string typed)
    : velmora::common::Error("The number " + typed + " is outside the 32-bit range."),
      typed_(std::move(typed)) {}

std::int32_t ReadToolNumber(const std::string& text) {
    return RoundToolNumber(velmora::common::ReadDecimal(text), text);
}

std::int32_t RoundToolNumber(double value, const std::string& typed) {
    try {
        return velmora::common::RoundToInt32(value);
    } catch (const velmora::common::Error&) {
        throw NumberRangeError(typed);
    }
}

}  // namespace velmora::tools
