// The main window's jobs as plain code: a fake window and an in-process progress double stand
// in for the window and the progress server; files are real, in a temporary folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>

#include "common/binary_file.h"
#include "common/timer.h"
#include "frontend/main_job.h"
#include "tests/support/progress_double.h"
#include "tests/support/temp_folder.h"

namespace velmora::frontend {
namespace {

namespace fs = std::filesystem;
using test::ProgressDouble;

class FakeWindow : public JobWindow {
  public:
    // Binds references to the fixture's MainState and ProgressDouble, so the window's own calls
    // change the same state and progress double that the assertions read.
    FakeWindow(MainState& s, ProgressDouble& p) : s_(s), p_(p) {}
    // Fyc hides the window, sets FycVisible and shows the progress double's window. The tests read
    // log.front() == "Fyc" as proof that a job showed its progress window.
    void Fyc() override {
        log.push_back("Fyc");
        hidden = true;
        s_.FycVisible = 1;
        p_.CFmshow();
    }
    // onFxs runs before FycVisible is cleared and before CFmunload. Anything a hook captures there
    // is what the job left in place just as the window returns.
    void Fxs() override {
        log.push_back("Fxs");
        if (onFxs) onFxs();
        hidden = false;
        s_.FycVisible = 0;
        p_.CFmunload();
    }
    void ShowTarget(const std::string& path) override { target = path; }
    // Keeps the text from the same ElapsedText that the ElapsedText test checks, so tests compare
    // it with literal strings such as "2.5".
    void ShowElapsed(float seconds) override { elapsed = ElapsedText(seconds); }
    void ClearPasswords() override { log.push_back("ClearPasswords"); }
    void Notice(const std::string& text) override { notices.push_back(text); }

    std::vector<std::string> log;
    std::vector<std::string> notices;
    std::string target;
    std::string elapsed;
    bool hidden = false;
    std::function<void()> onFxs;  // sees the window come back

  private:
    MainState& s_;
    ProgressDouble& p_;
};

// The noise state as the engine writes it: its 20 coefficients as little-endian doubles.
std::string StateBytes(const engine::Jmi& jmi) {
    std::string bytes;
    // Takes coefficients 1 through 20 of ChaosCoeffs; index 0 is never read, so 20 values give 160
    // bytes.
    for (int i = 1; i <= 20; ++i) {
        std::uint64_t bits = 0;
        // memcpy copies the double's bit pattern into an integer without aliasing a double as an
        // integer.
        std::memcpy(&bits, &jmi.ChaosCoeffs[static_cast<std::size_t>(i)], sizeof bits);
        // Emits the lowest byte first whatever the host's byte order. For example, bits
        // 0x0807060504030201 append 0x01 first and 0x08 last.
        for (int b = 0; b < 8; ++b) bytes += static_cast<char>(bits >> (8 * b));
    }
    return bytes;
}

// Each test gets a fresh temporary folder, an engine started in it, and an "out" subfolder as the
// default target. Paths in MainState are absolute strings under that folder.
class MainJobTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "out");
        // The engine is built with an empty TimerFn and the temp folder as its directory. It is
        // started once here, so StateBytes read before a job is the state the engine loaded.
        jmi_ = std::make_unique<engine::Jmi>(engine::Jmi::TimerFn{}, dir_);
        jmi_->EngineStartup();
        s_.Aclss = &progress_;
        s_.Ac = 1;
        // The trailing slash matters: the expected targets below are built as "out/" + name +
        // ".jmw".
        s_.Amb = Path("out/");
    }
    std::string Path(const std::string& name) const { return folder_.Path(name).string(); }
    // Creates parent folders first so nested names like "t/a/b/over" work. The bytes come from
    // mt19937 seeded with seed, so equal seeds give equal contents and different seeds keep files
    // apart.
    void Make(const std::string& name, std::size_t size, unsigned seed = 1) {
        fs::create_directories((dir_ / name).parent_path());
        std::mt19937 gen(seed);
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(gen());
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Sets Yw to the full path and Ywb to the bare file name. Clearing both afterwards is how the
    // failure test reproduces no file being chosen.
    void ChooseFile(const std::string& name) {
        s_.A = 0;
        s_.Ab = 1;
        s_.Yw = Path(name);
        s_.Ywb = fs::path(name).filename().string();
    }
    // JobServices is rebuilt on each call, but amwb_ and input_ live in the fixture and carry over
    // between runs. That is what lets tests check amwb_ after a later run.
    JobOutcome Run(Direction direction) {
        JobServices services{*jmi_, fso_};
        return RunJob(direction, s_, amwb_, input_, services, window_);
    }
    // The window as every job leaves it: shown, no progress window.
    void ExpectWindowBack() {
        EXPECT_FALSE(window_.hidden);
        EXPECT_EQ(s_.FycVisible, 0);
        EXPECT_FALSE(progress_.shown);
        ASSERT_FALSE(window_.log.empty());
        // Fxs must be the last window call even on failure paths, after any Notice or
        // ClearPasswords.
        EXPECT_EQ(window_.log.back(), "Fxs");
    }

    // Member order matters: folder_ must exist before dir_ asks it for its path. window_ is
    // declared after s_ and progress_ because it binds references to both.
    test::TempFolder folder_{"velmora-job"};
    const fs::path dir_ = folder_.Path();
    common::Fso fso_;
    std::unique_ptr<engine::Jmi> jmi_;
    MainState s_;
    ProgressDouble progress_;
    FakeWindow window_{s_, progress_};
    std::vector<std::uint8_t> amwb_;
    JobInput input_;
};

