#include "frontend/main_job.h"

#include <cstdio>

#include "common/binary_file.h"
#include "common/durable.h"
#include "common/timer.h"
#include "frontend/core/folder_walk.h"
#include "frontend/core/key_file.h"
#include "frontend/core/target_names.h"
#include "frontend/job_errors.h"
#include "frontend/progress_error.h"
#include "frontend/texts.h"

namespace velmora::frontend {

namespace {

std::vector<double> Samples(const std::array<double, 21>& Timb) {
    return std::vector<double>(Timb.begin() + 1, Timb.end());
}

// One file of a single-file job or of a walk, with the failure put into the window's words
// from the cause the engine carries.
void CodeFile(engine::Jmi& jmi, Direction direction, const std::string& source,
              const std::string& target, engine::JobContext& job) {
    CheckSourceFile(source);
    try {
        if (direction == Direction::kEncrypt) {
            jmi.EncryptFile(source, target, job);
        } else {
            jmi.DecryptFile(source, target, job);
        }
    } catch (const common::FileError& e) {
        throw JobError(texts::FileFailure(e, source));
    }
}

void RunFolder(Direction direction, MainState& s, const JobInput& input, JobServices& services,
               JobWindow& window) {
    CheckSourceFolder(s.Yw);
    CheckTargetFolder(s.Amb);
    window.Fyc();
    s.Afl = FSmdcl::JobSize(services.fso, s.Yw);
    if (direction == Direction::kEncrypt) services.jmi.SeedTimeTable(Samples(input.Timb));
    engine::Jmi& jmi = services.jmi;
    FSmdcl::FolderWalk walk(services.fso, s,
                            [&jmi, &s](const FSmdcl::FilePair& file, Direction fileDirection) {
                                CodeFile(jmi, fileDirection, file.source, file.target, s);
                            });
    walk.SetFolderDirection(direction);
    try {
        walk.RunFolderJob(s.Yw, s.Amb);
    } catch (const common::FileError& e) {
        // The walk's own failures: a folder that cannot be listed or made.
        throw JobError(texts::FileFailure(e, {}));
    }
}

// The source and the target folder are checked before `Fyc` hides the main window (and, in a
// folder job, before the walk starts), not found failing inside the job: a job that cannot
// start then says so with the window in place and no progress window shown at all.
void RunOneFile(Direction direction, MainState& s, const JobInput& input, JobServices& services,
                JobWindow& window) {
    CheckSourceFile(s.Yw);
    CheckTargetFolder(s.Amb);
    s.Afl = common::FileLength(s.Yw);
    if (s.Afl > kProgressThreshold) window.Fyc();
    if (direction == Direction::kEncrypt) services.jmi.SeedTimeTable(Samples(input.Timb));
    const std::string target = FSmdcl::TargetName(direction, services.fso, s.Amb, s.Ywb, {});
    window.ShowTarget(target);
    CodeFile(services.jmi, direction, s.Yw, target, s);
    // The new name is made durable before the job says it is done.
    common::WrittenFolders written;
    written.Add(target);
    try {
        written.SyncAll();
    } catch (const common::FileError& e) {
        throw JobError(texts::FileFailure(e, s.Yw));
    }
}

// Brings the window back after a failure; a progress server that fails here too changes
// nothing about what the user is told.
void WindowBack(JobWindow& window) {
    try {
        window.Fxs();
    } catch (const std::exception&) {
    }
}

}  // namespace

void ReadKeyFile(const std::string& path, std::vector<std::uint8_t>& Amwb) {
    if (path.empty()) throw JobError(texts::NoKeyFileChosen());
    std::vector<std::uint8_t> bytes;
    try {
        // Opened without waiting: a pipe given as key file is refused at once, so the window
        // never hangs on a writer that does not come.
        bytes = ReadKeyMaterial(path, Pipes::kRefuse);
    } catch (const common::FileError& e) {
        throw JobError(texts::KeyFileUnreadable(path, texts::ReasonOf(e)));
    }
    if (bytes.empty()) throw JobError(texts::KeyFileEmpty(path));
    Amwb = std::move(bytes);
}

std::string ElapsedText(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(seconds));
    return text;
}

JobOutcome RunJob(Direction direction, MainState& s, std::vector<std::uint8_t>& Amwb,
                  const JobInput& input, JobServices& services, JobWindow& window) {
    s.Tima = common::Timer();
    // The elapsed time comes from a clock that only goes forward: the timer starts again at
    // midnight, and a job across it would show a negative time.
    const double started = common::SteadySeconds();
    if (s.Ab == 0 || s.Ac == 0) return JobOutcome::kNotStarted;
    // Decryption never compares: a wrong key only gives a wrong file, which the user sees.
    if (direction == Direction::kEncrypt && s.Fmaqra == 1 && input.confirmationShown &&
        input.confirmation != input.password) {
        window.Notice(texts::kPasswordMismatch);
        window.ClearPasswords();
        return JobOutcome::kMismatch;
    }
    std::string failure;
    try {
        if (s.Cmwa == 1 || s.Cmwb == 1) {
            ReadKeyFile(s.Amw, Amwb);
            services.jmi.SetKeyFromBytes(Amwb, EngineDirection(direction));
        } else {
            services.jmi.SetKeyFromPassword(input.password, EngineDirection(direction));
        }
        s.ProcessedTotal = 0;
        if (s.A == 1) {
            RunFolder(direction, s, input, services, window);
        } else {
            RunOneFile(direction, s, input, services, window);
        }
        s.Tima = static_cast<float>(common::SteadySeconds() - started);
        if (direction == Direction::kEncrypt) {
            try {
                services.jmi.SaveChaosState();
            } catch (const common::FileError& e) {
                failure = texts::ChaosStateUnwritable(services.jmi.ChaosStatePath().string(),
                                                      texts::ReasonOf(e));
            }
        }
        window.ShowElapsed(s.Tima);
        window.Fxs();
        if (!failure.empty()) window.Notice(failure);
        return JobOutcome::kFinished;
    } catch (const ProgressServerError& e) {
        failure = texts::ProgressServerFailed(e.what());
    } catch (const JobError& e) {
        failure = e.what();
    } catch (const common::FileError& e) {
        failure = texts::FileFailure(e, s.Yw);
    } catch (const std::exception&) {
        failure = texts::JobFailed(s.Yw);
    }
    WindowBack(window);
    window.Notice(failure);
    return JobOutcome::kFailed;
}

}  // namespace velmora::frontend
