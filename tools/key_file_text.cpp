/*
 * Converts the key-file editor's comma-separated text into bytes and turns bytes into display
 * texts: numbered lines, rows of ten values, or UTF-16 code units. XMzs is ReadOutLines numbered
 * from 1.
 */
#include "tools/key_file_text.h"

#include <algorithm>

#include "common/numbers.h"
#include "tools/tool_numbers.h"

namespace velmora::tools {

namespace {

std::uint8_t ByteValue(const std::string& token) {
    std::int32_t v = ReadToolNumber(token);
    // Out-of-range values are clamped, not refused: -5 gives 0 and 300 gives 255.
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(v, 0, 255));
}

}  // namespace

std::vector<std::uint8_t> BianJi(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::string token;
    for (char c : text) {
        if (c == ',') {
            // Even an empty token between two commas becomes a value.
            bytes.push_back(ByteValue(token));
            token.clear();
        } else {
            token.push_back(c);
        }
    }
    // A trailing comma adds nothing more: "1,2," gives two bytes.
    if (!token.empty()) bytes.push_back(ByteValue(token));
    if (bytes.empty()) bytes.push_back(0);
    return bytes;
}

std::string XMzs(const std::vector<std::uint8_t>& bytes) {
    return ReadOutLines(bytes, 1);
}

std::string ReadOutLines(const std::vector<std::uint8_t>& bytes, std::int64_t start) {
    using velmora::common::WriteNumberInText;
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += WriteNumberInText(start + static_cast<std::int64_t>(i));
        out += WriteNumberInText(bytes[i]);
        out += "\r\n";
    }
    return out;
}

std::string NormalisedDisplay(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += velmora::common::WriteNumberInText(bytes[i]);
        out += ",";
        if ((i + 1) % 10 == 0) out += "\r\n";
    }
    return out;
}

std::u16string CodeUnitsFromBytes(const std::vector<std::uint8_t>& bytes) {
    std::u16string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Low byte first: the bytes 65, 0 give code unit 65.
        out.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return out;
}

}  // namespace velmora::tools
