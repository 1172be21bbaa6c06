// velmora-cli as a program, stopped by signals in the middle of a file or while it waits for its
// key: what is left behind, what it says and the exit status.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_program.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;

class SignalsTest : public CliProgramTest {
  protected:
    void WriteBig() const { CliProgramTest::WriteBig(dir_ / "big"); }
};

TEST_F(SignalsTest, EveryCatchableTerminatingSignalRemovesTheUnfinishedFile) {
    WriteBig();
    fs::create_directory(dir_ / "out");
    const std::vector<std::string> args = {
        "encrypt", (dir_ / "big").string(), "-o", (dir_ / "out").string(), "--password-stdin",
        "-q"};
    struct Case {
        int signal;
        const char* name;
    };
    const Case cases[] = {{SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},
                          {SIGQUIT, "SIGQUIT"}, {SIGPIPE, "SIGPIPE"}, {SIGUSR1, "SIGUSR1"},
                          {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGXFSZ, "SIGXFSZ"},
                          {SIGXCPU, "SIGXCPU"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Child child = Start(args, "pw\n");
        ASSERT_TRUE(WaitForData(child, dir_ / "out"));
        ::kill(child.pid, c.signal);
        EXPECT_EQ(Finish(child), 128 + c.signal);
        EXPECT_EQ(Err(), std::string("\nvelmora-cli: Stopped by ") + c.name +
                             ". The unfinished file was removed.\n");
        EXPECT_EQ(FilesIn(dir_ / "out"), std::vector<std::string>{});
    }
}

TEST_F(SignalsTest, OfTwoSignalsTheFirstDecidesTheStatus) {
    WriteBig();
    const Child child =
        Start({"encrypt", (dir_ / "big").string(), "--password-stdin", "-q"}, "pw\n");
    ASSERT_TRUE(WaitForData(child, dir_));
    // The second is sent once the first has been taken: sent at once, two threads of the
    // process may take them in either order.
    ::kill(child.pid, SIGHUP);
    const std::string status = "/proc/" + std::to_string(child.pid) + "/status";
    for (bool pending = true; pending;) {
        pending = false;
        std::ifstream in(status);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0) {
                pending =
                    pending || ((std::stoull(line.substr(7), nullptr, 16) >> (SIGHUP - 1)) & 1);
            }
        }
    }
    ::kill(child.pid, SIGTERM);
    EXPECT_EQ(Finish(child), 128 + SIGHUP);
    EXPECT_EQ(Err(), "\nvelmora-cli: Stopped by SIGHUP. The unfinished file was removed.\n");
}

TEST_F(SignalsTest, ASignalStopsEveryWorkerOfAFolderJob) {
    // Three workers inside big files of one tree, and small files finished before: the
    // signal removes every unfinished file and the folder it left empty, keeps the finished
    // ones, and sets the status.
    fs::create_directories(dir_ / "tree/sub");
    for (const char* name : {"a", "b", "c", "sub/d"}) {
        std::ofstream out(dir_ / "tree" / name, std::ios::binary);
        const std::string block(1 << 20, name[0]);
        for (int i = 0; i < 40; ++i) out << block;
    }
    std::ofstream(dir_ / "tree/0small") << "small";
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove_all(dir_ / "out");
        const Child child =
            Start({"encrypt", (dir_ / "tree").string(), "-o", (dir_ / "out").string(), "--jobs",
                   "3", "--password-stdin", "-q"},
                  "pw\n");
        ASSERT_TRUE(WaitForFolder(dir_ / "out"));  // made by the plan
        ASSERT_TRUE(WaitForData(child, dir_ / "out"));
        ::kill(child.pid, signal);
        EXPECT_EQ(Finish(child), 128 + signal);
        // Each worker was inside one of the big files, and says so once.
        EXPECT_EQ(Err(), std::string("\nvelmora-cli: Stopped by ") +
                             (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                             ". The 3 unfinished files were removed.\n");
        EXPECT_EQ(FilesIn(dir_ / "out"), std::vector<std::string>{"0small.jmw"});
    }
}