// 300000 bytes is the largest file run without the progress window; one byte more shows it.
TEST_F(MainJobTest, ThresholdDecidesTheProgressWindow) {
    struct Case {
        std::size_t size;
        bool progress;
    };
    for (const Case c : {Case{300000, false}, Case{300001, true}}) {
        SCOPED_TRACE(c.size);
        // Resets the progress double and the log each case, so call counts and log.front() belong
        // to this case only.
        progress_ = ProgressDouble();
        window_.log.clear();
        std::string name = "f";
        name += std::to_string(c.size);
        Make(name, c.size);
        ChooseFile(name);
        EXPECT_EQ(Run(Direction::kEncrypt), JobOutcome::kFinished);
        EXPECT_EQ(s_.Afl, static_cast<std::int64_t>(c.size));
        EXPECT_EQ(window_.log.front() == "Fyc", c.progress);
        if (c.progress) {
            EXPECT_EQ(progress_.Count("Cwjm"), 1);
            // A 300001-byte file fits in one block, so the only percentage reported is 100.
            EXPECT_EQ(progress_.percentages, std::vector<std::int32_t>{100}) << "one block";
        } else {
            // A small file talks to the progress server only to close its window.
            EXPECT_EQ(progress_.calls, std::vector<std::string>{"CFmunload"});
        }
        EXPECT_EQ(window_.target, Path("out/" + name + ".jmw"));
        EXPECT_TRUE(window_.notices.empty()) << "no message at the end of a job";
        ExpectWindowBack();
    }
}

