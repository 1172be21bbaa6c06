// The command line's file jobs, run in process: names, key sources, checks that come before
// any file is touched, and Ctrl-C.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

#include "cli/cli_errors.h"
#include "cli/file_job.h"
#include "cli/interrupt.h"
#include "cli/password_prompt.h"
#include "common/error.h"
#include "common/utf16le.h"
#include "tests/support/temp_folder.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each test gets its own temporary folder dir_, with an "out" folder, and an environment that
// keeps its state in dir_, reports nowhere, shows progress on stderr and reads a fixed timer. The
// interrupt flag is cleared before and after each test, so a test that sets it leaves nothing
// behind for the next.
class FileJobTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "out");
        env_.stateFolder = dir_;
        env_.report = nullptr;
        env_.progressOut = stderr;
        env_.timer = [] { return 1234.5f; };
        SetInterruptedForTesting(0);
    }
    void TearDown() override {
        SetInterruptedForTesting(0);
        // Only a file the test opened is closed; stdin stays open.
        if (env_.passwordInput != stdin) std::fclose(env_.passwordInput);
    }

    std::string P(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    Bytes Read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Standard input holding `text` for --password-stdin.
    void StdinPassword(const std::string& text) {
        // Each call replaces the previous password file, so a test can give a fresh password
        // before every Run.
        if (env_.passwordInput != stdin) std::fclose(env_.passwordInput);
        env_.passwordInput = std::tmpfile();
        std::fputs(text.c_str(), env_.passwordInput);
        // Rewinding lets the job read from the start of what was just written.
        std::rewind(env_.passwordInput);
    }
    // Returns only the list of targets the job wrote, in the order the result gives them.
    std::vector<fs::path> Run(JobOptions options, Direction direction) {
        return RunFileJob(options, direction, env_).written;
    }
    std::vector<std::string> FilesIn(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_ / folder))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Byte i is i*7 + i/251 cut to 8 bits: i=1 gives 7, and i=251 gives 1758 mod 256 = 222. The
    // i/251 term keeps the pattern from repeating every 256 bytes.
    static Bytes Pattern(std::size_t n) {
        Bytes b(n);
        for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        return b;
    }

    test::TempFolder folder_{"velmora-cli"};
    const fs::path dir_ = folder_.Path();
    JobEnvironment env_;
};

// Without an output folder, each target lands beside its source with ".jmw" appended. A second run
// over the same sources gets numbered names, and decrypting into an output folder strips ".jmw"
// and keeps the number.
TEST_F(FileJobTest, EncryptsIntoTheSourceFolderOrTheOutputFolderAndBack) {
    Write("a.txt", Pattern(1000));
    Write("b.bin", {});
    JobOptions enc;
    enc.sources = {P("a.txt"), P("b.bin")};
    enc.passwordStdin = true;
    StdinPassword("secret\n");
    auto targets = Run(enc, Direction::kEncrypt);
    EXPECT_EQ(targets, (std::vector<fs::path>{P("a.txt.jmw"), P("b.bin.jmw")}));
    // An empty source gives an empty target.
    EXPECT_EQ(fs::file_size(P("b.bin.jmw")), 0u);
    // The job leaves a 160-byte file in the state folder, which is dir_ here.
    EXPECT_EQ(fs::file_size(dir_ / "ZGDcsh.lib"), 160u);

    StdinPassword("secret\r\n");  // a line ending of either kind is not part of the password
    targets = Run(enc, Direction::kEncrypt);
    // a.txt.jmw is taken, so the number 1 goes in front of the whole name.
    EXPECT_EQ(targets, (std::vector<fs::path>{P("1a.txt.jmw"), P("1b.bin.jmw")}));

    JobOptions dec;
    dec.sources = {P("a.txt.jmw"), P("1a.txt.jmw"), P("b.bin.jmw")};
    dec.outputFolder = P("out");
    dec.passwordStdin = true;
    // A password with no line ending opens files made with both "\n" and "\r\n", which shows that
    // neither ending became part of the key.
    StdinPassword("secret");
    Run(dec, Direction::kDecrypt);
    // 1a.txt.jmw decrypts to 1a.txt: only the ".jmw" is removed.
    EXPECT_EQ(FilesIn("out"), (std::vector<std::string>{"1a.txt", "a.txt", "b.bin"}));
    EXPECT_EQ(Read("out/a.txt"), Pattern(1000));
    EXPECT_EQ(Read("out/1a.txt"), Pattern(1000));
    EXPECT_TRUE(Read("out/b.bin").empty());
}

