#pragma once

// The plan of a folder source: the window's folder walk, recording each file's target name.

#include <string>
#include <vector>

#include "cli/job_options.h"
#include "cli/parallel_job.h"
#include "common/fso.h"
#include "frontend/core/new_folders.h"

namespace velmora::cli {

// Plans a folder SOURCE with the window's folder walk: the tree below `srcRoot` is mirrored
// under `dstRoot`, and every file gets its target name, chosen as a sequential walk chooses it.
// Nothing is made: the folders to make (empty ones too) are appended to `newFolders`, parents
// first, and the files to `files`. Linked folders are not entered; `onlyJmw` leaves out files
// whose names do not end in ".jmw" (in any case). Folders that cannot be listed are left out
// and described in `warnings`. Throws `common::Error` when the source cannot be listed. File
// sizes (one more stat per file) are read only `withSizes`; otherwise they are left 0.
void PlanFolder(const common::Fso& fso, const std::string& srcRoot, const std::string& dstRoot,
                Direction direction, bool onlyJmw, bool withSizes, std::vector<PlannedFile>& files,
                std::vector<frontend::FSmdcl::NewFolder>& newFolders,
                std::vector<std::string>& warnings);

}  // namespace velmora::cli
