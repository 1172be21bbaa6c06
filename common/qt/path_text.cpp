/*
 * Converts between path bytes and Qt text with the reversible escaping from BytesToPathText and
 * PathTextToBytes.
 */
#include "common/qt/path_text.h"

#include <filesystem>
#include <system_error>

#include "common/utf16le.h"

namespace velmora::common {

QString PathText(const std::string& bytes) {
    return QString::fromStdU16String(BytesToPathText(bytes));
}

std::string PathBytes(const QString& text) {
    return PathTextToBytes(text.toStdU16String());
}

QString CurrentFolderText() {
    std::error_code ec;
    // When the current directory cannot be read, ec is set, current_path returns an empty path,
    // and the result is empty text.
    return PathText(std::filesystem::current_path(ec).string());
}

}  // namespace velmora::common