TEST_F(FileJobTest, KeyFilesStandForTheirFirst500000Bytes) {
    Write("plain", Pattern(5000));
    // The UTF-16LE bytes of a password are that password as a key file.
    Write("password.key", common::Utf16LeBytes(u"密码 key"));
    Bytes longKey = Pattern(600000);
    Write("long1.key", longKey);
    // Flipping the byte at 550000 leaves the first 500000 bytes of both files equal.
    longKey[550000] ^= 0xFF;  // differs only past the first 500000 bytes
    Write("long2.key", longKey);

    struct Case {
        const char* name;
        std::function<void(JobOptions&)> encryptKey;
        std::function<void(JobOptions&)> decryptKey;
    };
    // Each case pairs a key source for encrypting with a different one for decrypting that must
    // stand for the same key.
    const std::vector<Case> cases = {
        {"password, then its password file",
         [&](JobOptions& o) { o.passwordStdin = true, StdinPassword("密码 key\n"); },
         [&](JobOptions& o) { o.passwordFile = P("password.key"); }},
        {"lock files equal in their first 500000 bytes",
         [&](JobOptions& o) { o.lockFile = P("long1.key"); },
         [&](JobOptions& o) { o.passwordFile = P("long2.key"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output folder is made afresh on each case so plain.jmw gets the plain name. The
        // decrypt has no output folder, so "out/plain" is written beside its source.
        fs::remove_all(dir_ / "out");
        fs::create_directory(dir_ / "out");
        JobOptions enc;
        enc.sources = {P("plain")};
        enc.outputFolder = P("out");
        c.encryptKey(enc);
        Run(enc, Direction::kEncrypt);
        JobOptions dec;
        dec.sources = {P("out/plain.jmw")};
        c.decryptKey(dec);
        Run(dec, Direction::kDecrypt);
        EXPECT_EQ(Read("out/plain"), Pattern(5000));
    }
}

// Each case starts from a valid command (source "a", password on stdin) and breaks one thing. The
// job must throw before it creates a.jmw or the state file, and `usage` chooses whether a
// UsageError or a common::Error is the one expected.
TEST_F(FileJobTest, BadCommandsCreateNothing) {
    Write("a", Pattern(10));
    Write("empty.key", {});
    ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0600), 0);
    // A link to a name that does not exist, which must be reported as missing.
    fs::create_symlink(P("nowhere"), P("dangling"));
    struct Case {
        const char* name;
        std::function<void(JobOptions&)> set;
        bool usage;
        std::string message;  // what the message must say
    };
    // The key-file cases turn passwordStdin off so that the file is the only key source; "two key
    // sources" leaves it on and adds a file.
    const std::vector<Case> cases = {
        {"missing source after a good one", [&](JobOptions& o) { o.sources.push_back(P("nope")); },
         false, P("nope") + " does not exist"},
        {"dangling link as source", [&](JobOptions& o) { o.sources.push_back(P("dangling")); },
         false, P("dangling") + " does not exist"},
        {"FIFO as source after a good one", [&](JobOptions& o) { o.sources.push_back(P("fifo")); },
         false, P("fifo") + " is not a regular file"},
        {"output folder that is a file", [&](JobOptions& o) { o.outputFolder = P("a"); }, false,
         P("a") + " is not a folder"},
        {"empty key file",
         [&](JobOptions& o) { o.passwordStdin = false, o.lockFile = P("empty.key"); }, false,
         P("empty.key")},
        {"unreadable key file",
         [&](JobOptions& o) { o.passwordStdin = false, o.passwordFile = P("gone.key"); }, false,
         P("gone.key")},
        {"two key sources", [&](JobOptions& o) { o.passwordFile = P("a"); }, true,
         "one key source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobOptions options;
        options.sources = {P("a")};
        options.passwordStdin = true;
        StdinPassword("pw\n");
        c.set(options);
        try {
            Run(options, Direction::kEncrypt);
            // Reached only if the job returned normally.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_TRUE(c.usage) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        } catch (const common::Error& e) {
            EXPECT_FALSE(c.usage) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(P("a.jmw")));
        EXPECT_FALSE(fs::exists(dir_ / "ZGDcsh.lib"));
    }
}

// Only the first line is the password, without its LF or CR LF, and it must be valid UTF-8;
// anything else, including no line at all, is refused as a UsageError.
TEST_F(FileJobTest, PasswordLines) {
    struct Case {
        const char* name;
        std::string input;
        const char* password;  // null: refused as a usage error
    };
    const std::vector<Case> cases = {
        {"LF", "secret\n", "secret"},
        {"CR LF", "secret\r\n", "secret"},
        {"last line without an ending", "secret", "secret"},
        {"only the first line", "one\ntwo\n", "one"},
        {"empty line is the empty password", "\n", ""},
        {"UTF-8", "密码 🔑\n", "密码 🔑"},
        {"no line at all", "", nullptr},
        {"invalid byte", "\xff\n", nullptr},
        {"encoded surrogate", "a\xed\xa0\x80\n", nullptr},
        {"overlong slash", "\xc0\xaf\n", nullptr},
        {"cut sequence", "\xe5\xaf\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StdinPassword(c.input);
        if (c.password == nullptr) {
            EXPECT_THROW(ReadPasswordLine(env_.passwordInput), UsageError);
        } else {
            EXPECT_EQ(ReadPasswordLine(env_.passwordInput), c.password);
        }
    }
    // A refused line creates nothing.
    Write("a", Pattern(10));
    JobOptions options;
    options.sources = {P("a")};
    options.passwordStdin = true;
    // A refused line on a full run must throw before anything is written.
    StdinPassword("\xfe\n");
    EXPECT_THROW(Run(options, Direction::kEncrypt), UsageError);
    EXPECT_FALSE(fs::exists(P("a.jmw")));
}

// a.jmw is taken by a folder and 1a.jmw by a dangling link, so the job moves on to 2a.jmw and
// leaves the link in place.
TEST_F(FileJobTest, NamesTakenByAFolderOrADanglingLinkAreSkipped) {
    Write("a", Pattern(10));
    fs::create_directory(dir_ / "a.jmw");
    fs::create_symlink(P("nowhere"), P("1a.jmw"));
    JobOptions options;
    options.sources = {P("a")};
    options.passwordStdin = true;
    StdinPassword("pw\n");
    EXPECT_EQ(Run(options, Direction::kEncrypt), std::vector<fs::path>{P("2a.jmw")});
    EXPECT_TRUE(fs::is_symlink(P("1a.jmw")));
}

TEST_F(FileJobTest, TwoRunsWritingTheSameNamesIntoOneFolderAllSucceed) {
    Write("a", Pattern(100));
    Write("key", Pattern(64));
    constexpr int kRuns = 40;
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        // Two processes, each running 40 jobs that write "a" into the same out folder with the
        // same key; each logs the names it wrote to its own file.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            std::FILE* names = std::fopen(P("names" + std::to_string(child)).c_str(), "w");
            // A child stops at its first failure and exits with 1, which the parent's status check
            // reports.
            for (int run = 0; run < kRuns && status == 0; ++run) {
                JobOptions options;
                options.sources = {P("a")};
                options.outputFolder = P("out");
                options.lockFile = P("key");
                try {
                    for (const fs::path& target :
                         RunFileJob(options, Direction::kEncrypt, env_).written)
                        std::fprintf(names, "%s\n", target.c_str());
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "run %d: %s\n", run, e.what());
                    status = 1;
                }
            }
            std::fclose(names);
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // A set counts a name reported twice only once, so any name written by both children would
    // make the size fall short of 80.
    std::set<std::string> reported;
    for (const char* names : {"names0", "names1"}) {
        std::ifstream in(dir_ / names);
        for (std::string line; std::getline(in, line);) reported.insert(line);
    }
    // 2 x 40 distinct names reported and 80 files present: nothing was overwritten.
    EXPECT_EQ(reported.size(), 2u * kRuns);
    EXPECT_EQ(FilesIn("out").size(), 2u * kRuns);
    JobOptions dec;
    // With 80 files numbered upward from the plain name, a.jmw and 79a.jmw are the two ends of the
    // range.
    dec.sources = {P("out/a.jmw"), P("out/79a.jmw")};
    dec.outputFolder = P("out");
    dec.lockFile = P("key");
    Run(dec, Direction::kDecrypt);
    EXPECT_EQ(Read("out/a"), Pattern(100));
    EXPECT_EQ(Read("out/79a"), Pattern(100));
}

TEST_F(FileJobTest, InterruptRemovesOnlyTheFileInHand) {
    Write("first", Pattern(1000));
    Write("second", Pattern(3000000));
    // The engine reads the timer when it starts each file, before it makes the target: once
    // the first target exists (named, or still waiting for its name), the user "presses
    // Ctrl-C" while the second file runs.
    env_.timer = [this] {
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name == "first.jmw" || name.rfind(".velmora-unfinished-", 0) == 0) {
                SetInterruptedForTesting(SIGINT);
            }
        }
        return 1.0f;
    };
    JobOptions options;
    options.sources = {P("first"), P("second")};
    options.passwordStdin = true;
    StdinPassword("pw\n");
    // The whole job ends in Cancelled; the finished first target stays and the second is never
    // published.
    EXPECT_THROW(Run(options, Direction::kEncrypt), Cancelled);
    EXPECT_TRUE(fs::exists(P("first.jmw")));
    EXPECT_FALSE(fs::exists(P("second.jmw")));
}

