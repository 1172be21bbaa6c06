/*
 * Adds a trailing slash to a folder path, or cuts a path back to its holding folder.
 */
#include "common/paths.h"

namespace velmora::common {

std::string WithSlash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string ParentFolder(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string("./")
                                           : std::string(path.substr(0, slash + 1));
}

}  // namespace velmora::common
