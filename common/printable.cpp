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

}  // namespace

std::string Printable(std::string_view path) {
    // The path-keeping decoder marks each byte that is not UTF-8 as a lone surrogate
    // U+DC80..U+DCFF, which no decoded text holds.
    const std::u16string text = BytesToPathText(std::string(path));
    std::string out;
    out.reserve(path.size());
    std::u16string run;
    const auto flush = [&] {
        out += Utf16ToUtf8(run);
        run.clear();
    };
    for (const char16_t c : text) {
        if (c >= 0xDC80 && c <= 0xDCFF) {
            flush();
            AppendEscape(out, "\\x%02x", c - 0xDC00u);
        } else if (c == u'\\') {
            flush();
            out += "\\\\";
        } else if (c == u'\n') {
            flush();
            out += "\\n";
        } else if (c == u'\t') {
            flush();
            out += "\\t";
        } else if (c == u'\r') {
            flush();
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            flush();
            AppendEscape(out, "\\x%02x", c);
        } else if (Invisible(c)) {
            flush();
            AppendEscape(out, "\\u%04x", c);
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

}  // namespace velmora::common
