// The pacing of Velmora's progress calls, with a clock the test moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/utf16le.h"
#include "frontend/progress_client.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/progress_double.h"

namespace velmora::test {
namespace {

using frontend::ProgressPacer;
using std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

// The server as the pacer sees it: a double, whose answers to questions sent without waiting
// come when the test says (or at once), and what reached it in a form a table can hold.
class Server : public frontend::AskingProgressObject {
  public:
    explicit Server(bool answersAtOnce = false, engine::JobContext* job = nullptr)
        : window(ProgressDouble::Start::kHidden, job), answersAtOnce_(answersAtOnce) {}
    void CFmshow() override {
        reached.push_back("CFmshow");
        question_.reset();
        window.CFmshow();
    }
    std::int32_t CFhz() override {
        reached.push_back("CFhz");
        return window.CFhz();
    }
    void Cwjm(std::u16string& i, std::u16string& j) override {
        reached.push_back("Cwjm " + common::Utf16ToUtf8(i));
        window.Cwjm(i, j);
    }
    void CpgbarV(std::int32_t& i) override {
        reached.push_back("CpgbarV " + std::to_string(i));
        window.CpgbarV(i);
    }
    void CFmunload() override {
        reached.push_back("CFmunload");
        question_.reset();
        window.CFmunload();
    }
    // The server answers in order: what the flag is when the question arrives.
    void AskCFhz() override {
        reached.push_back("CFhz, not waited for");
        question_ = window.CFhz();
        answered_ = answersAtOnce_;
    }
    std::optional<std::int32_t> CFhzAnswer() override {
        if (!question_ || !answered_) return std::nullopt;
        return std::exchange(question_, std::nullopt);
    }
    // The answer to the question on its way comes in.
    void Answer() { answered_ = true; }

    ProgressDouble window;
    std::vector<std::string> reached;

  private:
    bool answersAtOnce_;
    std::optional<std::int32_t> question_;
    bool answered_ = false;
};

// One call of the job at a moment of the test's clock, and the calls that it brings to the
// server.
struct Step {
    int atMs;
    const char* call;  // "CFhz", "Cwjm <file>", "CpgbarV <n>", "CFmshow", "CFmunload"; or at the
                       // server, "cancel" (the user) and "answer" (to the question on its way)
    std::vector<std::string> reached;
    std::int32_t answer = 0;  // of CFhz
};

TEST(ProgressPacerTest, CallsReachTheServerWithAQuestionAtMostOncePerFloor) {
    static_assert(ProgressPacer::kFloor == milliseconds(20), "the steps below assume 20 ms");
    const std::string asked = "CFhz, not waited for";
    const Step steps[] = {
        {0, "CFmshow", {"CFmshow"}},
        {0, "Cwjm a", {}},     // paths and percentages wait for the next question to the
        {0, "CpgbarV 5", {}},  // server and go just ahead of it
        {1, "CFhz", {"Cwjm a", "CpgbarV 5", "CFhz"}, 1},  // a job's first look waits its answer
        {2, "Cwjm b", {}},
        {2, "CpgbarV 10", {}},
        {3, "Cwjm c", {}},       // later paths take the place of earlier ones,
        {3, "CpgbarV 150", {}},  // while every percentage is kept
        {4, "CpgbarV 100", {}},  // but one that would leave the bar as it is
        {5, "CFhz", {}, 1},
        {20, "CFhz", {}, 1},  // the floor counts from the last question
        {21, "CFhz", {"Cwjm c", "CpgbarV 10", "CpgbarV 150", asked}, 1},
        {22, "CpgbarV 20", {}},
        {25, "cancel", {}},
        {30, "answer", {}},  // to the question asked before the cancel
        {40, "CFhz", {}, 1},
        {41, "CFhz", {"CpgbarV 20", asked}, 1},
        {50, "CpgbarV 25", {}},
        {60, "CFhz", {}, 1},  // the cancel's answer is on its way: the cost of the pacing
        {61, "answer", {}},
        {61, "CFhz", {}, 0},
        // A stop is asked again and waited for, never carried over; what waited is dropped.
        {61, "CFhz", {"CFhz"}, 0},
        {62, "CFmshow", {"CFmshow"}},
        {62, "CFhz", {"CFhz"}, 1},  // a new job's first look waits its answer
        {82, "CFhz", {asked}, 1},
        {83, "CpgbarV 100", {}},
        {83, "CFmunload", {"CpgbarV 100", "CFmunload"}},  // the bar reaches the last percentage
        {84, "CFhz", {"CFhz"}, 0},  // the question on its way went with the window
        {85, "Cwjm z", {}},         // what waits when a window is shown belongs to no job
        {85, "CFmshow", {"CFmshow"}},
        {85, "CFhz", {"CFhz"}, 1},
        {86, "CpgbarV 100", {}},  // the new window's bar starts from nothing
        {86, "CFmunload", {"CpgbarV 100", "CFmunload"}},
    };
    TimePoint now{};
    auto owned = std::make_unique<Server>();
    Server& server = *owned;
    ProgressPacer pacer(std::move(owned), ProgressPacer::kFloor, [&now] { return now; });
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.atMs) + " ms " + step.call);
        now = TimePoint{} + milliseconds(step.atMs);
        server.reached.clear();
        const std::string call = step.call;
        const std::string argument = call.substr(call.find(' ') + 1);
        if (call == "CFmshow") pacer.CFmshow();
        if (call == "CFmunload") pacer.CFmunload();
        if (call == "cancel") {
            server.window.flag = 0;
            server.window.shown = false;
        }
        if (call == "answer") server.Answer();
        if (call == "CFhz") {
            EXPECT_EQ(pacer.CFhz(), step.answer);
        }
        if (call.starts_with("Cwjm")) {
            std::u16string i = common::Utf8ToUtf16(argument), j = u"target";
            pacer.Cwjm(i, j);
        }
        if (call.starts_with("CpgbarV")) {
            std::int32_t percent = std::stoi(argument);
            pacer.CpgbarV(percent);
            EXPECT_EQ(percent, std::clamp(std::stoi(argument), 0, 100))
                << "as the server hands it back";
        }
        EXPECT_EQ(server.reached, step.reached);
    }
}

