// What the encrypt and decrypt commands share: their options and how a job's outcome
// becomes a message and an exit status.

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "cli/cli_errors.h"
#include "cli/commands.h"
#include "cli/file_job.h"
#include "cli/interrupt.h"
#include "cli/output.h"
#include "cli/state_folder.h"
#include "common/error.h"

namespace velmora::cli {

namespace {

// The processors this process may run on.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
}

std::string StopMessage(int signal, int filesRemoved) {
    std::string message = std::string("Stopped by ") + SignalName(signal) + ".";
    if (filesRemoved == 1) message += " The unfinished file was removed.";
    if (filesRemoved > 1) {
        message += " The " + std::to_string(filesRemoved) + " unfinished files were removed.";
    }
    return message;
}

}  // namespace

void AddJobOptions(CLI::App& command, JobOptions& options) {
    command
        .add_option("SOURCE", options.sources,
                    "Files and folders to process. A folder's whole tree is mirrored into the "
                    "output folder; a link to a file is processed as that file, links to "
                    "folders are not followed")
        ->required();
    command.add_option("-o,--output", options.outputFolder,
                       "Folder for the new files, made when missing (default: each source's "
                       "folder; a folder's tree goes into the folder itself)");
    options.jobs = UsableCores();
    // The job checks the number of workers and that one key source is given (ValidateOptions),
    // so the command line and the in-process callers meet the same rule in the same words.
    command
        .add_option("-j,--jobs", options.jobs,
                    "Files processed at a time, 1 to 1024 (default: the number of usable cores)")
        ->capture_default_str();
    command.add_flag("--password-stdin", options.passwordStdin,
                     "Read the password as one line from standard input");
    command.add_option("--password-file", options.passwordFile,
                       "Use a password file's first 500000 bytes as the key");
    command.add_option("--lock-file", options.lockFile,
                       "Use a lock file's first 500000 bytes as the key");
    command.add_flag("-q,--quiet", options.quiet, "No progress bar and no report lines");
}

int RunJobCommand(const JobOptions& options, Direction direction) {
    JobEnvironment env;
    env.drawProgress = !options.quiet && isatty(fileno(stderr)) != 0;
    env.report = options.quiet ? nullptr : stdout;
    int status = kExitOk;
    try {
        env.stateFolder =
            direction == Direction::kEncrypt ? StateFolder() : std::filesystem::path();
        const JobReport report = RunFileJob(options, direction, env);
        // A source that grew is in its target only as long as it was: the job did not do all
        // it was asked, and a script must be able to tell.
        if (!report.grown.empty()) status = kExitFailure;
    } catch (const Cancelled& e) {
        const int signal = e.Signal() != 0 ? e.Signal() : SIGINT;
        std::fputc('\n', stderr);
        Say(stderr, StopMessage(signal, e.FilesRemoved()));
        return 128 + signal;
    } catch (const UsageError& e) {
        Say(stderr, e.what());
        return kExitUsage;
    } catch (const std::exception& e) {
        Say(stderr, e.what());
        return kExitFailure;
    }
    // Report lines that could not be written are lost to whoever reads them.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        Say(stderr, "Report lines could not be written to standard output.");
        return kExitFailure;
    }
    return status;
}

}  // namespace velmora::cli
