#include "cli/file_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <system_error>

#include "cli/cli_errors.h"
#include "cli/folder_plan.h"
#include "cli/interrupt.h"
#include "cli/job_progress.h"
#include "cli/key_source.h"
#include "cli/output.h"
#include "cli/parallel_job.h"
#include "cli/publisher.h"
#include "common/durable.h"
#include "common/error.h"
#include "common/fso.h"
#include "common/paths.h"
#include "common/timer.h"
#include "engine/jmi.h"
#include "frontend/core/new_folders.h"
#include "frontend/core/target_names.h"

namespace velmora::cli {

namespace fs = std::filesystem;
namespace FSmdcl = frontend::FSmdcl;

namespace {

std::string Reason(int error) {
    return common::SystemReason(error);
}

// The folders a job made, in the order it made them. A job that does not run to its end takes
// away the ones it left empty; every one gets its final permission bits.
class MadeFolders {
  public:
    ~MadeFolders() {
        if (!finished_) FSmdcl::RemoveEmptyFolders(list_);
        FSmdcl::GiveFinalModes(list_);
    }
    // Makes `folder` unless this job made it already (two sources may mirror into one folder).
    void Make(const FSmdcl::NewFolder& folder) {
        if (!paths_.insert(folder.path).second) return;
        FSmdcl::MakeNewFolder(folder);
        list_.push_back(folder);
    }
    void Finished() { finished_ = true; }
    const std::vector<FSmdcl::NewFolder>& List() const { return list_; }

  private:
    std::vector<FSmdcl::NewFolder> list_;
    std::set<std::string> paths_;
    bool finished_ = false;
};

// A missing output folder is made, with its parents; anything else in its place is an error.
void MakeOutputFolder(const std::string& folder, MadeFolders& made) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            throw common::Error("The output folder " + Shown(folder) + " is not a folder.");
        }
        return;
    }
    if (errno != ENOENT) {
        throw common::Error("Cannot use the output folder " + Shown(folder) + ": " + Reason(errno) +
                            ".");
    }
    // Each missing level is made as `mkdir -p` makes it, and is one of the job's new folders.
    std::vector<std::string> missing;
    for (fs::path level = fs::path(folder).lexically_normal(); !level.empty();
         level = level.parent_path()) {
        if (level.filename().empty()) level = level.parent_path();
        std::error_code ec;
        if (fs::exists(fs::symlink_status(level, ec)) || level == level.parent_path()) break;
        missing.push_back(common::WithSlash(level.string()));
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        try {
            made.Make({*it, 0777});
        } catch (const common::FileError& e) {
            throw common::Error("Cannot make the output folder " + Shown(folder) + ": " +
                                Reason(e.SystemCode()) + ".");
        }
    }
}

// A new file needs a folder it may write into; checked for every target folder before the
// first file is written, so a job does not stop half-way for a reason known from the start.
void CheckWritableFolder(const std::string& folder) {
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        const int error = errno;
        throw common::Error("Cannot write into the folder " + Shown(folder) + ": " + Reason(error) +
                            ".");
    }
}

// A source is a folder that can be listed, or a regular file (or a link to one) that can be
// opened for reading now.
bool CheckSource(const std::string& source) {
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            throw common::Error("The source " + Shown(source) + " does not exist.");
        }
        throw common::Error("Cannot read the source " + Shown(source) + ": " + Reason(error) + ".");
    }
    if (S_ISDIR(st.st_mode)) {
        if (::access(source.c_str(), R_OK | X_OK) != 0) {
            const int error = errno;
            throw common::Error("Cannot read the folder " + Shown(source) + ": " + Reason(error) +
                                ".");
        }
        return true;
    }
    if (!S_ISREG(st.st_mode)) {
        throw common::Error("The source " + Shown(source) + " is not a regular file.");
    }
    const int fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw common::Error("Cannot read the source " + Shown(source) + ": " + Reason(error) + ".");
    }
    ::close(fd);
    return false;
}

// Checks every source without touching anything; true for each source that is a folder.
std::vector<bool> CheckSources(const JobOptions& options) {
    std::vector<bool> isFolder;
    for (const std::string& source : options.sources) isFolder.push_back(CheckSource(source));
    return isFolder;
}

// The whole job's plan, made on one thread before any file is coded: every target folder and
// every target name are those a sequential run gives, whatever the number of workers. It runs
// once the sources are checked and the key is prepared, so a bad command line or key makes no
// folder; files given by name come first, in the order they were given, then the folders are
// walked. Only a missing output folder is made now (the walk plans into it); the tree's
// folders are made once every name is known to fit. Sizes are read only `withSizes` (for the
// progress bar): on a tree of many small files that stat is a good part of the plan, which no
// number of workers shortens.
struct Plan {
    std::vector<PlannedFile> files;
    std::vector<FSmdcl::NewFolder> newFolders;
    std::vector<std::string> warnings;
};

