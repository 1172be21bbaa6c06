// velmora-cli as a user meets it: the password prompt on a terminal, the lines it prints, and
// what it does when its output, its sources or another run misbehave.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "tests/cli/cli_program.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;

// Fixture helpers on top of CliProgramTest: every path is built under the test's folder dir_, and
// files are read and written as raw bytes, so names and contents reach the program unchanged.
class ProgramTest : public CliProgramTest {
  protected:
    std::string P(const std::string& name) const { return (dir_ / name).string(); }
    // Takes the whole file as bytes; a file that cannot be opened gives an empty string, because
    // the stream yields nothing.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The "source -> target" pairs of report lines.
    static std::vector<std::pair<std::string, std::string>> Reported(const std::string& out) {
        // Splits each line at its first " -> " and skips lines without one: "/d/a -> /d/a.jmw"
        // gives ("/d/a", "/d/a.jmw"), where the 4 skips the arrow itself.
        std::vector<std::pair<std::string, std::string>> pairs;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t arrow = line.find(" -> ");
            if (arrow != std::string::npos) {
                pairs.emplace_back(line.substr(0, arrow), line.substr(arrow + 4));
            }
        }
        return pairs;
    }
};

TEST_F(ProgramTest, ThePasswordIsAskedOnTheTerminalTwiceToEncryptOnceToDecryptAndNeverShown) {
    Write(dir_ / "a", "plain text");
    // With terminal set, the program talks to a terminal; both entries sit in its input, one per
    // prompt.
    Child child = Start({"encrypt", P("a")}, "s3cret\ns3cret\n", {.terminal = true});
    EXPECT_EQ(Finish(child), 0);
    std::string seen = Out();
    EXPECT_NE(seen.find("Password: "), std::string::npos) << seen;
    EXPECT_NE(seen.find("Repeat password: "), std::string::npos) << seen;
    // The typed password must not appear in what the terminal showed.
    EXPECT_EQ(seen.find("s3cret"), std::string::npos) << seen;

    fs::create_directory(dir_ / "out");
    child = Start({"decrypt", P("a.jmw"), "-o", P("out")}, "s3cret\n", {.terminal = true});
    EXPECT_EQ(Finish(child), 0);
    seen = Out();
    EXPECT_NE(seen.find("Password: "), std::string::npos) << seen;
    // Decrypting asks once, so no second prompt appears.
    EXPECT_EQ(seen.find("Repeat"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("s3cret"), std::string::npos) << seen;
    EXPECT_EQ(Read(dir_ / "out/a"), "plain text");

    // Two different entries encrypt nothing.
    child = Start({"encrypt", P("a")}, "one\ntwo\n", {.terminal = true});
    EXPECT_EQ(Finish(child), 1);
    EXPECT_NE(Out().find("The two passwords differ; nothing was encrypted."), std::string::npos);
    // a.jmw already exists, so a second encryption would be numbered 1a.jmw; its absence shows
    // nothing was written.
    EXPECT_FALSE(fs::exists(dir_ / "1a.jmw"));
}

TEST_F(ProgramTest, EveryLineNamesItsPathsEscapedAndTheDiskKeepsTheBytes) {
    // Names that would colour the terminal, break the report's lines, or are not UTF-8.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"plain.txt", "plain.txt"},  {"esc\x1b[31mRED\x1b[0m", "esc\\x1b[31mRED\\x1b[0m"},
        {"new\nline", "new\\nline"}, {"caf\xe9", "caf\\xe9"},
        {"报告.txt", "报告.txt"},
    };
    // One worker, so the whole output can be compared to lines built in the order the names are
    // given.
    std::vector<std::string> args = {"encrypt", "--password-stdin", "-j", "1"};
    std::string expected;
    for (const auto& [name, shown] : names) {
        Write(dir_ / name, "x");
        args.push_back(P(name));
        // Control bytes and bytes that are not UTF-8 are shown as escapes such as \x1b or \n,
        // while valid UTF-8 is shown as it is.
        expected += dir_.string() + "/" + shown + " -> " + dir_.string() + "/" + shown + ".jmw\n";
    }
    EXPECT_EQ(Run(args, "pw\n"), 0);
    EXPECT_EQ(Out(), expected);
    EXPECT_EQ(Err(), "");
    // Only the report is escaped: each target on disk carries the raw name plus ".jmw".
    for (const auto& [name, shown] : names)
        EXPECT_TRUE(fs::exists(dir_ / (name + ".jmw"))) << shown;

    // A missing source ends the run with status 1, and its escaped name goes to standard error
    // only.
    EXPECT_EQ(Run({"encrypt", "--password-stdin", P("gone\x1b[2J")}, "pw\n"), 1);
    EXPECT_EQ(Err(),
              "velmora-cli: The source " + dir_.string() + "/gone\\x1b[2J does not exist.\n");
    EXPECT_EQ(Out(), "");
}

