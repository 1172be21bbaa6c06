/*
 * Converts UTF-16 strings to and from little-endian byte pairs, and between UTF-8 and UTF-16.
 * DecodeAt validates one UTF-8 sequence at a time. IsValidUtf8 walks a string with it, and Decode
 * passes each rejected byte through a callback: U+FFFD for plain text, or U+DC00 plus the byte for
 * path text. Utf16ToUtf8 and PathTextToBytes read code points through CodePointAt, which joins
 * surrogate pairs; PathTextToBytes turns the U+DC80 to U+DCFF units back into their raw bytes.
 */
#include "common/utf16le.h"

namespace velmora::common {

std::vector<std::uint8_t> Utf16LeBytes(const std::u16string& text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

std::u16string FromUtf16LeBytes(const std::uint8_t* bytes, std::size_t count) {
    std::u16string text;
    text.reserve(count / 2);
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        // The second byte of each pair is the high half, so bytes 3D D8 give the unit 0xD83D.
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return text;
}

namespace {

// Decodes the UTF-8 sequence at `i`: its length, or 0 when it is not a well-formed sequence
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, or a code point
// past U+10FFFF).
std::size_t DecodeAt(const std::string& utf8, std::size_t i, std::uint32_t& cp) {
    const std::size_t n = utf8.size();
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::size_t extra = 0;
    std::uint32_t min = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F, extra = 1, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F, extra = 2, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07, extra = 3, min = 0x10000;
    } else {
        return 0;
    }
    // The sequence's last byte sits at i + extra, so it must lie before n; with n = 2, i = 0 and a
    // three-byte lead, 2 >= 2 rejects the cut sequence.
    if (i + extra >= n) return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(utf8[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so the pair
    // counts as malformed.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return 1 + extra;
}

bool IsHighSurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf16(std::u16string& out, std::uint32_t cp) {
    if (cp >= 0x10000) {
        // The 20 bits left after the subtraction split into two halves of 10 bits; U+1F600 leaves
        // 0xF600, giving the units D83D and DE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// The code point at `i`: a surrogate pair is joined; a lone surrogate stands for itself.
std::uint32_t CodePointAt(const std::u16string& text, std::size_t& i) {
    const std::uint32_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        // The pre-increment moves the caller's index onto the low unit, so the caller's own ++i
        // then steps past the whole pair.
        return 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    return unit;
}

}  // namespace

bool IsValidUtf8(const std::string& utf8) {
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = DecodeAt(utf8, i, cp);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

namespace {

// Decodes UTF-8; every byte that is not part of a well-formed sequence becomes the unit
// `Unit(byte)` gives.
template <class BadByte>
std::u16string Decode(const std::string& utf8, BadByte unit) {
    std::u16string out;
    // Every well-formed sequence gives no more units than it has bytes, and a bad byte gives
    // exactly one, so the output never outgrows this reservation.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t cp = 0;
        const std::size_t length = DecodeAt(utf8, i, cp);
        if (length == 0) {
            // Only the one rejected byte is consumed, so decoding resumes at the next byte; E2 82
            // 41 gives two replacement units followed by 'A'.
            out.push_back(unit(static_cast<unsigned char>(utf8[i])));
            ++i;
            continue;
        }
        i += length;
        AppendUtf16(out, cp);
    }
    return out;
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& utf8) {
    return Decode(utf8, [](unsigned char) { return u'\uFFFD'; });
}

std::u16string BytesToPathText(const std::string& bytes) {
    // DecodeAt takes every byte below 0x80, so an odd byte is 0x80 to 0xFF.
    return Decode(bytes, [](unsigned char byte) { return static_cast<char16_t>(0xDC00 + byte); });
}

std::string PathTextToBytes(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t at = i;
        const std::uint32_t cp = CodePointAt(text, i);
        // i == at means the unit was not part of a pair, so only a lone U+DC80 to U+DCFF becomes a
        // raw byte (U+DCE9 gives 0xE9). A different lone surrogate goes through Utf16ToUtf8 and is
        // written as three bytes.
        if (i == at && cp >= 0xDC80 && cp <= 0xDCFF) {
            out += static_cast<char>(cp - 0xDC00);
        } else {
            // The substring holds one unit, or two when CodePointAt joined a pair.
            out += Utf16ToUtf8(text.substr(at, i - at + 1));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CodePointAt may advance i past a low surrogate, so the loop's ++i continues after the
        // whole pair.
        const std::uint32_t cp = CodePointAt(text, i);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Joined pairs reach at most U+10FFFF, so the lead byte ranges from F0 to F4.
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace velmora::common
