#include "frontend/core/folder_walk.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "common/binary_file.h"
#include "common/error.h"
#include "common/paths.h"
#include "engine/target_file.h"
#include "frontend/core/target_names.h"

namespace velmora::frontend::FSmdcl {

namespace {

using common::WithSlash;

// The folder list starts with room for 2001 entries and grows by 1000, so a large tree is
// listed with few reallocations.
constexpr std::int32_t kFirstFolderCap = 2000;
constexpr std::int32_t kFolderCapStep = 1000;

// The temporary files of targets being written, by this run or by another one on the same tree:
// never a source, or a second run would code a first run's half-written file.
bool IsUnfinishedTarget(const std::string& name) {
    return name.rfind(engine::TargetFile::kTemporaryPrefix, 0) == 0;
}

}  // namespace

std::int64_t JobSize(const common::Fso& fso, const std::string& path) {
    try {
        if (path.empty()) return 0;
        if (fso.fileexists(path)) return common::FileLength(path);
        if (!fso.folderexists(path)) return 0;
        if (fso.VolumeOf(path) == WithSlash(fso.GetAbsolutePathName(path))) {
            return std::max<std::int64_t>(1, fso.UsedSpace(path));
        }
        return fso.FolderSize(path);
    } catch (const std::exception&) {
        // The total only scales the progress bar; without one the bar stands at 100.
        return 0;
    }
}

FolderWalk::FolderWalk(const common::Fso& fso, engine::Jmi& engine, engine::JobContext& job)
    : FolderWalk(fso, job, [&engine, &job](const FilePair& file, Direction direction) {
          if (direction == Direction::kDecrypt) {
              engine.DecryptFile(file.source, file.target, job);
          } else {
              engine.EncryptFile(file.source, file.target, job);
          }
      }) {}

FolderWalk::FolderWalk(const common::Fso& fso, engine::JobContext& job, FileStep step)
    : fso_(fso), job_(job), step_(std::move(step)) {}

void FolderWalk::SetFolderDirection(Direction direction) {
    FolderDecrypt = direction;
}

bool FolderWalk::RunFolderJob(const std::string& srcRoot, const std::string& dstRoot) {
    if (srcRoot.empty()) throw common::Error("No source folder has been chosen.");
    if (dstRoot.empty()) throw common::Error("No target folder has been chosen.");
    const std::string src = WithSlash(srcRoot);
    const std::string dst = WithSlash(dstRoot);
    if (!fso_.folderexists(src))
        throw common::Error("The source folder " + src + " does not exist.");
    if (!fso_.folderexists(dst))
        throw common::Error("The target folder " + dst + " does not exist.");

    newFolders_.clear();
    written_ = {};
    // A target inside the source is the job's own output: never walked as a source.
    struct stat st {};
    targetRoot_ = ::stat(dst.c_str(), &st) == 0 ? std::optional<FolderId>({st.st_dev, st.st_ino})
                                                : std::nullopt;
    const std::size_t n = src.size();
    const std::int32_t count = ListFolders(src);
    // An unlistable subfolder is left out quietly; an unlistable source is a failed job.
    if (IsSkipped(src)) throw common::Error(skipped_.front().message);

    bool completed = true;
    try {
        for (std::int32_t i = 0; i <= count && completed; ++i) {
            const std::string folder = FolderList[static_cast<std::size_t>(i)];
            const std::string target = i == 0 ? dst : dst + folder.substr(n);
            // The list puts every folder after its parent, so one level is created at a time.
            const bool newTarget = i > 0 && MakeTargetFolder(folder, target);
            completed = ProcessFolderFiles(folder, target, newTarget) && GoOn();
        }
    } catch (...) {
        // A failed job leaves none of the folders it made and left empty.
        if (makeFolders_) {
            RemoveEmptyFolders(newFolders_);
            GiveFinalModes(newFolders_);
        }
        throw;
    }
    if (!makeFolders_) return completed;
    GiveFinalModes(newFolders_);
    if (completed) written_.SyncAll();
    return completed;
}

std::int32_t FolderWalk::ListFolders(const std::string& root) {
    FolderList.clear();
    FolderCap = kFirstFolderCap;
    FolderList.reserve(static_cast<std::size_t>(FolderCap) + 1);
    FolderCount = 0;
    skipped_.clear();
    FolderList.push_back(WithSlash(root));

    AddSubfolders(FolderList[0]);
    // Each pass visits the entries the previous one added, last added first; so every depth
    // is complete before the next begins.
    std::int32_t first = 1;
    std::int32_t last = FolderCount;
    while (last >= first) {
        const std::int32_t before = FolderCount;
        for (std::int32_t i = last; i >= first; --i) {
            AddSubfolders(FolderList[static_cast<std::size_t>(i)]);
        }
        first = before + 1;
        last = FolderCount;
    }
    return FolderCount;
}

void FolderWalk::AddSubfolders(const std::string& folderName) {
    // A copy: `folderName` may be an entry of the list, which moves when the list grows.
    const std::string folder = folderName;
    std::vector<std::string> names;
    try {
        names = fso_.SubFolders(folder);
    } catch (const common::Error& e) {
        skipped_.push_back({folder, e.what()});
        return;
    }
    for (const std::string& name : names) {
        const std::string path = folder + name + "/";
        // Linked folders are not entered: a link could lead back up the tree or double it at
        // every level. A link to a file is listed as that file.
        struct stat st {};
        if (::lstat((folder + name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        if (targetRoot_ && st.st_dev == targetRoot_->device && st.st_ino == targetRoot_->inode) {
            continue;
        }
        std::int32_t next = 0;
        if (__builtin_add_overflow(FolderCount, 1, &next)) {
            throw common::Error("Too many folders below " + FolderList[0] + ".");
        }
        FolderCount = next;
        if (FolderCount > FolderCap) {
            FolderCap += kFolderCapStep;
            FolderList.reserve(static_cast<std::size_t>(FolderCap) + 1);
        }
        FolderList.push_back(path);
    }
}

std::vector<FilePair> FolderWalk::PlanFolderFiles(const std::string& folder,
                                                  const std::string& dstFolder,
                                                  bool newTarget) const {
    std::vector<FilePair> plan;
    std::set<std::string> reserved;
    for (const std::string& name : fso_.Files(folder)) {
        if (IsUnfinishedTarget(name) || (keep_ && !keep_(name))) continue;
        std::string target = TargetName(FolderDecrypt, fso_, dstFolder, name, reserved, newTarget);
        reserved.insert(target);
        plan.push_back({folder + name, std::move(target)});
    }
    return plan;
}

bool FolderWalk::MakeTargetFolder(const std::string& srcFolder, const std::string& dstFolder) {
    if (fso_.folderexists(dstFolder)) return false;
    const NewFolder folder{dstFolder, FolderMode(srcFolder)};
    if (makeFolders_) MakeNewFolder(folder);
    newFolders_.push_back(folder);
    if (makeFolders_) written_.Add(dstFolder);
    return true;
}

bool FolderWalk::ProcessFolderFiles(const std::string& folder, const std::string& dstFolder,
                                    bool newTarget) {
    if (IsSkipped(folder)) return true;
    for (const FilePair& file : PlanFolderFiles(folder, dstFolder, newTarget)) {
        step_(file, FolderDecrypt);
        if (makeFolders_) written_.Add(file.target);  // a planner syncs what it writes itself
        if (!GoOn()) return false;
    }
    return true;
}

bool FolderWalk::GoOn() {
    return job_.Aclss == nullptr || job_.Aclss->CFhz() != 0;
}

bool FolderWalk::IsSkipped(const std::string& folder) const {
    return std::any_of(skipped_.begin(), skipped_.end(),
                       [&](const SkippedFolder& s) { return s.folder == folder; });
}

}  // namespace velmora::frontend::FSmdcl
