#pragma once

// Paths as the windows hold them: text that turns back into the file system's bytes.

#include <QString>
#include <string>

namespace velmora::common {

// A path's bytes as window text; bytes that are not UTF-8 survive as escapes (see
// BytesToPathText), so `PathBytes(PathText(b)) == b` for every path. Qt's own file functions
// would decode such a name lossily and open another file, so the windows never hand these texts
// to Qt's file classes: they turn them back into bytes first.
QString PathText(const std::string& bytes);
std::string PathBytes(const QString& text);

// The process's current directory as path text, without a final "/" (except the root).
QString CurrentFolderText();

}  // namespace velmora::common
