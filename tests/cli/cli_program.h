// velmora-cli started as a program by the tests: arguments, standard input, what it prints and
// how it ends.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace velmora::cli {

class CliProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;

    struct Child {
        pid_t pid = -1;
        int input = -1;             // the write end of the child's standard input
        std::filesystem::path out;  // what it printed, one file per child
        std::filesystem::path err;
    };
    struct StartOptions {
        rlim_t fileLimit = 0;             // > 0: a file-size limit
        std::string standardOutput = "";  // a path for standard output; empty: a file of ours
        bool terminal = false;            // standard input, output and error on a new terminal
        std::string workingFolder = "";   // where it starts; empty: the test's own
    };

    // Starts velmora-cli with `args`, with only XDG_STATE_HOME (a folder of the test's) in its
    // environment; its standard input is a pipe that holds `input`, left open so that a read
    // can wait on it. What it prints goes to files that Out() and Err() read. With `terminal`
    // the child gets a new session whose terminal is a pseudo-terminal; `input` is then typed
    // on it, and Out() reads everything the terminal showed.
    Child Start(const std::vector<std::string>& args, const std::string& input,
                const StartOptions& options);
    Child Start(const std::vector<std::string>& args, const std::string& input) {
        return Start(args, input, StartOptions{});
    }
    // Runs to the end: the exit status, or 1000 + the signal that killed the process.
    int Run(const std::vector<std::string>& args, const std::string& input = "") {
        return Finish(Start(args, input));
    }
    // The exit status, or 1000 + the signal that killed the process.
    int Finish(const Child& child);

    // What the last child started printed (with a terminal: what the terminal showed).
    std::string Out() const;
    std::string Err() const;
    static std::string Out(const Child& child);
    static std::string Err(const Child& child);

    // Waits until a temporary target below `folder` holds over 1 MB, or the child has ended
    // (false then).
    bool WaitForData(const Child& child, const std::filesystem::path& folder) const;
    // Waits until a folder the child makes exists.
    static bool WaitForFolder(const std::filesystem::path& folder);
    // Waits until the child catches SIGINT and sleeps: it then waits in a read.
    static bool WaitUntilBlocked(const Child& child);

    std::vector<std::string> FilesIn(const std::filesystem::path& folder) const;
    void WriteBig(const std::filesystem::path& path, int mebibytes = 50) const;

    test::TempFolder folder_{"velmora-cli-program"};
    const std::filesystem::path dir_ = folder_.Path("work");
    const std::filesystem::path state_ = folder_.Path("state");

  private:
    int terminal_ = -1;  // the controlling side of the child's pseudo-terminal
    std::string terminalSeen_;
    int started_ = 0;
    Child last_;
};

}  // namespace velmora::cli