Plan PlanJob(const JobOptions& options, const std::vector<bool>& isFolder, Direction direction,
             bool withSizes, const common::Fso& fso, MadeFolders& made) {
    if (options.outputFolder) MakeOutputFolder(*options.outputFolder, made);

    Plan plan;
    std::set<std::string> folders;
    std::set<std::string> reserved;  // names chosen for files given by name
    for (std::size_t i = 0; i < options.sources.size(); ++i) {
        const fs::path path(options.sources[i]);
        if (isFolder[i]) continue;
        fs::path folder =
            options.outputFolder ? fs::path(*options.outputFolder) : path.parent_path();
        if (folder.empty()) folder = ".";
        // Appending an empty name leaves exactly one "/" at the end.
        const std::string target = (folder / "").string();
        const std::string name = path.filename().string();
        if (folders.insert(target).second) CheckWritableFolder(target);
        std::string chosen = FSmdcl::TargetName(direction, fso, target, name, reserved);
        reserved.insert(chosen);
        plan.files.push_back({path, std::move(chosen), withSizes ? FileSizeOrZero(path) : 0});
    }
    for (std::size_t i = 0; i < options.sources.size(); ++i) {
        if (!isFolder[i]) continue;
        const std::string root = common::WithSlash(options.sources[i]);
        const std::string target =
            options.outputFolder ? common::WithSlash(*options.outputFolder) : root;
        CheckWritableFolder(target);
        PlanFolder(fso, root, target, direction, options.onlyJmw, withSizes, plan.files,
                   plan.newFolders, plan.warnings);
    }
    return plan;
}

// The longest name the file system under `folder` takes (NAME_MAX where it cannot say).
std::size_t NameMax(const std::string& folder) {
    const long max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? static_cast<std::size_t>(max) : NAME_MAX;
}

// Whether `path` fits a file system whose names take at most `nameMax` bytes: its last name
// does, and so does the whole path, and the temporary name a new file is first made under in
// the same folder (".velmora-unfinished-" and 12 characters).
bool Fits(std::string_view path, std::size_t nameMax) {
    constexpr std::size_t kTemporaryName = 32;
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    const std::size_t folder = slash == std::string_view::npos ? 0 : slash + 1;
    return path.size() - folder <= nameMax && path.size() < PATH_MAX &&
           folder + kTemporaryName < PATH_MAX;
}

// Every new name of the plan that the file system cannot hold. Known from the plan alone, so
// the job stops before it makes anything.
std::vector<std::string> NamesThatCannotBeMade(const Plan& plan) {
    std::set<std::string> isNew;
    for (const FSmdcl::NewFolder& folder : plan.newFolders) isNew.insert(folder.path);
    // A name's limit is that of the file system it will be on: the nearest folder up its path
    // that exists, which for a new folder is the folder its walk started from.
    std::map<std::string, std::size_t> limits;
    const auto nameMax = [&](std::string folder) {
        while (isNew.count(folder) != 0) folder = common::ParentFolder(folder);
        auto found = limits.find(folder);
        if (found == limits.end()) found = limits.emplace(folder, NameMax(folder)).first;
        return found->second;
    };
    std::vector<std::string> bad;
    for (const FSmdcl::NewFolder& folder : plan.newFolders) {
        if (!Fits(folder.path, nameMax(common::ParentFolder(folder.path))))
            bad.push_back(folder.path);
    }
    for (const PlannedFile& file : plan.files) {
        if (!Fits(file.target, nameMax(file.Folder()))) bad.push_back(file.target);
    }
    return bad;
}

[[noreturn]] void RefuseNames(const std::vector<std::string>& bad) {
    constexpr std::size_t kListed = 20;
    std::string message = "Nothing was written: " + std::to_string(bad.size()) +
                          (bad.size() == 1 ? " new name is" : " new names are") +
                          " longer than the file system allows:";
    for (std::size_t i = 0; i < bad.size() && i < kListed; ++i) message += "\n  " + Shown(bad[i]);
    if (bad.size() > kListed) {
        message += "\n  and " + std::to_string(bad.size() - kListed) + " more.";
    }
    throw common::Error(message);
}

