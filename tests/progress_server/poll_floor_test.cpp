// The time floor on the polls of Velmora's progress client, with a clock the test moves.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frontend/progress_client.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/progress_double.h"

namespace velmora::test {
namespace {

using std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

// The server's side as the floor sees it: a double it owns, reachable by the test.
struct Server {
    ProgressDouble* progress = nullptr;
    std::unique_ptr<frontend::PollFloor> floor;
};

Server Floored(std::function<TimePoint()> clock, ProgressDouble::Start start,
               engine::JobContext* job = nullptr) {
    auto progress = std::make_unique<ProgressDouble>(start, job);
    Server server{progress.get(), nullptr};
    server.floor = std::make_unique<frontend::PollFloor>(
        std::move(progress), frontend::PollFloor::kFloor, std::move(clock));
    return server;
}

// One look at the flag, or a show or unload, at a moment of the test's clock.
struct Step {
    int atMs;
    const char* call;     // "CFhz", "CFmshow", "CFmunload", or "cancel" (the user, at the server)
    std::int32_t answer;  // what CFhz answers the job
    bool asked;           // whether that CFhz reached the server
};

TEST(PollFloorTest, AsksTheServerAtMostOncePerFloorAndNeverCarriesAStopOver) {
    static_assert(frontend::PollFloor::kFloor == milliseconds(20), "the steps below assume 20 ms");
    const Step steps[] = {
        {0, "CFmshow", 0, false},
        {0, "CFhz", 1, true},  // a job's first look is real
        {5, "CFhz", 1, false},
        {19, "CFhz", 1, false},
        {20, "CFhz", 1, true},  // the floor has passed
        {21, "cancel", 0, false},
        {39, "CFhz", 1, false},  // the cancel is not seen yet: the cost of the floor
        {40, "CFhz", 0, true},
        {40, "CFhz", 0, true},  // a stop is asked again, never carried over
        {41, "CFmshow", 0, false},
        {41, "CFhz", 1, true},  // a new job's first look is real
        {42, "CFmunload", 0, false},
        {42, "CFhz", 0, true},  // and so is the first after an unload
        {43, "CFhz", 0, true},
    };
    TimePoint now{};
    Server server = Floored([&now] { return now; }, ProgressDouble::Start::kHidden);
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.atMs) + " ms " + step.call);
        now = TimePoint{} + milliseconds(step.atMs);
        const int before = server.progress->polls;
        const std::string call = step.call;
        if (call == "CFmshow") server.floor->CFmshow();
        if (call == "CFmunload") server.floor->CFmunload();
        if (call == "cancel") {
            server.progress->flag = 0;
            server.progress->shown = false;
        }
        if (call == "CFhz") {
            EXPECT_EQ(server.floor->CFhz(), step.answer);
            EXPECT_EQ(server.progress->polls - before, step.asked ? 1 : 0);
        }
    }
}

// Everything but the looks goes to the server as it comes, so the bar gets the percentages of
// the existing tables (engine/file_drivers_test.cpp) whatever the clock does.
class PollFloorJobTest : public EngineTest {
  protected:
    struct Seen {
        std::vector<std::string> calls;  // every call but CFhz, in order
        std::vector<std::int32_t> percentages;
        int polls = 0;
    };
    // Encrypts `plain`, then decrypts the result, each as a job of its own with the window shown
    // and closed around it, on a copy of the engine as it stands, so that every run codes the
    // same segments.
    Seen Run(const Bytes& plain, const std::function<TimePoint()>& clock, bool floored) {
        engine::Jmi jmi = jmi_;
        WriteFile(Path("plain"), plain);
        std::filesystem::remove(Path("plain.jmw"));
        std::filesystem::remove(Path("back"));
        auto progress = std::make_unique<ProgressDouble>(ProgressDouble::Start::kHidden, &job_);
        ProgressDouble& server = *progress;
        std::unique_ptr<engine::ProgressObject> object = std::move(progress);
        if (floored) {
            object = std::make_unique<frontend::PollFloor>(std::move(object),
                                                           frontend::PollFloor::kFloor, clock);
        }
        job_ = {static_cast<std::int64_t>(plain.size()), 1, object.get(), 0.0};
        jmi.SetKeyFromPassword(u"floor", 0);
        object->CFmshow();
        jmi.EncryptFile(Path("plain"), Path("plain.jmw"), job_);
        object->CFmunload();
        job_.ProcessedTotal = 0;
        job_.Afl = static_cast<std::int64_t>(std::filesystem::file_size(Path("plain.jmw")));
        jmi.SetKeyFromPassword(u"floor", 1);
        object->CFmshow();
        jmi.DecryptFile(Path("plain.jmw"), Path("back"), job_);
        object->CFmunload();
        EXPECT_EQ(ReadFile(Path("back")), plain);
        Seen seen;
        for (const std::string& call : server.calls) {
            if (call != "CFhz") seen.calls.push_back(call);
        }
        seen.percentages = server.percentages;
        seen.polls = server.polls;
        return seen;
    }
};

TEST_F(PollFloorJobTest, TheBarGetsTheSamePercentagesWhateverTheClock) {
    const Bytes plain = Pattern(7000000, 13, 1);
    const Seen unfloored = Run(plain, {}, false);
    // The encryption's part, as the engine's table has it for this size.
    const std::vector<std::int32_t> encrypting = {4,  9,  13, 17, 21, 26, 30, 34, 39, 43, 47, 51,
                                                  56, 60, 64, 69, 71, 76, 80, 84, 89, 93, 97, 100};
    ASSERT_GT(unfloored.percentages.size(), encrypting.size());
    EXPECT_EQ(std::vector<std::int32_t>(unfloored.percentages.begin(),
                                        unfloored.percentages.begin() + encrypting.size()),
              encrypting);

    std::mt19937 random(7);
    struct Clock {
        const char* what;
        std::function<milliseconds()> step;  // how far the clock moves at each look
    };
    const Clock clocks[] = {
        {"standing still", [] { return milliseconds(0); }},
        {"a tenth of the floor per look", [] { return milliseconds(2); }},
        {"past the floor at every look", [] { return milliseconds(21); }},
        {"at random", [&random] { return milliseconds(random() % 41); }},
    };
    for (const Clock& c : clocks) {
        SCOPED_TRACE(c.what);
        TimePoint now{};
        const Seen floored = Run(
            plain,
            [&] {
                now += c.step();
                return now;
            },
            true);
        EXPECT_EQ(floored.calls, unfloored.calls);
        EXPECT_EQ(floored.percentages, unfloored.percentages);
        EXPECT_LE(floored.polls, unfloored.polls);
        EXPECT_GE(floored.polls, 2) << "each job's first look is real";
    }
}

}  // namespace
}  // namespace velmora::test
