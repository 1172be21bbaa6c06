/*
 * Finds the per-user state folder under XDG_STATE_HOME or HOME and creates it with its parents,
 * throwing common::Error when neither variable helps or creation fails.
 */
#include "cli/state_folder.h"

#include <cstdlib>
#include <system_error>

#include "cli/output.h"
#include "common/error.h"

namespace velmora::cli {

std::filesystem::path StateFolder() {
    std::filesystem::path base;
    // Only an absolute value counts; an empty or relative XDG_STATE_HOME falls back to HOME.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::filesystem::path(home) / ".local" / "state";
    } else {
        throw common::Error(
            "Neither XDG_STATE_HOME nor HOME is set: no place for the noise state.");
    }
    const std::filesystem::path folder = base / "velmora";
    std::error_code ec;
    // A folder that already exists gives no error here.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        throw common::Error("Cannot create the state folder " + Shown(folder) + ": " +
                            common::SystemReason(ec.value()) + ".");
    }
    return folder;
}

}  // namespace velmora::cli