TEST_F(ProgramTest, AFolderThatCannotBeListedIsLeftOutWithAWarningAsAnOrdinaryUser) {
    // Root can list a folder whose mode is 0, so the case cannot arise there.
    if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder";
    Write(dir_ / "a", "plain");
    fs::create_directories(dir_ / "tree/locked");
    Write(dir_ / "tree/a", "plain");
    Write(dir_ / "tree/locked/b", "plain");
    ::chmod((dir_ / "tree/locked").c_str(), 0);
    const int status = Run({"encrypt", P("tree"), "-o", P("out"), "--password-stdin"}, "pw\n");
    ::chmod((dir_ / "tree/locked").c_str(), 0755);
    EXPECT_EQ(status, 0);
    // A folder that cannot be listed is a warning, not a failure: status stays 0, and the name
    // carries a trailing slash.
    EXPECT_EQ(Err(),
              "velmora-cli: left out: Cannot list " + P("tree/locked/") + ": permission denied.\n");
    EXPECT_EQ(Out(), P("tree/a") + " -> " + P("out/a.jmw") + "\n");
}

TEST_F(ProgramTest, ReportLinesLostOnAFullOutputEndTheRunWithStatusOne) {
    Write(dir_ / "a", "plain");
    const Child child =
        Start({"encrypt", P("a"), "--password-stdin"}, "pw\n", {.standardOutput = "/dev/full"});
    EXPECT_EQ(Finish(child), 1);
    EXPECT_EQ(Err(), "velmora-cli: Report lines could not be written to standard output.\n");
    EXPECT_TRUE(fs::exists(dir_ / "a.jmw"));  // the file itself was made
}

