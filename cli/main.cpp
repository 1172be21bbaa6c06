// velmora-cli: the suite's encryption engine for scripts and machines without a display.

#include <CLI/CLI.hpp>

#include "cli/cli_errors.h"
#include "cli/commands.h"
#include "cli/interrupt.h"

int main(int argc, char** argv) {
    using namespace velmora::cli;
    CLI::App app{"Encrypts and decrypts files in the .jmw format.", "velmora-cli"};
    app.set_version_flag("--version", "velmora-cli " VELMORA_VERSION);
    app.require_subcommand(1);
    JobOptions encryptOptions;
    JobOptions decryptOptions;
    CommandAction action;
    AddEncryptCommand(app, encryptOptions, action);
    AddDecryptCommand(app, decryptOptions, action);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help is printed by app.exit, whose returned status becomes the exit status.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return kExitUsage;
    }
    // Installed only after parsing, so a signal during parsing keeps its default action.
    InstallInterruptHandler();
    // When no subcommand set an action, the run counts as a usage error.
    return action.Run ? action.Run() : kExitUsage;
}