TEST_F(FileJobTest, ANameTakenAfterThePlanMovesToTheNextNumberInTheOutputFolder) {
    fs::create_directories(dir_ / "src");
    Write("src/x", Pattern(1000));
    // The engine reads the timer as it starts the file: the plan has chosen "x.jmw" by then,
    // and another program makes a folder of that name before the file is published.
    env_.timer = [this] {
        fs::create_directories(dir_ / "out/x.jmw");
        return 1.0f;
    };
    JobOptions options;
    options.sources = {P("src/x")};
    options.outputFolder = P("out");
    options.passwordStdin = true;
    StdinPassword("pw\n");
    // The job moves on to the next number in the output folder and leaves the source and the new
    // folder untouched.
    EXPECT_EQ(Run(options, Direction::kEncrypt), std::vector<fs::path>{P("out/1x.jmw")});
    EXPECT_EQ(FilesIn("src"), std::vector<std::string>{"x"});
    EXPECT_EQ(FilesIn("out"), (std::vector<std::string>{"1x.jmw", "x.jmw"}));
    EXPECT_TRUE(fs::is_directory(dir_ / "out/x.jmw"));
}

TEST_F(FileJobTest, FilesOfOneNameAreNumberedInCommandLineOrderForAnyNumberOfWorkers) {
    // The last file given is the smallest and is done first: numbers given as files finish
    // would hand it the plain name.
    for (const char* folder : {"a", "b", "c"}) fs::create_directories(dir_ / folder);
    Write("a/x", Pattern(3000000));
    Write("b/x", Pattern(30000));
    Write("c/x", Pattern(3));
    // Runs once with one worker and once with four, each into its own output folder.
    for (const int jobs : {1, 4}) {
        SCOPED_TRACE(jobs);
        const std::string out = "out" + std::to_string(jobs) + "/";
        std::FILE* report = std::tmpfile();
        // The job writes its "source -> target" lines into this file; a multiset compares them
        // without depending on their order.
        env_.report = report;
        JobOptions options;
        options.sources = {P("a/x"), P("b/x"), P("c/x")};
        options.outputFolder = P(out);
        options.jobs = jobs;
        options.passwordStdin = true;
        StdinPassword("pw\n");
        Run(options, Direction::kEncrypt);
        env_.report = nullptr;
        std::rewind(report);
        std::multiset<std::string> lines;
        char line[4096];
        while (std::fgets(line, sizeof line, report) != nullptr) lines.insert(line);
        std::fclose(report);
        // a/x is given first and keeps the plain name although, being the largest file, it
        // finishes last.
        EXPECT_EQ(lines,
                  (std::multiset<std::string>{P("a/x") + " -> " + P(out + "x.jmw") + "\n",
                                              P("b/x") + " -> " + P(out + "1x.jmw") + "\n",
                                              P("c/x") + " -> " + P(out + "2x.jmw") + "\n"}));
    }
}