TEST_F(ProgramTest, ASourceThatGrowsWhileItIsReadIsCodedAsItWasAndTheRunFails) {
    WriteBig(dir_ / "grow", 30);
    std::atomic<bool> writing{true};
    // Appends 64 KiB every 2 ms while the run reads the file, so the size keeps changing under it.
    std::thread writer([&] {
        std::ofstream out(dir_ / "grow", std::ios::binary | std::ios::app);
        const std::string more(65536, 'g');
        while (writing) {
            out << more << std::flush;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const int status = Run({"encrypt", P("grow"), "--password-stdin", "-q"}, "pw\n");
    writing = false;
    writer.join();
    EXPECT_EQ(status, 1);
    const std::string prefix =
        "velmora-cli: " + P("grow") + " changed while it was read: only its first ";
    const std::string err = Err();
    // rfind with position 0 tests only whether err starts with the prefix.
    ASSERT_EQ(err.rfind(prefix, 0), 0u) << err;
    // The count follows the prefix: for "...only its first 31457280 bytes were encrypted.\n",
    // coded is 31457280, and the rest after its digits must be exactly the suffix.
    const std::size_t coded = std::stoull(err.substr(prefix.size()));
    EXPECT_EQ(err.substr(prefix.size() + std::to_string(coded).size()), " bytes were encrypted.\n");
    // At least the file's starting size, 30 << 20 bytes, was coded.
    EXPECT_GE(coded, std::size_t{30} << 20);

    fs::create_directory(dir_ / "out");
    EXPECT_EQ(Run({"decrypt", P("grow.jmw"), "-o", P("out"), "--password-stdin"}, "pw\n"), 0);
    // Appends leave earlier bytes alone, so the decrypted file must equal the first coded bytes of
    // the grown file.
    EXPECT_EQ(Read(dir_ / "out/grow"), Read(dir_ / "grow").substr(0, coded));
}

TEST_F(ProgramTest, TwoRunsOnOneTreeNeitherTakesTheOthersUnfinishedFiles) {
    // The second run starts while the first writes its targets into the same tree: the first
    // run's hidden half-written files must not become the second run's sources.
    fs::create_directories(dir_ / "tree/sub");
    for (int i = 0; i < 12; ++i) {
        // Odd numbers go into sub, even ones stay at the top, so both levels are written while the
        // second run walks the tree.
        WriteBig(dir_ / "tree" / ((i % 2 == 1 ? "sub/f" : "f") + std::to_string(i)), 6);
    }
    const std::vector<std::string> args = {"encrypt", P("tree"), "--password-stdin", "-j", "1"};
    const Child first = Start(args, "pw\n");
    // Gives the first run time to have hidden temporary files in the tree before the second run
    // lists it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Child second = Start(args, "pw\n");
    EXPECT_EQ(Finish(first), 0) << Err(first);
    EXPECT_EQ(Finish(second), 0) << Err(second);
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "tree")) {
        EXPECT_EQ(entry.path().filename().string().find(".velmora-unfinished-"), std::string::npos)
            << entry.path();
    }
    // Every file either run published decrypts to the whole of its source.
    int checked = 0;
    for (const Child* run : {&first, &second}) {
        const auto pairs = Reported(Out(*run));
        // 12 or more: the second run may also find and encrypt the .jmw files the first run had
        // already published.
        EXPECT_GE(pairs.size(), 12u);
        std::vector<std::string> decrypt = {"decrypt", "--password-stdin", "-o", P("plain")};
        for (const auto& [source, target] : pairs) decrypt.push_back(target);
        // Each pass decrypts into a fresh folder.
        fs::remove_all(dir_ / "plain");
        ASSERT_EQ(Run(decrypt, "pw\n"), 0) << Err();
        const auto back = Reported(Out());
        ASSERT_EQ(back.size(), pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            // Plain references, not a structured binding, which clang 14 cannot capture.
            const std::string& source = pairs[i].first;
            const std::string& target = pairs[i].second;
            // The decrypt report's source is the encrypted target, so the pair is found by that
            // path, and its target is the restored file.
            const auto found = std::find_if(back.begin(), back.end(),
                                            [&](const auto& pair) { return pair.first == target; });
            ASSERT_NE(found, back.end()) << target;
            EXPECT_EQ(Read(found->second), Read(source)) << source;
            ++checked;
        }
    }
    // 12 pairs at least for each of the two runs.
    EXPECT_GE(checked, 24);
}

TEST_F(ProgramTest, DecryptingTouchesNeitherTheNoiseStateNorTheCurrentFolder) {
    Write(dir_ / "a", "plain");
    EXPECT_EQ(Run({"encrypt", P("a"), "--password-stdin"}, "pw\n"), 0);
    const std::string state = Read(state_ / "velmora/ZGDcsh.lib");
    // The encryption left its state file, which must have exactly 160 bytes.
    ASSERT_EQ(state.size(), 160u);
    fs::create_directory(dir_ / "here");
    const Child child = Start({"decrypt", P("a.jmw"), "-o", P("out"), "--password-stdin"}, "pw\n",
                              {.workingFolder = P("here")});
    EXPECT_EQ(Finish(child), 0);
    EXPECT_EQ(Read(dir_ / "out/a"), "plain");
    // The state must be unchanged byte for byte after decrypting.
    EXPECT_EQ(Read(state_ / "velmora/ZGDcsh.lib"), state);
    EXPECT_TRUE(fs::is_empty(dir_ / "here"));
}

}  // namespace
}  // namespace velmora::cli
