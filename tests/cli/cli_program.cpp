/*
 * Runs velmora-cli as a child process for the tests and records how it ends. Start forks the
 * child, or forkpty's it onto a new pseudo-terminal, with a two-entry environment; the input goes
 * either through a pipe or is typed line by line once the child waits in a read. Finish then
 * closes the input and polls the child until it exits, draining whatever the terminal shows into
 * terminalSeen_, and turns the wait status into one number. Out and Err read back the per-child
 * files, or the terminal transcript when one was captured. A terminal Start must be followed by
 * its Finish, which closes terminal_ and sets it back to -1.
 */
#include "tests/cli/cli_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

namespace velmora::cli {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty string, because the stream then gives no
// characters.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The state folder is handed to every child as XDG_STATE_HOME, so what the program keeps between
// runs stays inside this test's temporary folder.
void CliProgramTest::SetUp() {
    fs::create_directories(dir_);
    fs::create_directories(state_);
}

CliProgramTest::Child CliProgramTest::Start(const std::vector<std::string>& args,
                                            const std::string& input, const StartOptions& options) {
    // The pipe is made in both modes. Without a terminal, fds[0] becomes the child's standard
    // input and the parent keeps fds[1]; with one, both ends are closed on each side.
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const std::string state = "XDG_STATE_HOME=" + state_.string();
    // started_ numbers each child's output files, so a second Start in one test writes out-2 and
    // err-2 and leaves the first child's output readable.
    ++started_;
    // Cleared so that Out() after a child without a terminal reads that child's file, not an
    // earlier transcript.
    terminalSeen_.clear();
    const std::string out = options.standardOutput.empty()
                                ? folder_.Path("out-" + std::to_string(started_)).string()
                                : options.standardOutput;
    const std::string err = folder_.Path("err-" + std::to_string(started_)).string();
    int controller = -1;
    const pid_t pid =
        options.terminal ? ::forkpty(&controller, nullptr, nullptr, nullptr) : ::fork();
    if (pid == 0) {
        if (!options.terminal) {
            ::dup2(fds[0], 0);
            // O_TRUNC empties a file the test named itself, so Out() shows only this child's
            // output.
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(outFd, 1);
            ::dup2(errFd, 2);
        }
        ::close(fds[0]);
        ::close(fds[1]);
        // 126 for a folder that cannot be entered and 127 for a failed execve come back from
        // Finish as ordinary exit statuses, not as signals.
        if (!options.workingFolder.empty() && ::chdir(options.workingFolder.c_str()) != 0) {
            ::_exit(126);
        }
        // With RLIMIT_FSIZE set, a write past the limit makes the kernel send SIGXFSZ, which by
        // default ends the child; Finish then returns 1000 plus that signal.
        if (options.fileLimit > 0) {
            const rlimit limit{options.fileLimit, options.fileLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // execve takes char* but does not write through it, so the const_casts only satisfy its
        // signature.
        std::vector<char*> argv{const_cast<char*>(VELMORA_CLI)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        char term[] = "TERM=dumb";
        // The environment holds exactly these two entries, so nothing from the test's own
        // environment, such as PATH or the locale, reaches the program.
        char* envp[] = {const_cast<char*>(state.c_str()), term, nullptr};
        ::execve(VELMORA_CLI, argv.data(), envp);
        ::_exit(127);
    }
    ::close(fds[0]);
    if (options.terminal) {
        ::close(fds[1]);
        terminal_ = controller;
        // Typed one line at a time, each once the program waits for it with echo off.
        for (std::size_t start = 0; start < input.size();) {
            // For "a\nb\n" the first round takes start 0 and end 1, a count of 2, so the line is
            // "a\n"; the next round starts at 2.
            const std::size_t end = input.find('\n', start);
            const std::string line = input.substr(start, end - start + 1);
            // If the child never blocks in a read within about 15 seconds, the rest of the input
            // is not typed.
            if (!WaitUntilBlocked({pid, -1, {}, {}})) break;
            // The prompt is drawn before the read: take what the terminal shows so far.
            for (pollfd p{terminal_, POLLIN, 0}; ::poll(&p, 1, 50) > 0;) {
                char buffer[512];
                const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
                if (n <= 0) break;
                terminalSeen_.append(buffer, static_cast<std::size_t>(n));
            }
            EXPECT_EQ(::write(terminal_, line.data(), line.size()), ssize_t(line.size()));
            // The pause gives the child time to take the line, so that the next WaitUntilBlocked
            // is less likely to see it still asleep in the read this line is about to end.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            start = end == std::string::npos ? input.size() : end + 1;
        }
        // There is no separate pipe with a terminal, so input is -1 and Finish has nothing to
        // close.
        last_ = {pid, -1, out, err};
        return last_;
    }
    // A write longer than the pipe's buffer blocks here until the child reads.
    if (!input.empty()) {
        EXPECT_EQ(::write(fds[1], input.data(), input.size()), ssize_t(input.size()));
    }
    // The write end stays open so that a read in the child waits instead of seeing end of file;
    // Finish closes it.
    last_ = {pid, fds[1], out, err};
    return last_;
}

int CliProgramTest::Finish(const Child& child) {
    // Closing the write end is what gives the child end of file on standard input.
    if (child.input >= 0) ::close(child.input);
    // A program that waits for input it will never get fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    for (;;) {
        if (terminal_ >= 0) {
            // Everything the terminal shows while the program runs.
            pollfd p{terminal_, POLLIN, 0};
            if (::poll(&p, 1, 5) > 0) {
                char buffer[512];
                const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
                if (n > 0) terminalSeen_.append(buffer, static_cast<std::size_t>(n));
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // WNOHANG makes this check return at once, so the loop keeps draining the terminal while
        // the child runs.
        if (::waitpid(child.pid, &status, WNOHANG) == child.pid) break;
        // The child is killed and then reaped, so no zombie is left behind.
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "velmora-cli did not end within a minute";
            ::kill(child.pid, SIGKILL);
            ::waitpid(child.pid, &status, 0);
            break;
        }
    }
    // Reads whatever arrived between the last poll and the exit.
    if (terminal_ >= 0) {
        // What it showed last (EIO once the terminal has no program left).
        for (pollfd p{terminal_, POLLIN, 0}; ::poll(&p, 1, 0) > 0;) {
            char buffer[512];
            const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
            if (n <= 0) break;
            terminalSeen_.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(terminal_);
        terminal_ = -1;
    }
    // exit(2) gives 2, and a child killed by SIGKILL (9) gives 1009; exit statuses only reach 255,
    // so the two ranges never meet.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

std::string CliProgramTest::Out() const {
    // A non-empty transcript means the last child ran on a terminal.
    return terminalSeen_.empty() ? Out(last_) : terminalSeen_;
}

std::string CliProgramTest::Err() const {
    return Err(last_);
}

std::string CliProgramTest::Out(const Child& child) {
    return ReadAll(child.out);
}

std::string CliProgramTest::Err(const Child& child) {
    return ReadAll(child.err);
}

// Up to 3000 rounds of 5 ms each, about 15 seconds plus the time the scans take.
bool CliProgramTest::WaitForData(const Child& child, const fs::path& folder) const {
    for (int i = 0; i < 3000; ++i) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            std::error_code ec;
            // rfind with position 0 only matches at the start, which makes this a starts-with test
            // on the name.
            if (entry.path().filename().string().rfind(".velmora-unfinished-", 0) == 0 &&
                fs::file_size(entry.path(), ec) > 1000000)
                return true;
        }
        // A child that has exited can no longer produce data, so the wait ends early with false.
        if (::waitpid(child.pid, nullptr, WNOHANG) == child.pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool CliProgramTest::WaitForFolder(const fs::path& folder) {
    // Up to 3000 rounds of 5 ms each, about 15 seconds.
    for (int i = 0; i < 3000 && !fs::exists(folder); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return fs::exists(folder);
}

bool CliProgramTest::WaitUntilBlocked(const Child& child) {
    // Re-read on every round from the status file the kernel keeps for the child.
    const std::string proc = "/proc/" + std::to_string(child.pid) + "/status";
    for (int i = 0; i < 3000; ++i) {
        std::ifstream in(proc);
        bool sleeping = false;
        bool catching = false;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("State:", 0) == 0) sleeping = line.find('S') != std::string::npos;
            if (line.rfind("SigCgt:", 0) == 0) {
                // SigCgt is a hex mask of caught signals in which signal n is bit n - 1, so SIGINT
                // (2) is bit 1; a mask of 0000000000000002 sets catching. stoull skips the tab
                // after the label.
                catching = (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
            }
        }
        if (sleeping && catching) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::vector<std::string> CliProgramTest::FilesIn(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted so that comparisons do not depend on the order the directory lists its entries in.
    std::sort(names.begin(), names.end());
    return names;
}

void CliProgramTest::WriteBig(const fs::path& path, int mebibytes) const {
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, 'x');
    for (int i = 0; i < mebibytes; ++i) {
        // Setting the first byte to the block's index (wrapping at 256) keeps neighbouring 1 MiB
        // blocks from being identical.
        block[0] = static_cast<char>(i);
        out << block;
    }
}

}  // namespace velmora::cli
