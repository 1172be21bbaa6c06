#pragma once

// The tools' one file-system object and the file-existence test that uses it.

#include <cstdint>
#include <string>

namespace velmora::tools {

// Creates the program's shared file-system object; the launcher calls it once at load.
void CreateFso();
// 1 when `path` names an existing file (not a folder), else 0.
std::int32_t WenJianCunZai(const std::string& path);

}  // namespace velmora::tools
