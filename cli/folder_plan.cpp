/*
 * Builds the plan for one folder source without making anything. A folder walk runs with folder
 * making turned off, and its per-file callback records each source, its chosen target and, when
 * asked, its size. Afterwards the walk's skipped folders become warnings, and its folders to make
 * are appended to the caller's list.
 */
#include "cli/folder_plan.h"

#include "frontend/core/folder_walk.h"
#include "frontend/core/target_names.h"

namespace velmora::cli {

void PlanFolder(const common::Fso& fso, const std::string& srcRoot, const std::string& dstRoot,
                Direction direction, bool onlyJmw, bool withSizes, std::vector<PlannedFile>& files,
                std::vector<frontend::FSmdcl::NewFolder>& newFolders,
                std::vector<std::string>& warnings) {
    engine::JobContext noProgress;
    frontend::FSmdcl::FolderWalk walk(
        fso, noProgress, [&files, withSizes](const frontend::FSmdcl::FilePair& file, Direction) {
            files.push_back(
                {file.source, file.target, withSizes ? FileSizeOrZero(file.source) : 0});
        });
    // The filter applies only when decrypting; an encrypting walk takes every file whatever
    // `onlyJmw` says.
    if (direction == Direction::kDecrypt && onlyJmw) walk.KeepFiles(frontend::FSmdcl::EndsWithJmw);
    walk.SetFolderDirection(direction);
    walk.MakeFolders(false);
    walk.RunFolderJob(srcRoot, dstRoot);
    for (const auto& skipped : walk.SkippedFolders()) warnings.push_back(skipped.message);
    newFolders.insert(newFolders.end(), walk.NewFolders().begin(), walk.NewFolders().end());
}

}  // namespace velmora::cli
