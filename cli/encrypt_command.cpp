/*
 * Adds the encrypt subcommand with the shared job options; choosing it sets action.Run to encrypt.
 */
#include "cli/commands.h"

namespace velmora::cli {

void AddEncryptCommand(CLI::App& app, JobOptions& options, CommandAction& action) {
    CLI::App* command = app.add_subcommand(
        "encrypt", "Encrypt files; each NAME becomes NAME.jmw (numbered in front when taken)");
    AddJobOptions(*command, options);
    // The job runs only when action.Run is called.
    command->callback(
        [&] { action.Run = [&] { return RunJobCommand(options, Direction::kEncrypt); }; });
}

}  // namespace velmora::cli
