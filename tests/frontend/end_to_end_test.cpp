// Velmora's start-up, jobs and shut-down against the real pellorin (its test variant) on a
// private session bus (run by with_session_bus.sh). Velmora's window runs on the offscreen
// platform; the user acts on pellorin's window through its test hooks or, when the test is run
// on a display of its own, through the X server (see window_user.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <utility>

#include "common/qt/message_boxes.h"
#include "frontend/main_window.h"
#include "frontend/program.h"
#include "frontend/progress_client.h"
#include "frontend/progress_factory.h"
#include "frontend/window_instances.h"
#include "tests/progress_server/window_user.h"
#include "tests/support/temp_folder.h"

namespace velmora::frontend {
namespace {

namespace fs = std::filesystem;

// The test variant of pellorin's hooks; the user's actions take the arguments of theirs.
template <typename... Arguments>
bool Hook(const char* name, Arguments... arguments) {
    QDBusInterface hooks(QStringLiteral("org.velmora.Pellorin"), QStringLiteral("/TestHooks"),
                         QStringLiteral("org.velmora.Pellorin.TestHooks"));
    const QDBusReply<bool> reply = hooks.call(QString::fromLatin1(name), arguments...);
    EXPECT_TRUE(reply.isValid()) << reply.error().message().toStdString();
    return reply.value();
}

bool Registered() {
    return qEnvironmentVariable("PELLORIN_EXPECT_UNREGISTERED").isEmpty();
}

// The real progress object, with the user pressing cancel in the progress window as soon as
// the first file's paths are shown there.
class CancelAtFirstFile : public engine::ProgressObject {
  public:
    explicit CancelAtFirstFile(std::unique_ptr<engine::ProgressObject> inner)
        : inner_(std::move(inner)) {}
    void CFmshow() override { inner_->CFmshow(); }
    std::int32_t CFhz() override { return inner_->CFhz(); }
    void Cwjm(std::u16string& i, std::u16string& j) override {
        inner_->Cwjm(i, j);
        if (files++ == 0) {
            windowShownDuringJob = Hook("WindowShown");
            Hook("ClickCancel", 0);
        }
    }
    void CpgbarV(std::int32_t& i) override { inner_->CpgbarV(i); }
    void CFmunload() override { inner_->CFmunload(); }

    int files = 0;
    bool windowShownDuringJob = false;

  private:
    std::unique_ptr<engine::ProgressObject> inner_;
};

// What reaches the server through Velmora's progress object (the pacing of its calls sits
// outside, as the program has it): every call with the moment it was sent and, for a look at
// the flag, its answer. On each job's first percentage the user is told to cancel a little
// later.
class ServerSide : public AskingProgressObject {
  public:
    ServerSide(std::unique_ptr<ProgressClient> inner, std::function<void()> firstPercent)
        : inner_(std::move(inner)), firstPercent_(std::move(firstPercent)) {}
    void CFmshow() override {
        Record("CFmshow");
        inner_->CFmshow();
        armed_ = true;
    }
    std::int32_t CFhz() override {
        const std::size_t call = Record("CFhz");
        calls[call].answer = inner_->CFhz();
        return calls[call].answer;
    }
    void Cwjm(std::u16string& i, std::u16string& j) override {
        Record("Cwjm");
        inner_->Cwjm(i, j);
    }
    void CpgbarV(std::int32_t& i) override {
        Record("CpgbarV");
        inner_->CpgbarV(i);
        if (std::exchange(armed_, false)) firstPercent_();
    }
    void CFmunload() override {
        Record("CFmunload");
        inner_->CFmunload();
    }
    void AskCFhz() override {
        asked_ = Record("CFhz");
        inner_->AskCFhz();
    }
    std::optional<std::int32_t> CFhzAnswer() override {
        const std::optional<std::int32_t> answer = inner_->CFhzAnswer();
        if (answer) calls[asked_].answer = *answer;
        return answer;
    }

    struct Call {
        std::string name;
        std::int64_t sent;
        std::int32_t answer = -1;  // of a look whose answer the job read
    };
    std::vector<Call> calls;

  private:
    std::size_t Record(const char* name) {
        calls.push_back({name, test::SteadyNow()});
        return calls.size() - 1;
    }

