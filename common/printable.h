#pragma once

// Paths as a terminal line may show them.

#include <string>
#include <string_view>

namespace velmora::common {

// `path` (the file system's bytes) as one line of readable text: well-formed UTF-8 stays as it
// is; control characters become C escapes ("\n", "\t", "\x1b", "\u0085" and the
// marks that reverse the text's direction as "\u202e"), bytes that are not UTF-8 become
// "\xHH", and a backslash becomes "\\", so no name can move the cursor, colour the
// terminal, break a line or pass for another name. Only for showing: never open the result.
std::string Printable(std::string_view path);

}  // namespace velmora::common
