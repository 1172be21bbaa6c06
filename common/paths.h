#pragma once

#include <string>
#include <string_view>

// Small rules for paths as the programs hold them: UTF-8 or raw file-system bytes in a
// std::string, "/" as the separator.
namespace velmora::common {

// `folder` with one "/" at its end: a folder that ends in "/" already, or an empty one (no
// folder chosen), is returned as it is.
std::string WithSlash(const std::string& folder);

// The folder that holds `path`, ending in "/": "a/b/" for "a/b/c" and for "a/b/c/", "/" for
// "/c", and "./" for a bare name.
std::string ParentFolder(std::string_view path);

}  // namespace velmora::common
