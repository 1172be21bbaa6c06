#pragma once

// The tools' number rules, with a range failure that names the entry it came from.

#include <cstdint>
#include <string>

#include "common/error.h"

namespace velmora::tools {

// A typed number that the 32-bit rules cannot hold (too large, or beyond double range such as
// 1e400). Carries what the user typed, so the window can say which entry to mend.
class NumberRangeError : public velmora::common::Error {
  public:
    explicit NumberRangeError(std::string typed);
    const std::string& Typed() const { return typed_; }

  private:
    std::string typed_;
};

// The number rules of every box and value token, with the range failure as NumberRangeError.
std::int32_t ReadToolNumber(const std::string& text);
// Rounds a computed value (a length plus a typed number); `typed` names the entry it came from.
std::int32_t RoundToolNumber(double value, const std::string& typed);

}  // namespace velmora::tools