// The planned name first. A name taken meanwhile (by a folder, a dangling link, another run a
// moment ago) moves on to the next number the window program would give, past every name of
// the plan, so two files of one job never meet.
engine::TargetChoice TargetFor(const common::Fso& fso, const PlannedFile& file, Direction direction,
                               const PlannedNames& planned, std::atomic<int>& removed) {
    return {[&fso, &file, &planned, direction](const std::set<std::string>& taken) {
                if (taken.empty()) return fs::path(file.target);
                return fs::path(FSmdcl::TargetName(direction, fso, file.Folder(), file.Name(),
                                                   planned.With(taken)));
            },
            engine::OnCancel::kRemovePartial,
            [&removed] { ++removed; },
            {}};
}

// The noise generator's seed: the system's random source and the timer.
std::vector<double> SeedSamples(float now) {
    std::random_device random;
    std::vector<double> samples(20);
    samples[0] = now;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        samples[i] = (static_cast<double>(random()) * 4294967296.0 + random()) / 2e14;
    }
    return samples;
}

JobReport RunPlannedJob(const JobOptions& options, Direction direction, const JobEnvironment& env,
                        std::atomic<int>& removed) {
    ValidateOptions(options);
    const bool encrypt = direction == Direction::kEncrypt;
    const std::vector<bool> isFolder = CheckSources(options);

    // The key is prepared once, and warmed up once, for every worker.
    engine::Jmi jmi(env.timer, env.stateFolder);
    PrepareKey(jmi, options, direction, env.passwordInput);
    if (Interrupted()) throw Cancelled(InterruptSignal(), 0);
    jmi.ResetEngine();

    const common::Fso fso;
    MadeFolders made;
    const Plan plan = PlanJob(options, isFolder, direction, env.drawProgress, fso, made);
    if (const std::vector<std::string> bad = NamesThatCannotBeMade(plan); !bad.empty()) {
        RefuseNames(bad);
    }
    for (const FSmdcl::NewFolder& folder : plan.newFolders) made.Make(folder);
    const std::vector<PlannedFile>& files = plan.files;
    // Folders that cannot be listed are left out, as the window leaves them out; here the
    // user is told which.
    for (const std::string& warning : plan.warnings) Say(env.warnings, "left out: " + warning);
    const PlannedNames planned(files);
    std::int64_t totalBytes = 0;
    for (const PlannedFile& file : files) totalBytes += file.size;

    JobReport report;
    report.workers = WorkerCount(options.jobs, files.size(),
                                 env.memoryForWorkers > 0 ? env.memoryForWorkers : WorkerMemory());
    if (report.workers <
        std::min<std::size_t>(static_cast<std::size_t>(options.jobs), files.size())) {
        Say(env.warnings, "--jobs lowered from " + std::to_string(options.jobs) + " to " +
                              std::to_string(report.workers) + ": each worker needs about " +
                              std::to_string(kWorkerBytes >> 20) +
                              " MiB, and this machine can spare memory for " +
                              std::to_string(report.workers) + ".");
    }

    const float now = env.timer ? env.timer() : common::Timer();
    if (encrypt) {
        jmi.EngineStartup();
        jmi.SeedTimeTable(SeedSamples(now));
    }
    // Every further worker reads that key in place and has a noise generator of its own,
    // started from the loaded state and seeded apart from the others.
    std::vector<std::unique_ptr<engine::Jmi>> extra;
    std::vector<engine::Jmi*> engines{&jmi};
    for (std::size_t i = 1; i < report.workers; ++i) {
        auto worker = std::make_unique<engine::Jmi>(env.timer, env.stateFolder);
        worker->ShareKey(jmi);
        if (encrypt) {
            worker->ChaosCoeffs = jmi.ChaosCoeffs;
            worker->SeedTimeTable(SeedSamples(now));
            worker->InitNoiseGenerator();
        }
        engines.push_back(worker.get());
        extra.push_back(std::move(worker));
    }

    // The noise state is saved once, after the job, finished or not.
    struct SaveState {
        engine::Jmi& jmi;
        bool active;
        ~SaveState() {
            if (!active) return;
            try {
                jmi.SaveChaosState();
            } catch (const std::exception&) {
                // Losing one evolution of the noise state weakens nothing already written.
            }
        }
    } saveState{jmi, encrypt};

    JobProgress progress(env.progressOut, env.drawProgress, totalBytes,
                         static_cast<std::int64_t>(files.size()));
    std::mutex grownMutex;
    // Workers hand their finished files over and go on with the next while the publisher
    // waits for the disk; only a published file is reported.
    Publisher publisher([&](const PlannedFile& file, const fs::path& written) {
        report.written.push_back(written);
        if (env.report != nullptr) progress.Print(env.report, ReportLine(file.source, written));
    });
    bool finished = false;
    try {
        finished = RunOnWorkers(
            files, engines,
            [&](engine::Jmi& engine, const PlannedFile& file, engine::JobContext& job) {
                engine::TargetChoice target = TargetFor(fso, file, direction, planned, removed);
                target.HandOver = [&publisher, &file,
                                   namer = target.Namer](engine::TargetFile&& complete) {
                    publisher.Add(file, std::move(complete), namer);
                    return fs::path(file.target);
                };
                const fs::path written = encrypt ? engine.EncryptFile(file.source, target, job)
                                                 : engine.DecryptFile(file.source, target, job);
                if (!written.empty() && engine.GrownSourceLength >= 0) {
                    {
                        const std::lock_guard lock(grownMutex);
                        report.grown.push_back(file.source);
                    }
                    if (env.warnings != nullptr) {
                        progress.Print(
                            env.warnings,
                            OwnLine(Shown(file.source) +
                                    " changed while it was read: only its first " +
                                    std::to_string(engine.GrownSourceLength) + " bytes were " +
                                    (encrypt ? "encrypted" : "decrypted") + "."));
                    }
                }
                return written;
            },
            {}, progress, [&] { return Interrupted() || publisher.Failed(); });
    } catch (...) {
        publisher.Finish();  // the files finished before the error stay
        throw;
    }
    publisher.Finish();
    publisher.ThrowIfFailed();
    if (!finished) throw Cancelled(InterruptSignal(), removed.load());
    made.Finished();

    // "Done" means on disk: every folder that got a new name is synced once.
    common::WrittenFolders written;
    for (const FSmdcl::NewFolder& folder : made.List()) written.Add(folder.path);
    for (const fs::path& file : report.written) written.Add(file.string());
    written.SyncAll();
    return report;
}

}  // namespace

