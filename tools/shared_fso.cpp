/*
 * Keeps the program's one file-system object and answers file-existence checks through it, so
 * CreateFso must run before WenJianCunZai is called.
 */
#include "tools/shared_fso.h"

#include <memory>

#include "common/error.h"
#include "common/fso.h"

namespace velmora::tools {

namespace {
std::unique_ptr<velmora::common::Fso> shared_fso;
}

void CreateFso() {
    // A second call replaces the earlier object.
    shared_fso = std::make_unique<velmora::common::Fso>();
}

std::int32_t WenJianCunZai(const std::string& path) {
    if (!shared_fso) throw velmora::common::Error("The file-system object has not been created.");
    return shared_fso->fileexists(path) ? 1 : 0;
}

}  // namespace velmora::tools