// The bar receives the percentages of the existing tables (engine/file_drivers_test.cpp)
// whatever the clock does.
class ProgressPacerJobTest : public EngineTest {
  protected:
    struct Seen {
        // The percentages that reached the server before each job's CFmunload.
        std::vector<std::vector<std::int32_t>> jobs;
        int polls = 0;
        int paths = 0;
    };
    // Encrypts `plain`, then decrypts the result, each as a job of its own with the window shown
    // and closed around it, on a copy of the engine as it stands, so that every run codes the
    // same segments.
    Seen Run(const Bytes& plain, const ProgressPacer::Clock& clock, bool paced) {
        engine::Jmi jmi = jmi_;
        WriteFile(Path("plain"), plain);
        std::filesystem::remove(Path("plain.jmw"));
        std::filesystem::remove(Path("back"));
        auto progress = std::make_unique<Server>(true, &job_);
        ProgressDouble& server = progress->window;
        std::unique_ptr<engine::ProgressObject> object;
        if (paced) {
            object =
                std::make_unique<ProgressPacer>(std::move(progress), ProgressPacer::kFloor, clock);
        } else {
            object = std::move(progress);
        }
        job_ = {static_cast<std::int64_t>(plain.size()), 1, object.get(), 0.0};
        jmi.SetKeyFromPassword(u"pace", 0);
        object->CFmshow();
        jmi.EncryptFile(Path("plain"), Path("plain.jmw"), job_);
        object->CFmunload();
        job_.ProcessedTotal = 0;
        job_.Afl = static_cast<std::int64_t>(std::filesystem::file_size(Path("plain.jmw")));
        jmi.SetKeyFromPassword(u"pace", 1);
        object->CFmshow();
        jmi.DecryptFile(Path("plain.jmw"), Path("back"), job_);
        object->CFmunload();
        EXPECT_EQ(ReadFile(Path("back")), plain);
        Seen seen;
        seen.jobs.emplace_back();
        auto percentage = server.percentages.begin();
        for (const std::string& call : server.calls) {
            if (call == "CpgbarV") seen.jobs.back().push_back(*percentage++);
            if (call == "CFmunload") seen.jobs.emplace_back();
        }
        seen.jobs.pop_back();
        seen.polls = server.polls;
        seen.paths = server.Count("Cwjm");
        return seen;
    }
};

TEST_F(ProgressPacerJobTest, TheBarGetsTheSamePercentagesWhateverTheClock) {
    const Bytes plain = Pattern(7000000, 13, 1);
    const Seen unpaced = Run(plain, {}, false);
    ASSERT_EQ(unpaced.jobs.size(), 2u);
    // The encryption, as the engine's table has it for this size.
    EXPECT_EQ(unpaced.jobs[0],
              (std::vector<std::int32_t>{4,  9,  13, 17, 21, 26, 30, 34, 39, 43, 47, 51,
                                         56, 60, 64, 69, 71, 76, 80, 84, 89, 93, 97, 100}));
    // A percentage that repeats the one before leaves the bar as it is and is not sent; the
    // decryption ends on such repeats.
    std::vector<std::vector<std::int32_t>> changes = unpaced.jobs;
    for (auto& job : changes) job.erase(std::unique(job.begin(), job.end()), job.end());
    ASSERT_LT(changes[1].size(), unpaced.jobs[1].size());

    std::mt19937 random(7);
    struct Clock {
        const char* what;
        std::function<milliseconds()> step;  // how far the clock moves at each reading
    };
    const Clock clocks[] = {
        {"standing still", [] { return milliseconds(0); }},
        {"a tenth of the floor per reading", [] { return milliseconds(2); }},
        {"past the floor at every reading", [] { return milliseconds(21); }},
        {"at random", [&random] { return milliseconds(random() % 41); }},
    };
    for (const Clock& c : clocks) {
        SCOPED_TRACE(c.what);
        TimePoint now{};
        const Seen paced = Run(
            plain,
            [&] {
                now += c.step();
                return now;
            },
            true);
        EXPECT_EQ(paced.jobs, changes);
        EXPECT_LE(paced.polls, unpaced.polls);
        EXPECT_GE(paced.polls, 2) << "each job's first look is real";
        EXPECT_EQ(paced.paths, 2) << "each job's paths are shown";
    }
}

}  // namespace
}  // namespace velmora::test