void ValidateOptions(const JobOptions& options) {
    const int keySources = (options.passwordStdin ? 1 : 0) + (options.passwordFile ? 1 : 0) +
                           (options.lockFile ? 1 : 0);
    if (keySources > 1) {
        throw UsageError("Give one key source: --password-stdin, --password-file or --lock-file.");
    }
    if (options.jobs < 1 || options.jobs > kMaxJobs) {
        throw UsageError("--jobs takes 1 to " + std::to_string(kMaxJobs) + " workers.");
    }
}

JobReport RunFileJob(const JobOptions& options, Direction direction, const JobEnvironment& env) {
    std::atomic<int> removed{0};
    try {
        return RunPlannedJob(options, direction, env, removed);
    } catch (const common::Error&) {
        // A signal makes a blocked read or a write fail (EINTR, EFBIG after SIGXFSZ): the job
        // was stopped, and ends as a stop does.
        if (Interrupted()) throw Cancelled(InterruptSignal(), removed.load());
        throw;
    }
}

std::int64_t WorkerMemory() {
    std::int64_t available = -1;
    if (std::FILE* info = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        long long kib = 0;
        while (std::fgets(line, sizeof line, info) != nullptr) {
            if (std::sscanf(line, "MemAvailable: %lld kB", &kib) == 1) available = kib * 1024;
        }
        std::fclose(info);
    }
    // A control group's limit binds before the machine's memory runs out.
    const auto readNumber = [](const char* path) -> std::int64_t {
        std::FILE* file = std::fopen(path, "r");
        if (file == nullptr) return -1;
        long long value = -1;
        if (std::fscanf(file, "%lld", &value) != 1) value = -1;
        std::fclose(file);
        return value;
    };
    const std::int64_t limit = readNumber("/sys/fs/cgroup/memory.max");
    const std::int64_t used = readNumber("/sys/fs/cgroup/memory.current");
    if (limit > 0 && used >= 0) {
        const std::int64_t headroom = std::max<std::int64_t>(0, limit - used);
        available = available < 0 ? headroom : std::min(available, headroom);
    }
    // Unknown: no guard beyond the number asked for.
    if (available < 0) return std::numeric_limits<std::int64_t>::max();
    return available / 2;
}

std::size_t WorkerCount(int jobs, std::size_t files, std::int64_t memory) {
    const auto byMemory =
        static_cast<std::size_t>(std::max<std::int64_t>(1, memory / kWorkerBytes));
    const std::size_t asked = static_cast<std::size_t>(std::max(1, jobs));
    return std::max<std::size_t>(1, std::min({asked, files, byMemory}));
}

}  // namespace velmora::cli