TEST_F(FileJobTest, EveryWorkerDrawsNoiseOfItsOwn) {
    // Six copies of one plaintext on three workers. The timer, read as a file starts, holds
    // every worker until the two on threads of their own have a copy in hand, so each of them
    // certainly codes a copy from its first noise.
    const Bytes plain = Pattern(200000);
    JobOptions options;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "copy" + std::to_string(i);
        Write(name, plain);
        options.sources.push_back(P(name));
    }
    options.outputFolder = P("out");
    options.jobs = 3;
    options.passwordStdin = true;
    StdinPassword("pw\n");
    const auto threads = [] {
        // Each entry in /proc/self/task is one thread of this process.
        return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
    };
    const auto before = threads();
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::thread::id> holding;
    env_.timer = [&] {
        // The calling thread reads the timer while it sets the job up too; it starts files
        // once the publisher and the two workers' threads run.
        const bool own = std::this_thread::get_id() != caller;
        // The calling thread also waits, but only once three threads beyond the starting count
        // exist, so it cannot hold a file before the workers are running.
        if (own || threads() >= before + 3) {
            std::unique_lock lock(mutex);
            if (own) holding.insert(std::this_thread::get_id());
            changed.notify_all();
            // Waits until two threads other than the caller hold a file; the 20-second limit makes
            // a run that never gets there fail instead of hanging.
            changed.wait_for(lock, std::chrono::seconds(20), [&] { return holding.size() >= 2; });
        }
        return 1.0f;
    };
    const std::vector<fs::path> targets = Run(options, Direction::kEncrypt);
    // Fewer than two would mean the threads never held files at the same time.
    ASSERT_EQ(holding.size(), 2u) << "two workers of their own held a copy at once";
    ASSERT_EQ(targets.size(), 6u);
    // Stored as strings so that the set compares whole files byte by byte; six entries means no
    // two ciphertexts are alike.
    std::set<std::string> stored;  // each file's bytes
    for (const fs::path& target : targets) {
        // Read takes a name under dir_, so each target is made relative to it.
        const Bytes bytes = Read(target.lexically_relative(dir_));
        stored.emplace(bytes.begin(), bytes.end());
    }
    EXPECT_EQ(stored.size(), 6u) << "two workers stored a copy alike";

    JobOptions back;
    // Decrypting two of the copies shows that different ciphertexts still give back the same
    // plaintext.
    back.sources = {P("out/copy0.jmw"), P("out/copy5.jmw")};
    back.outputFolder = P("back");
    back.passwordStdin = true;
    StdinPassword("pw\n");
    Run(back, Direction::kDecrypt);
    EXPECT_EQ(Read("back/copy0"), plain);
    EXPECT_EQ(Read("back/copy5"), plain);
}

}  // namespace
}  // namespace velmora::cli