    std::unique_ptr<ProgressClient> inner_;
    std::function<void()> firstPercent_;
    bool armed_ = false;
    std::size_t asked_ = 0;
};

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "run");
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString((dir_ / "run").string()));
        common::SetMessageBoxes(&boxes_);
    }
    void TearDown() override {
        SetProgressFactory({});
        common::SetMessageBoxes(nullptr);
        QDir::setCurrent(oldCwd_);
    }
    void Make(const fs::path& name, std::size_t size) {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << std::string(size, 'v');
    }

    test::TempFolder folder_{"velmora-e2e"};
    const fs::path dir_ = folder_.Path();
    QString oldCwd_;
    common::ScriptedMessageBoxes boxes_;
};

TEST_F(EndToEnd, StartUpFolderJobWithCancelAndShutDown) {
    if (!Registered()) GTEST_SKIP() << "runs with a registered server";
    Make("src/a.txt", 1024);
    Make("src/b.txt", 1024);
    Make("src/sub/c.txt", 1024);
    fs::create_directories(dir_ / "out");
    CancelAtFirstFile* spy = nullptr;
    SetProgressFactory([&spy] {
        auto wrapped = std::make_unique<CancelAtFirstFile>(std::make_unique<ProgressClient>());
        spy = wrapped.get();
        return std::unique_ptr<engine::ProgressObject>(std::move(wrapped));
    });

    bool ranJob = false;
    QTimer::singleShot(0, [&] {
        Form1* main = Form1Form().IfLoaded();
        ASSERT_NE(main, nullptr);
        // Start-up: the progress object exists (its server is on the bus) and both data files
        // are there, empty.
        EXPECT_NE(main->Aclss, nullptr);
        EXPECT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.velmora.Pellorin")));
        EXPECT_EQ(fs::file_size(dir_ / "run/Shezhi.lib"), 0u);
        EXPECT_TRUE(fs::exists(dir_ / "run/ZGDcsh.lib"));

        main->Dir1->SetPath(QString::fromStdString((dir_ / "src").string()));
        main->Command1->click();  // folder mode: the folder shown is the source
        main->Dir1->SetPath(QString::fromStdString((dir_ / "out").string()));
        main->Command3->click();
        main->Text2->setText(QStringLiteral("e2e"));
        main->Command4->click();  // runs to its end, cancelled during the first file
        ranJob = true;

        EXPECT_TRUE(spy->windowShownDuringJob);
        EXPECT_EQ(spy->files, 1) << "the walk stops at its check after the cancelled file";
        EXPECT_TRUE(fs::exists(dir_ / "out/a.txt.jmw")) << "the partial target stays";
        EXPECT_FALSE(fs::exists(dir_ / "out/b.txt.jmw"));
        EXPECT_FALSE(fs::exists(dir_ / "out/sub")) << "no folder is created after a cancel";
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(main->FycVisible, 0);
        EXPECT_FALSE(Hook("WindowShown"));
        EXPECT_TRUE(boxes_.texts.isEmpty()) << boxes_.texts.join("|").toStdString();
        main->close();  // the close box: shut-down, and the program ends
    });
    // A program that did not end would hang the test: end it after a generous while. The guard
    // keeps the timer from ending a later test's program.
    QObject guard;
    QTimer::singleShot(30000, &guard, [] { QApplication::exit(2); });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(ranJob);
    EXPECT_FALSE(Form1Form().Loaded());
    EXPECT_EQ(fs::file_size(dir_ / "run/ZGDcsh.lib"), 160u);
    EXPECT_EQ(fs::file_size(dir_ / "run/Shezhi.lib"), 0u);
}

