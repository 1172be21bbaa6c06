// The user cancels while a client calls the real pellorin (its test variant, on a private session
// bus) as fast as it can, in a job's order: the cancel must hold every time, whichever call it
// falls before. A call that arrived after the cancel used to load a fresh window whose flag said
// go on, and the job ran on with no window on screen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusReply>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/progress_object.h"
#include "frontend/progress_client.h"
#include "frontend/vesk_interface.h"
#include "tests/progress_server/window_user.h"

namespace velmora::test {
namespace {

// A client that waits for every reply, as Velmora's client once did and as any caller of the
// interface still may.
class WaitingClient : public engine::ProgressObject {
  public:
    WaitingClient()
        : proxy_(QStringLiteral("org.velmora.Pellorin"), QStringLiteral("/Class1"),
                 QDBusConnection::sessionBus()) {}
    void CFmshow() override { Check(QDBusReply<void>(proxy_.CFmshow())); }
    std::int32_t CFhz() override {
        const QDBusReply<int> reply = proxy_.CFhz();
        Check(reply);
        return reply.value();
    }
    void Cwjm(std::u16string& i, std::u16string& j) override {
        QString outJ;
        const QDBusReply<QString> reply =
            proxy_.Cwjm(QString::fromStdU16String(i), QString::fromStdU16String(j), outJ);
        Check(reply);
        i = reply.value().toStdU16String();
        j = outJ.toStdU16String();
    }
    void CpgbarV(std::int32_t& i) override {
        const QDBusReply<int> reply = proxy_.CpgbarV(i);
        Check(reply);
        i = reply.value();
    }
    void CFmunload() override { Check(QDBusReply<void>(proxy_.CFmunload())); }

  private:
    template <typename Reply>
    static void Check(const Reply& reply) {
        if (!reply.isValid()) throw std::runtime_error(reply.error().message().toStdString());
    }

    OrgVelmoraVesk_Class1Interface proxy_;
};

enum class Caller {
    kWaiting,   // every call waits for its reply
    kVelmoras,  // Velmora's client: Cwjm and CpgbarV go out without waiting
};

struct Case {
    Caller caller;
    UserAction action;
};

std::string Name(const Case& c) {
    return std::string(c.caller == Caller::kWaiting ? "Waiting" : "Velmoras") +
           (c.action == UserAction::kCancelButton ? "ClientCancelButton" : "ClientCloseBox");
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << Name(c);
}

class CancelUnderLoad : public testing::TestWithParam<Case> {
  protected:
    static constexpr int kRounds = 12;
    // Calls after the first 0, all of which must answer 0 as well.
    static constexpr int kPollsAfterCancel = 150;
};

TEST_P(CancelUnderLoad, HoldsUntilTheNextShowWhateverCallsComeIn) {
    WindowUser user;
    // Finds the server, checks its identity and makes this process known to it.
    frontend::ProgressClient velmoras;
    WaitingClient waiting;
    engine::ProgressObject& client = GetParam().caller == Caller::kWaiting
                                         ? static_cast<engine::ProgressObject&>(waiting)
                                         : velmoras;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(1, 25);

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::int64_t before = user.LastInputTime();
        client.CFmshow();
        ASSERT_EQ(client.CFhz(), 1) << "a show after a cancel starts from a fresh window";
        user.Act(GetParam().action, delayMs(random));

        struct Poll {
            std::int64_t sent;
            std::int32_t answer;
        };
        std::vector<Poll> polls;
        int zeros = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (std::int32_t percent = 0; zeros < kPollsAfterCancel; ++percent) {
            if (std::chrono::steady_clock::now() > giveUp) break;
            const std::int64_t sent = SteadyNow();
            polls.push_back({sent, client.CFhz()});
            if (polls.back().answer == 0) ++zeros;
            std::int32_t value = percent % 101;
            client.CpgbarV(value);
            std::u16string i = u"/home/用户/大文件.bin";
            std::u16string j = u"/home/用户/大文件.bin.jmw";
            client.Cwjm(i, j);
        }
        user.Finish();

        const std::int64_t input = user.LastInputTime();
        ASSERT_GT(input, before) << "the user's input never reached the window";
        // The server handles one thing at a time: a poll sent after the input reached the
        // window is answered after the window has handled it.
        int afterInput = 0;
        for (const Poll& poll : polls) {
            if (poll.sent <= input) continue;
            ++afterInput;
            ASSERT_EQ(poll.answer, 0) << "poll " << afterInput << " after the cancel said go on";
        }
        EXPECT_GT(afterInput, 0);
        ASSERT_EQ(zeros, kPollsAfterCancel) << "the cancel was lost";
        EXPECT_FALSE(user.WindowShown()) << "a call after the cancel brought the window back";
        client.CFmunload();
        EXPECT_EQ(client.CFhz(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Clients, CancelUnderLoad,
                         testing::Values(Case{Caller::kWaiting, UserAction::kCancelButton},
                                         Case{Caller::kWaiting, UserAction::kCloseBox},
                                         Case{Caller::kVelmoras, UserAction::kCancelButton},
                                         Case{Caller::kVelmoras, UserAction::kCloseBox}),
                         [](const testing::TestParamInfo<Case>& info) { return Name(info.param); });

}  // namespace
}  // namespace velmora::test

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
