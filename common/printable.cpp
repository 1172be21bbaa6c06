#include "common/printable.h"

#include <cstdio>

#include "common/utf16le.h"

namespace velmora::common {

namespace {

void AppendEscape(std::string& out, const char* form, unsigned value) {
    char text[12];
    std::snprintf(text, sizeof text, form, value);
    out += text;
}

// Characters a terminal obeys instead of showing: C1 controls, and the marks that reverse the
// order of what follows them, so "gpj.exe" could read as "exe.jpg".
bool Invisible(char16_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// The escape that stands for `c`, or an empty string when it is shown as it is.
std::string Escape(char16_t c) {
    switch (c) {
        case u'\\':
            return "\\\\";
        case u'\n':
            return "\\n";
        case u'\t':
            return "\\t";
        case u'\r':
            return "\\r";
        default:
            break;
    }
    std::string escape;
    // The path-keeping decoder marks each byte that is not UTF-8 as a lone surrogate
    // U+DC80..U+DCFF, which no decoded text holds.
    if (c >= 0xDC80 && c <= 0xDCFF) AppendEscape(escape, "\\x%02x", c - 0xDC00u);
    if (c < 0x20 || c == 0x7F) AppendEscape(escape, "\\x%02x", c);
    if (Invisible(c)) AppendEscape(escape, "\\u%04x", c);
    return escape;
}

}  // namespace

std::string Printable(std::string_view path) {
    const std::u16string text = BytesToPathText(std::string(path));
    std::string out;
    out.reserve(path.size());
    std::u16string run;
    for (const char16_t c : text) {
        const std::string escape = Escape(c);
        if (escape.empty()) {
            run += c;
            continue;
        }
        out += Utf16ToUtf8(run);
        run.clear();
        out += escape;
    }
    out += Utf16ToUtf8(run);
    return out;
}

}  // namespace velmora::common