TEST_F(SignalsTest, AStopWithNoFileInHandSaysNothingWasRemoved) {
    // A tree of folders only: the signal comes while the job plans and makes them (the output
    // folder is its first), and no file is ever in hand to be removed.
    for (int i = 0; i < 10000; ++i) fs::create_directories(dir_ / "tree" / std::to_string(i));
    const Child child = Start({"encrypt", (dir_ / "tree").string(), "-o", (dir_ / "out").string(),
                               "--password-stdin", "-q"},
                              "pw\n");
    ASSERT_TRUE(WaitForFolder(dir_ / "out"));
    ::kill(child.pid, SIGHUP);
    EXPECT_EQ(Finish(child), 128 + SIGHUP);
    EXPECT_EQ(Err(), "\nvelmora-cli: Stopped by SIGHUP.\n");
    EXPECT_FALSE(fs::exists(dir_ / "out")) << "the folders it made are taken away";
}

TEST_F(SignalsTest, AFileSizeLimitEndsTheRunLikeItsSignal) {
    WriteBig();
    const Child child = Start({"encrypt", (dir_ / "big").string(), "--password-stdin", "-q"},
                              "pw\n", {.fileLimit = 1000000});
    EXPECT_EQ(Finish(child), 128 + SIGXFSZ);
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"big"});
}

TEST_F(SignalsTest, SigkillLeavesOnlyTheTemporaryFile) {
    WriteBig();
    fs::create_directory(dir_ / "out");
    const Child child = Start({"encrypt", (dir_ / "big").string(), "-o", (dir_ / "out").string(),
                               "--password-stdin", "-q"},
                              "pw\n");
    ASSERT_TRUE(WaitForData(child, dir_ / "out"));
    ::kill(child.pid, SIGKILL);
    EXPECT_EQ(Finish(child), 1000 + SIGKILL);
    const std::vector<std::string> left = FilesIn(dir_ / "out");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind(".velmora-unfinished-", 0), 0u) << left[0];
}

TEST_F(SignalsTest, ASignalEndsAReadThatWaitsForAPasswordOrAKeyFile) {
    ASSERT_EQ(::mkfifo((dir_ / "key").c_str(), 0600), 0);
    std::ofstream(dir_ / "a") << "plain";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int signal;
        const char* message;  // nothing was in hand, so nothing was removed
    };
    const std::vector<Case> cases = {
        {"password line never sent",
         {"encrypt", (dir_ / "a").string(), "--password-stdin"},
         SIGTERM,
         "\nvelmora-cli: Stopped by SIGTERM.\n"},
        {"FIFO key file without a writer",
         {"encrypt", (dir_ / "a").string(), "--password-file", (dir_ / "key").string()},
         SIGHUP,
         "\nvelmora-cli: Stopped by SIGHUP.\n"},
        {"Ctrl-C at the password",
         {"decrypt", (dir_ / "a").string(), "--password-stdin"},
         SIGINT,
         "\nvelmora-cli: Stopped by SIGINT.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Child child = Start(c.args, "");
        ASSERT_TRUE(WaitUntilBlocked(child));
        ::kill(child.pid, c.signal);
        EXPECT_EQ(Finish(child), 128 + c.signal);
        EXPECT_EQ(Err(), c.message);
        EXPECT_FALSE(fs::exists(dir_ / "a.jmw"));
    }
    // A FIFO that gets its writer is a key file like any other.
    const Child child = Start(cases[1].args, "");
    ASSERT_TRUE(WaitUntilBlocked(child));
    std::ofstream(dir_ / "key") << "key bytes";
    EXPECT_EQ(Finish(child), 0);
    EXPECT_TRUE(fs::exists(dir_ / "a.jmw"));
}

}  // namespace
}  // namespace velmora::cli