TEST_F(MainJobTest, FileRoundTripsWithPasswordAndWithKeyFile) {
    Make("plain.bin", 70001, 7);
    Make("key.bin", 600000, 9);
    ChooseFile("plain.bin");
    // A non-ASCII UTF-16 password, so the round trip covers characters outside ASCII.
    input_.password = u"密码 secret";
    // The noise state is on disk by the time the window comes back, as the engine holds it.
    std::string stateWhenBack;
    // Reads the state file at the moment Fxs runs, before the window is reported back, to show it
    // was already written.
    window_.onFxs = [&] { stateWhenBack = Read(dir_ / "ZGDcsh.lib"); };
    std::vector<double> steady = {40.0, 42.5};
    std::size_t tick = 0;
    // The steady clock returns 40.0 and then 42.5 for every later read; std::min clamps the index
    // so extra reads do not run past the end. 42.5 − 40.0 gives "2.5".
    common::SetSteadySource([&] { return steady[std::min(tick++, steady.size() - 1)]; });
    const std::string loaded = StateBytes(*jmi_);
    ASSERT_EQ(Run(Direction::kEncrypt), JobOutcome::kFinished);
    // Restores the real clock and clears the hook so later runs in this test are unaffected.
    common::SetSteadySource({});
    window_.onFxs = nullptr;
    EXPECT_EQ(window_.elapsed, "2.5");
    EXPECT_EQ(stateWhenBack, StateBytes(*jmi_)) << "saved after encryption, before the window";
    EXPECT_NE(stateWhenBack, loaded) << "an encryption moves the noise state on";

    ChooseFile("out/plain.bin.jmw");
    ASSERT_EQ(Run(Direction::kDecrypt), JobOutcome::kFinished);
    EXPECT_EQ(Read(dir_ / "out/plain.bin"), Read(dir_ / "plain.bin"));

    // A second encryption of plain.bin into the same folder is expected to produce
    // "1plain.bin.jmw", because "plain.bin.jmw" already exists there.
    s_.Cmwb = 1;
    s_.Amw = Path("key.bin");
    ChooseFile("plain.bin");
    ASSERT_EQ(Run(Direction::kEncrypt), JobOutcome::kFinished);
    // The key file is 600000 bytes, but amwb_ holds 500000 bytes.
    EXPECT_EQ(amwb_.size(), 500000u) << "only the first 500000 bytes of a key file count";
    ChooseFile("out/1plain.bin.jmw");
    ASSERT_EQ(Run(Direction::kDecrypt), JobOutcome::kFinished);
    EXPECT_EQ(Read(dir_ / "out/1plain.bin"), Read(dir_ / "plain.bin"));
    EXPECT_TRUE(window_.notices.empty());
}

