#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/core/direction.h"

namespace velmora::cli {

using frontend::Direction;

constexpr int kMaxJobs = 1024;

// What an encrypt or decrypt command was asked to do.
struct JobOptions {
    std::vector<std::string> sources;
    std::optional<std::string> outputFolder;  // default: each source's own folder
    bool passwordStdin = false;
    std::optional<std::string> passwordFile;
    std::optional<std::string> lockFile;
    bool quiet = false;
    int jobs = 1;  // files coded at a time, 1 to kMaxJobs; the command line's default is every core
    bool onlyJmw = false;  // a decrypting walk leaves out files not ending in ".jmw"
};

}  // namespace velmora::cli
