#pragma once

#include <string>

// Small rules for paths as the programs hold them: UTF-8 or raw file-system bytes in a
// std::string, "/" as the separator.
namespace velmora::common {

// `folder` with one "/" at its end: a folder that ends in "/" already, or an empty one (no
// folder chosen), is returned as it is.
std::string WithSlash(const std::string& folder);

}  // namespace velmora::common