// The elapsed seconds in Text4: a single-precision number with up to seven significant digits.
TEST(ElapsedText, SevenSignificantDigitsOfASingle) {
    // 12345678 has eight significant digits, so it switches to exponent form with the seventh
    // digit rounded up (…678 → …68). 1234567 still fits in seven digits and prints whole.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0f, "0"},
        {2.5f, "2.5"},
        {0.1f, "0.1"},
        {0.00012345f, "0.00012345"},
        {86399.99f, "86399.99"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568e+07"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(ElapsedText(seconds), text) << seconds;
}

// Every job counts its bytes from 0: the second job's percentages are the first one's again.
TEST_F(MainJobTest, EachJobCountsItsProgressFromZero) {
    // 7000000 bytes is expected to span at least two blocks. The first report is therefore below
    // 10% and the last is 100.
    Make("two-blocks", 7000000);
    ChooseFile("two-blocks");
    ASSERT_EQ(Run(Direction::kEncrypt), JobOutcome::kFinished);
    const std::vector<std::int32_t> first = progress_.percentages;
    ASSERT_GE(first.size(), 2u);
    EXPECT_LT(first.front(), 10);
    EXPECT_EQ(first.back(), 100);
    progress_.percentages.clear();
    // The same source is encrypted again without resetting anything else. Identical percentages
    // show that no byte count carries over from the first job.
    ASSERT_EQ(Run(Direction::kEncrypt), JobOutcome::kFinished);
    EXPECT_EQ(progress_.percentages, first);
}

TEST_F(MainJobTest, NothingHappensWithoutSourceOrTarget) {
    Make("a", 10);
    ChooseFile("a");
    s_.Ac = 0;
    // With Ac at 0, or Ab at 0 below, the job returns kNotStarted before any window call, notice
    // or progress-server call.
    EXPECT_EQ(Run(Direction::kEncrypt), JobOutcome::kNotStarted);
    s_.Ac = 1;
    s_.Ab = 0;
    EXPECT_EQ(Run(Direction::kDecrypt), JobOutcome::kNotStarted);
    EXPECT_TRUE(window_.log.empty());
    EXPECT_TRUE(window_.notices.empty());
    EXPECT_TRUE(progress_.calls.empty());
}

TEST_F(MainJobTest, ConfirmationMismatchClearsTheBoxesOnlyWhenEncrypting) {
    Make("a", 10);
    ChooseFile("a");
    s_.Fmaqra = 1;
    input_.password = u"abc";
    // The two strings differ only in letter case, so the comparison is expected to be
    // case-sensitive.
    input_.confirmation = u"abC";
    input_.confirmationShown = true;
    EXPECT_EQ(Run(Direction::kEncrypt), JobOutcome::kMismatch);
    EXPECT_EQ(window_.notices, std::vector<std::string>{"密码填写有误,请重新填写."});
    // Only ClearPasswords is logged: the mismatch is caught before Fyc, so the window is never
    // hidden.
    EXPECT_EQ(window_.log, std::vector<std::string>{"ClearPasswords"});
    EXPECT_FALSE(fs::exists(dir_ / "out/a.jmw"));

    window_.notices.clear();
    // The same mismatching input decrypts without complaint.
    EXPECT_EQ(Run(Direction::kDecrypt), JobOutcome::kFinished) << "decryption compares nothing";
    EXPECT_TRUE(window_.notices.empty());

    input_.confirmationShown = false;  // key-file mode hides the confirmation box
    EXPECT_EQ(Run(Direction::kEncrypt), JobOutcome::kFinished);
}

TEST_F(MainJobTest, EmptyKeyFileIsRefusedAndTheEarlierKeyIsNotReused) {
    Make("a", 1000);
    Make("key.bin", 64, 3);
    Make("empty.key", 0);
    ChooseFile("a");
    s_.Cmwa = 1;
    s_.Amw = Path("key.bin");
    // A successful run with a 64-byte key fills amwb_, giving a value the failed run below must
    // leave untouched.
    ASSERT_EQ(Run(Direction::kEncrypt), JobOutcome::kFinished);
    const std::vector<std::uint8_t> earlier = amwb_;

    s_.Amw = Path("empty.key");
    EXPECT_EQ(Run(Direction::kEncrypt), JobOutcome::kFailed);
    ASSERT_EQ(window_.notices.size(), 1u);
    EXPECT_NE(window_.notices[0].find(Path("empty.key")), std::string::npos);
    EXPECT_NE(window_.notices[0].find("空文件"), std::string::npos);
    // "1a.jmw" is the name the second encryption would have taken, since "a.jmw" already exists.
    EXPECT_FALSE(fs::exists(dir_ / "out/1a.jmw")) << "no job ran";
    EXPECT_EQ(amwb_, earlier);
    ExpectWindowBack();
}

// Each failure names the file and the reason in one notice, and the window comes back.
TEST_F(MainJobTest, FailuresNameTheFileAndBringTheWindowBack) {
    // 400000 bytes is above the progress threshold, so each case fails on a file that would
    // otherwise show the progress window.
    Make("big", 400000);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string named;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"missing source", [&] { ChooseFile("gone.txt"); }, Path("gone.txt"), "不存在"},
        {"no file clicked",
         [&] {
             ChooseFile("big");
             s_.Yw.clear();
             s_.Ywb.clear();
         },
         "", "没有选择源文件"},
        {"source is a folder", [&] { ChooseFile("out"); }, Path("out"), "文件夹"},
        {"missing target folder",
         [&] {
             ChooseFile("big");
             s_.Amb = Path("nowhere/");
         },
         Path("nowhere/"), "不存在"},
        {"missing key file",
         [&] {
             ChooseFile("big");
             s_.Cmwb = 1;
             s_.Amw = Path("no.key");
         },
         Path("no.key"), "不存在"},
        {"no key file chosen",
         [&] {
             ChooseFile("big");
             s_.Cmwa = 1;
             s_.Amw.clear();
         },
         "", "没有选择密钥文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each arrange may set key flags or move the target, so both are reset before every case.
        s_.Cmwa = s_.Cmwb = 0;
        s_.Amb = Path("out/");
        window_.notices.clear();
        window_.log.clear();
        c.arrange();
        EXPECT_EQ(Run(Direction::kEncrypt), JobOutcome::kFailed);
        ASSERT_EQ(window_.notices.size(), 1u);
        // Where named is empty, find("") returns 0, so only the reason text is really checked.
        EXPECT_NE(window_.notices[0].find(c.named), std::string::npos) << window_.notices[0];
        EXPECT_NE(window_.notices[0].find(c.reason), std::string::npos) << window_.notices[0];
        ExpectWindowBack();
    }
}

