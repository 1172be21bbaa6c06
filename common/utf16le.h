#pragma once

// Strings as UTF-16LE bytes, and the UTF-8 conversions around them.

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::common {

// A string turned into bytes: its UTF-16 code units, low byte first, no byte-order mark and
// no terminator. This is how passwords become key material and how Unicode files are stored.
std::vector<std::uint8_t> Utf16LeBytes(const std::u16string& text);

// The reverse: pairs of bytes, low byte first, become code units. An odd last byte is
// ignored (it holds no whole code unit).
std::u16string FromUtf16LeBytes(const std::uint8_t* bytes, std::size_t count);

// True when `utf8` is well-formed UTF-8 throughout: no stray or missing continuation bytes, no
// overlong forms, no encoded surrogates (ED A0 80 ...), nothing past U+10FFFF. Key material
// is checked with it, since two malformed texts would both read as U+FFFD and give one key.
bool IsValidUtf8(const std::string& utf8);

// UTF-8 text (command lines, terminals, file names) as UTF-16. Malformed sequences become
// U+FFFD, so no input is silently dropped.
std::u16string Utf8ToUtf16(const std::string& utf8);

// UTF-16 as UTF-8, for terminals and file names; a lone surrogate is written as is.
std::string Utf16ToUtf8(const std::u16string& text);

// A path's bytes as text that turns back into the same bytes, for windows that hold paths as
// text: well-formed UTF-8 is decoded, and every byte that is not part of it (a name written in
// another encoding) becomes the lone surrogate U+DC80 to U+DCFF, which no decoded text holds.
std::u16string BytesToPathText(const std::string& bytes);
// The reverse. Text typed by a user is plain UTF-16 and becomes its UTF-8.
std::string PathTextToBytes(const std::u16string& text);

}  // namespace velmora::common
