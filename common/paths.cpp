#include "common/paths.h"

namespace velmora::common {

std::string WithSlash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace velmora::common