// A new user's try: a large file, and a click on "取消" while the job's calls come in. The job
// stops at its first look at the server after the click, leaving whole blocks, and the main
// window comes back.
TEST_F(EndToEnd, LargeFileCancelledByAClickStopsAtItsNextLook) {
    if (!Registered()) GTEST_SKIP() << "runs with a registered server";
    constexpr std::size_t kSize = 64u << 20;  // a few hundred milliseconds of work
    constexpr int kRounds = 3;
    Make("src/big.bin", kSize);
    fs::create_directories(dir_ / "out");
    test::WindowUser user;
    std::mt19937 random(std::random_device{}());
    ServerSide* server = nullptr;
    SetProgressFactory([&] {
        auto side = std::make_unique<ServerSide>(std::make_unique<ProgressClient>(), [&] {
            user.Act(test::UserAction::kCancelButton, 20 + static_cast<int>(random() % 40));
        });
        server = side.get();
        return std::make_unique<ProgressPacer>(std::move(side));
    });

    auto round = [&](Form1& main, int n) {
        server->calls.clear();
        const std::int64_t before = user.LastInputTime();
        main.Command4->click();  // runs the job to its end
        const std::int64_t ended = test::SteadyNow();
        user.Finish();

        const std::int64_t input = user.LastInputTime();
        ASSERT_GT(input, before) << "the click never reached the progress window";
        const auto& calls = server->calls;
        const auto firstAfter = std::find_if(calls.begin(), calls.end(), [&](const auto& call) {
            return call.name == "CFhz" && call.sent > input;
        });
        ASSERT_NE(firstAfter, calls.end()) << "the job never looked after the click";
        // The job's first look after the click saw the cancel, and the job stopped there: after
        // it came nothing but looks that saw it too (the engine's after its block) and the
        // unload: no percentage, no further block or file.
        for (auto call = firstAfter; call != calls.end() - 1; ++call) {
            ASSERT_EQ(call->name, "CFhz") << "the job went on after the click";
            ASSERT_EQ(call->answer, 0) << "a look after the click said go on";
        }
        EXPECT_EQ(calls.back().name, "CFmunload");
        std::printf("round %d: the job ended %.1f ms after the click\n", n,
                    static_cast<double>(ended - input) / 1e6);

        const fs::path target = dir_ / "out" / ((n == 0 ? "" : std::to_string(n)) + "big.bin.jmw");
        ASSERT_TRUE(fs::exists(target)) << target;
        EXPECT_LT(fs::file_size(target), kSize) << "the job ran to its end";
        EXPECT_TRUE(main.isVisible()) << "the main window is back";
        EXPECT_EQ(main.FycVisible, 0);
        EXPECT_FALSE(user.WindowShown());
    };

    int rounds = 0;
    QTimer::singleShot(0, [&] {
        Form1* main = Form1Form().IfLoaded();
        if (main == nullptr) return QApplication::exit(4);
        main->File1->SetPath(QString::fromStdString((dir_ / "src").string()));
        main->File1->ClickFile(QStringLiteral("big.bin"));
        main->Command2->click();
        main->Dir1->SetPath(QString::fromStdString((dir_ / "out").string()));
        main->Command3->click();
        main->Text2->setText(QStringLiteral("e2e"));
        for (; rounds < kRounds && !HasFatalFailure(); ++rounds) {
            SCOPED_TRACE("round " + std::to_string(rounds));
            round(*main, rounds);
        }
        EXPECT_TRUE(boxes_.texts.isEmpty()) << boxes_.texts.join("|").toStdString();
        main->close();
    });
    QObject guard;
    QTimer::singleShot(60000, &guard, [] { QApplication::exit(2); });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(rounds, kRounds);
}

TEST_F(EndToEnd, UnregisteredServerStopsStartUpWithTheRemedy) {
    if (Registered()) GTEST_SKIP() << "runs without a registered server";
    const QDBusReply<QStringList> activatable =
        QDBusConnection::sessionBus().interface()->activatableServiceNames();
    if (activatable.value().contains(QStringLiteral("org.velmora.Pellorin"))) {
        GTEST_SKIP() << "pellorin is registered system-wide on this machine";
    }
    // A start-up that got through would wait for the user: leave the loop at once instead.
    QTimer::singleShot(0, [] { QApplication::exit(3); });
    EXPECT_EQ(RunProgram(), 1);
    ASSERT_EQ(boxes_.texts.size(), 1);
    EXPECT_TRUE(boxes_.texts[0].contains(QStringLiteral("pellorin --regserver")))
        << boxes_.texts[0].toStdString();
    EXPECT_FALSE(Form1Form().Loaded());
    EXPECT_FALSE(fs::exists(dir_ / "run/ZGDcsh.lib")) << "nothing else is set up";
}

}  // namespace
}  // namespace velmora::frontend
