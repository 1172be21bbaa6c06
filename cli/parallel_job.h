#pragma once

// The coding of a planned job on several workers, one engine each.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/job_progress.h"
#include "common/paths.h"
#include "engine/jmi.h"

namespace velmora::cli {

// One file of a job's plan, made before any file is coded. A plan may hold millions: what can
// be derived is not stored.
struct PlannedFile {
    std::filesystem::path source;
    std::string target;     // the target chosen by the plan
    std::int64_t size = 0;  // for the progress bar only: 0 when no bar is drawn

    // The target's folder, ending in "/", and the source's own name: what the next target
    // name is made from when the planned one is taken.
    std::string Folder() const { return common::ParentFolder(target); }
    std::string Name() const { return source.filename().string(); }
};

// The target names of a plan, which a file whose planned name was taken meanwhile numbers past.
// It views the plan's own strings, so the plan must outlive it and stay as it is.
class PlannedNames {
  public:
    explicit PlannedNames(const std::vector<PlannedFile>& plan) {
        names_.reserve(plan.size());
        for (const PlannedFile& file : plan) names_.push_back(file.target);
    }
    // The planned names and `taken`, as the target-name rules take them; made only for a name
    // found taken, which is rare.
    std::set<std::string> With(const std::set<std::string>& taken) const {
        std::set<std::string> all(names_.begin(), names_.end());
        all.insert(taken.begin(), taken.end());
        return all;
    }

  private:
    std::vector<std::string_view> names_;  // 16 bytes a name, where a set's node takes 64
};

// The size of `path` in bytes, 0 when it cannot be read (the file then fails when it is coded).
std::int64_t FileSizeOrZero(const std::filesystem::path& path);

// Codes one file with `engine`, reporting to `job`; returns the path the new file got, or an
// empty path when the job was stopped inside the file (its partial target is gone then).
// Throws `common::Error` when the file fails.
using CodeFile = std::function<std::filesystem::path(engine::Jmi& engine, const PlannedFile& file,
                                                     engine::JobContext& job)>;
// Told of every finished file, on the worker's thread, one call at a time; may be empty.
using FileFinished =
    std::function<void(const PlannedFile& file, const std::filesystem::path& written)>;

// Codes the files of `plan` with one worker per engine, each taking the next file of the plan
// as it becomes free. The workers report bytes and files to `progress`; `stop` is asked at
// every check the engine makes (every block and every 300000 bytes) and before every file.
// The first error stops every worker at its next check and is thrown once all have ended;
// unfinished targets are removed, finished files stay. Returns false when `stop` ended the
// job, true when every file was coded. One engine codes on the calling thread.
bool RunOnWorkers(const std::vector<PlannedFile>& plan, const std::vector<engine::Jmi*>& engines,
                  const CodeFile& code, const FileFinished& finished, JobProgress& progress,
                  const std::function<bool()>& stop);

}  // namespace velmora::cli
