#pragma once

// velmora-cli's commands: how each adds itself to the command line, and the job they share.

#include <CLI/CLI.hpp>

#include "cli/job_options.h"

namespace velmora::cli {

// Each command adds itself to the application; `Run` is set to the command's action.
struct CommandAction {
    std::function<int()> Run;
};

void AddJobOptions(CLI::App& command, JobOptions& options);
void AddEncryptCommand(CLI::App& app, JobOptions& options, CommandAction& action);
void AddDecryptCommand(CLI::App& app, JobOptions& options, CommandAction& action);

// Runs a file job from the command line: messages on standard error, the exit status back.
int RunJobCommand(const JobOptions& options, Direction direction);

}  // namespace velmora::cli