TEST_F(MainJobTest, UnreadableSourceAndUnwritableTargetAsAnOrdinaryUser) {
    // Permission bits do not stop root, so the test is skipped when running as root.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads and writes everything; run as a user";
    Make("locked", 10);
    // With no permission bits at all, the owner cannot open the file for reading.
    fs::permissions(dir_ / "locked", fs::perms::none);
    ChooseFile("locked");
    EXPECT_EQ(Run(Direction::kEncrypt), JobOutcome::kFailed);
    EXPECT_NE(window_.notices.back().find("没有访问权限"), std::string::npos);
    Make("open", 10);
    ChooseFile("open");
    // Read and execute only: the folder can be listed, but no target file can be created in it.
    fs::permissions(dir_ / "out", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(Run(Direction::kEncrypt), JobOutcome::kFailed);
    EXPECT_NE(window_.notices.back().find("无法创建目标文件"), std::string::npos);
    // Write permission is restored so the folder and its contents can be removed afterwards.
    fs::permissions(dir_ / "out", fs::perms::owner_all);
    ExpectWindowBack();
}

// A sparse file of more than 2 GiB: the total is its real size, and the bar moves (the
// first block's percentage is not 100). The cancel at the first poll keeps the test short.
TEST_F(MainJobTest, SizesAboveTwoGibibytesAreCarriedWhole) {
    // 2^31 + 12345 = 2147496993 bytes, above the 32-bit signed maximum of 2147483647. An equal Afl
    // shows the size was not truncated.
    const std::int64_t size = (std::int64_t{1} << 31) + 12345;
    { std::ofstream(dir_ / "huge.bin", std::ios::binary); }
    // Resizing an empty file creates a sparse file, so no gigabytes are actually written.
    fs::resize_file(dir_ / "huge.bin", static_cast<std::uintmax_t>(size));
    progress_.cancelAtPoll = 30;  // within the second block: the first is written whole
    ChooseFile("huge.bin");
    ASSERT_EQ(Run(Direction::kEncrypt), JobOutcome::kFinished);
    EXPECT_EQ(s_.Afl, size);
    ASSERT_FALSE(progress_.percentages.empty());
    // One block of a file over 2 GiB is well under 1%, so the first report is 0.
    EXPECT_LT(progress_.percentages.front(), 1);
    EXPECT_GT(fs::file_size(dir_ / "out/huge.bin.jmw"), 0u) << "a cancel keeps whole blocks";
    ExpectWindowBack();

    fs::create_directories(dir_ / "tree");
    fs::rename(dir_ / "huge.bin", dir_ / "tree/huge.bin");
    progress_ = ProgressDouble();
    // A fresh progress double that cancels at its first poll, so the run over "tree/" stops early.
    progress_.cancelAtPoll = 1;
    s_.A = 1;
    s_.Yw = Path("tree/");
    s_.Amb = Path("out/");
    ASSERT_EQ(Run(Direction::kEncrypt), JobOutcome::kFinished);
    // Afl holds the same full 64-bit size when the file is reached through a folder.
    EXPECT_EQ(s_.Afl, size);
}

// A folder job shows the progress window whatever its size and round-trips every file.
TEST_F(MainJobTest, FolderTreeRoundTripsThroughBothDirections) {
    // The sizes cover 0 bytes, 1 byte, exactly the threshold and one over. The names cover an
    // uppercase ".JMW" and a non-ASCII name.
    const std::vector<std::pair<std::string, std::size_t>> files = {
        {"t/empty", 0},         {"t/one", 1},        {"t/a/exact", 300000},
        {"t/a/b/over", 300001}, {"t/a/b/c.JMW", 77}, {"t/z/名字.txt", 5000},
    };
    unsigned seed = 1;
    // Pre-increment gives the seeds 2 to 7, so no two files share contents.
    for (const auto& [name, size] : files) Make(name, size, ++seed);
    // A folder with no files, to check the walk recreates empty folders.
    fs::create_directories(dir_ / "t/hollow");
    fs::create_directories(dir_ / "enc");
    fs::create_directories(dir_ / "dec");
    input_.password = u"tree";
    s_.A = 1;
    s_.Ab = 1;
    s_.Yw = Path("t/");
    s_.Amb = Path("enc/");
    ASSERT_EQ(Run(Direction::kEncrypt), JobOutcome::kFinished);
    // Fyc comes first even though most files here are below the 300000-byte threshold.
    EXPECT_EQ(window_.log.front(), "Fyc");
    EXPECT_TRUE(window_.notices.empty());
    ExpectWindowBack();
    EXPECT_TRUE(fs::is_directory(dir_ / "enc/hollow")) << "empty folders are recreated";

    s_.Yw = Path("enc/");
    s_.Amb = Path("dec/");
    ASSERT_EQ(Run(Direction::kDecrypt), JobOutcome::kFinished);
    for (const auto& [name, size] : files) {
        // lexically_relative strips the leading "t", so "t/a/b/over" is expected back at
        // dec/a/b/over.
        const fs::path back = dir_ / "dec" / fs::path(name).lexically_relative("t");
        EXPECT_EQ(Read(back), Read(dir_ / name)) << name;
    }
}

TEST_F(MainJobTest, FolderCancelStopsTheWalkAndTheWindowComesBack) {
    Make("t/a/one", 10);
    Make("t/b/two", 10);
    s_.A = 1;
    s_.Ab = 1;
    s_.Yw = Path("t/");
    progress_.cancelAtPoll = 1;  // cancelled during the first folder's check
    ASSERT_EQ(Run(Direction::kEncrypt), JobOutcome::kFinished);
    // The walk creates no folder under out once cancelled.
    EXPECT_FALSE(fs::exists(dir_ / "out/a")) << "no folder is created after the cancel";
    EXPECT_TRUE(window_.notices.empty()) << "a cancel says nothing";
    ExpectWindowBack();
}

// The walk's own failures are told in the window's words, naming the folder.
TEST_F(MainJobTest, FolderJobFailuresSayWhichFolder) {
    Make("t/x", 10);
    Make("t/sub/y", 10);
    struct Case {
        const char* what;
        std::string source, target, named, reason;
    };
    // A file named "sub" sits where the walk over t/ needs to create blocked/sub/.
    Make("blocked/sub", 1);  // a file where the walk wants the folder "sub"
    const std::vector<Case> cases = {
        {"missing target folder", "t/", "missing/", Path("missing/"), "不存在"},
        {"missing source folder", "gone/", "out/", Path("gone/"), "不存在"},
        {"a file in the way of a folder", "t/", "blocked/", Path("blocked/sub/"), "同名文件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window_.notices.clear();
        s_.A = 1;
        s_.Ab = 1;
        s_.Yw = Path(c.source);
        s_.Amb = Path(c.target);
        EXPECT_EQ(Run(Direction::kEncrypt), JobOutcome::kFailed);
        ASSERT_EQ(window_.notices.size(), 1u);
        EXPECT_NE(window_.notices[0].find(c.named), std::string::npos) << window_.notices[0];
        EXPECT_NE(window_.notices[0].find(c.reason), std::string::npos) << window_.notices[0];
        ExpectWindowBack();
    }
    // x.jmw is expected to be written before the walk reaches sub and fails, and to stay
    // afterwards.
    EXPECT_TRUE(fs::exists(dir_ / "blocked/x.jmw")) << "files finished before the error stay";
}

// A pipe given as a key file (a preset path from the settings) or picked as a source is
// refused at once: the window must never wait for a writer that does not come.
TEST_F(MainJobTest, APipeAsKeyFileOrSourceIsRefusedWithoutWaiting) {
    Make("plain", 10);
    // Named pipes: opening one for reading waits until some writer opens it.
    ASSERT_EQ(::mkfifo(Path("key.fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(Path("source.fifo").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string named;
    };
    const std::vector<Case> cases = {
        {"key file",
         [&] {
             ChooseFile("plain");
             s_.Cmwb = 1;
             s_.Amw = Path("key.fifo");
         },
         Path("key.fifo")},
        {"source", [&] { ChooseFile("source.fifo"); }, Path("source.fifo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s_.Cmwa = s_.Cmwb = 0;
        window_.notices.clear();
        c.arrange();
        // The job runs on another thread so that a blocking open can be detected by a timeout
        // instead of stalling the test.
        auto job = std::async(std::launch::async, [&] { return Run(Direction::kEncrypt); });
        // After 10 seconds, opening the pipe for writing gives the waiting reader its writer, so
        // the job returns and the failure is reported.
        if (job.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let the hanging open go, so the test ends with its failure instead of hanging.
            const int fd = ::open(c.named.c_str(), O_WRONLY);
            ADD_FAILURE() << "the job waited on the pipe";
            ::close(fd);
        }
        // get() waits for the job to finish.
        EXPECT_EQ(job.get(), JobOutcome::kFailed);
        ASSERT_EQ(window_.notices.size(), 1u);
        EXPECT_NE(window_.notices[0].find(c.named), std::string::npos) << window_.notices[0];
        EXPECT_NE(window_.notices[0].find("不是普通文件"), std::string::npos) << window_.notices[0];
        ExpectWindowBack();
    }
}

// A target name the file system cannot take is told as it is, naming the file; nothing claims
// that a target was deleted.
TEST_F(MainJobTest, ATargetNameTooLongIsToldExactly) {
    const std::string name(252, 'n');  // 255 bytes is the longest name; ".jmw" makes 256
    Make(name, 10);
    ChooseFile(name);
    EXPECT_EQ(Run(Direction::kEncrypt), JobOutcome::kFailed);
    const std::string target = Path("out/" + name + ".jmw");
    EXPECT_EQ(window_.notices,
              std::vector<std::string>{"无法创建目标文件 " + target + ":文件名太长。"});
    // Zero entries in out: no partial target file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 0)
        << "nothing is left in the target folder";
    ExpectWindowBack();
}

// The elapsed time comes from a clock that only goes forward: a job across midnight, where the
// timer of the day starts again at 0, still shows how long it took.
TEST_F(MainJobTest, AJobAcrossMidnightShowsItsRealDuration) {
    Make("plain", 10);
    ChooseFile("plain");
    // The day timer wraps from 86399.5 to 0.25. The difference of those two would be 0.25 −
    // 86399.5 = −86399.25.
    std::vector<float> timer = {86399.5f, 0.25f};
    // The steady clock moves from 1000.0 to 1000.75, so the shown time must be 0.75.
    std::vector<double> steady = {1000.0, 1000.75};
    std::size_t t = 0, c = 0;
    common::SetTimerSource([&] { return timer[std::min(t++, timer.size() - 1)]; });
    common::SetSteadySource([&] { return steady[std::min(c++, steady.size() - 1)]; });
    const JobOutcome outcome = Run(Direction::kEncrypt);
    // The sources are cleared before the ASSERT, so a failing assertion, which returns from the
    // test, does not leave the fake clocks installed.
    common::SetTimerSource({});
    common::SetSteadySource({});
    ASSERT_EQ(outcome, JobOutcome::kFinished);
    EXPECT_EQ(window_.elapsed, "0.75");
}

}  // namespace
}  // namespace velmora::frontend
