#pragma once

// velmora-cli's file job: the sources checked, the whole job planned, the files coded by workers.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "cli/job_options.h"

namespace velmora::cli {

// Where a job gets what is not on its command line; tests replace every part.
struct JobEnvironment {
    std::filesystem::path stateFolder;  // holds the noise state "ZGDcsh.lib"
    std::FILE* passwordInput = stdin;   // for --password-stdin
    std::FILE* report = stdout;         // one "source -> target" line per finished file
    std::FILE* progressOut = stderr;    // the progress bar
    std::FILE* warnings = stderr;       // folders left out, sources that grew, fewer workers
    bool drawProgress = false;
    std::function<float()> timer;  // "the timer"; empty for the system clock
    // Bytes the workers' buffers may take; 0 asks the system (see WorkerMemory).
    std::int64_t memoryForWorkers = 0;
};

// What a job that ran to its end did.
struct JobReport {
    std::vector<std::filesystem::path> written;  // the new files, in the order they were done
    // Sources that grew while they were read: only the bytes they had at the start are in
    // their targets (the format records no length, so the start's length is the file's).
    std::vector<std::filesystem::path> grown;
    std::size_t workers = 0;  // workers that coded the files
};

// Throws `UsageError` for options no job can run with: more than one key source, a number of
// workers outside 1 to kMaxJobs.
void ValidateOptions(const JobOptions& options);

// Encrypts or decrypts every source into a new file named like the window program names it,
// never replacing an existing one. A source folder is walked like the window's folder job: its
// tree is mirrored under the output folder (by default the folder itself), linked folders are
// not entered, new folders take their source folder's permission bits. Every folder and every
// name are planned first, in walk order, and a name the file system cannot hold stops the job
// before anything is made. Then up to `jobs` workers code the files (never more than there are
// files, nor than the memory allows). Each new file is written under a temporary name, synced,
// and linked under its name; before the job returns, every folder that got new names is synced.
// Files given by name and key files are checked before the first file is touched. Throws
// `UsageError`, `common::Error` (a file failed; every unfinished target is removed, finished
// files stay, folders made and left empty go) or `Cancelled` (a signal; the same).
JobReport RunFileJob(const JobOptions& options, Direction direction, const JobEnvironment& env);

// Memory one worker's buffers take at most: two read-ahead blocks, the coder's output and
// the write-behind (about 22 MB, measured as the growth of the peak per added worker), with room.
constexpr std::int64_t kWorkerBytes = std::int64_t{28} << 20;

// The bytes the system can spare for the workers: half of what it reports available (the
// smaller of the machine's and the control group's headroom).
std::int64_t WorkerMemory();

// The number of workers for `jobs` asked, `files` to code and `memory` bytes to spare: never
// more than the files, at least one, and no more than the memory holds.
std::size_t WorkerCount(int jobs, std::size_t files, std::int64_t memory);

}  // namespace velmora::cli
