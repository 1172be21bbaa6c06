#include "cli/folder_plan.h"

#include <system_error>

#include "frontend/core/folder_walk.h"
#include "frontend/core/target_names.h"

namespace velmora::cli {

std::vector<PlannedFile> PlanFolder(const common::Fso& fso, const std::string& srcRoot,
                                    const std::string& dstRoot, Direction direction, bool onlyJmw,
                                    bool withSizes, std::vector<std::string>& warnings) {
    std::vector<PlannedFile> plan;
    engine::JobContext noProgress;
    frontend::FSmdcl::FolderWalk walk(
        fso, noProgress, [&plan, withSizes](const frontend::FSmdcl::FilePair& file, Direction) {
            const std::size_t slash = file.target.rfind('/');
            const std::size_t nameAt = file.source.rfind('/') + 1;
            plan.push_back({file.source, file.target.substr(0, slash + 1),
                            file.source.substr(nameAt), file.target,
                            withSizes ? FileSizeOrZero(file.source) : 0});
        });
    if (direction == Direction::kDecrypt && onlyJmw) walk.KeepFiles(frontend::FSmdcl::EndsWithJmw);
    walk.SetFolderDirection(direction);
    walk.RunFolderJob(srcRoot, dstRoot);
    for (const auto& skipped : walk.SkippedFolders()) warnings.push_back(skipped.message);
    return plan;
}

}  // namespace velmora::cli
