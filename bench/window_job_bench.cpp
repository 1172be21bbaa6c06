// The main window's job path (RunJob: key, JobSize, progress window, walk or single file, noise
// state saved) with three progress objects side by side in one run:
//
//   _InProcess   an in-process double that answers at once: what the job costs without a
//                progress server;
//   _Pellorin    the real progress server on the session bus, reached as the window program
//                reaches it (ConnectProgressServer: the calls paced by ProgressPacer);
//   _EveryCall   the real server again, with a client that waits for every call and asks the
//                server at every look: how Velmora's client worked before.
//
// and, on a display, the time from a click on the progress window's cancel button to the end
// of the job. bench/window_job.sh runs it on a private session bus where the build's pellorin
// is registered, on a private X display with a window manager, and prints the ratios at the end.

#include <benchmark/benchmark.h>

#include "bench/bench_files.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QMap>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frontend/main_job.h"
#include "frontend/progress_client.h"
#include "frontend/vesk_interface.h"

namespace {

namespace fs = std::filesystem;
using velmora::engine::ProgressObject;
namespace frontend = velmora::frontend;
using Clock = std::chrono::steady_clock;

fs::path BenchFolder() {
    return velmora::bench::BenchFolder("velmora-window-bench");
}

class QuietProgress : public ProgressObject {
  public:
    void CFmshow() override {}
    std::int32_t CFhz() override { return 1; }
    void Cwjm(std::u16string&, std::u16string&) override {}
    void CpgbarV(std::int32_t& i) override { benchmark::DoNotOptimize(i); }
    void CFmunload() override {}
};

// Every call a round trip, every look put to the server.
class WaitingClient : public ProgressObject {
  public:
    WaitingClient()
        : server_(),
          proxy_(QStringLiteral("org.velmora.Pellorin"), QStringLiteral("/Class1"),
                 QDBusConnection::sessionBus()) {}
    void CFmshow() override { proxy_.CFmshow().waitForFinished(); }
    std::int32_t CFhz() override { return QDBusReply<int>(proxy_.CFhz()).value(); }
    void Cwjm(std::u16string& i, std::u16string& j) override {
        QString outJ;
        proxy_.Cwjm(QString::fromStdU16String(i), QString::fromStdU16String(j), outJ);
    }
    void CpgbarV(std::int32_t& i) override { i = QDBusReply<int>(proxy_.CpgbarV(i)).value(); }
    void CFmunload() override { proxy_.CFmunload().waitForFinished(); }

  private:
    frontend::ProgressClient server_;  // finds the server and checks its identity
    OrgVelmoraVesk_Class1Interface proxy_;
};

enum class Progress { kInProcess, kPellorin, kEveryCall };

std::unique_ptr<ProgressObject> MakeProgress(Progress progress) {
    switch (progress) {
        case Progress::kInProcess:
            return std::make_unique<QuietProgress>();
        case Progress::kPellorin:
            return frontend::ConnectProgressServer();
        case Progress::kEveryCall:
            return std::make_unique<WaitingClient>();
    }
    return nullptr;
}

// The window's part of a job: hide, show and the two displays.
class BenchWindow : public frontend::JobWindow {
  public:
    explicit BenchWindow(frontend::MainState& s) : s_(s) {}
    void Fyc() override {
        s_.FycVisible = 1;
        s_.Aclss->CFmshow();
    }
    void Fxs() override {
        s_.FycVisible = 0;
        s_.Aclss->CFmunload();
    }
    void ShowTarget(const std::string&) override {}
    void ShowElapsed(float) override {}
    void ClearPasswords() override {}
    void Notice(const std::string& text) override { failure = text; }
    std::string failure;

  private:
    frontend::MainState& s_;
};

struct Job {
    bool folder;
    int files;          // in the folder
    std::size_t bytes;  // of each file
};

constexpr Job kFolder1000x1KiB{true, 1000, 1024};
constexpr Job kOneFile256MiB{false, 1, 256u << 20};
constexpr Job kOneFile1MiB{false, 1, 1u << 20};

// One engine, state and window for a run of jobs on a source made once.
class JobBench {
  public:
    JobBench(const Job& job, ProgressObject& progress) : window_(s_) {
        const fs::path root = BenchFolder();
        const std::string name = (job.folder ? "tree" : "one") + std::to_string(job.files) + "x" +
                                 std::to_string(job.bytes);
        const fs::path source = root / name;
        if (!fs::exists(source)) {
            fs::create_directories(source);
            for (int i = 0; i < job.files; ++i) {
                velmora::bench::WriteRandomFile(source / std::to_string(i), job.bytes, 5);
            }
        }
        jmi_.EngineStartup();
        out_ = root / "out";
        s_.Aclss = &progress;
        s_.A = job.folder ? 1 : 0;
        s_.Ab = s_.Ac = 1;
        s_.Yw = job.folder ? source.string() + "/" : (source / "0").string();
        s_.Ywb = "0";
        s_.Amb = out_.string() + "/";
        input_.password = u"bench";
    }
    void FreshTarget() {
        fs::remove_all(out_);
        fs::create_directories(out_);
    }
    void Run() {
        frontend::RunJob(frontend::Direction::kEncrypt, s_, keyFileBytes_, input_, services_,
                         window_);
    }
    const std::string& Failure() const { return window_.failure; }

  private:
    velmora::engine::Jmi jmi_{{}, BenchFolder()};
    velmora::common::Fso fso_;
    frontend::MainState s_;
    std::vector<std::uint8_t> keyFileBytes_;
    frontend::JobInput input_;
    frontend::JobServices services_{jmi_, fso_};
    BenchWindow window_;
    fs::path out_;
};

void RunJobs(benchmark::State& state, const Job& job, Progress kind) {
    std::unique_ptr<ProgressObject> progress;
    try {
        progress = MakeProgress(kind);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    JobBench bench(job, *progress);
    for (auto _ : state) {
        state.PauseTiming();
        bench.FreshTarget();
        state.ResumeTiming();
        bench.Run();
    }
    if (!bench.Failure().empty()) state.SkipWithError(bench.Failure().c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * job.files *
                            static_cast<std::int64_t>(job.bytes));
}

void BM_WindowOneFile256MiB_InProcess(benchmark::State& state) {
    RunJobs(state, kOneFile256MiB, Progress::kInProcess);
}
void BM_WindowOneFile256MiB_Pellorin(benchmark::State& state) {
    RunJobs(state, kOneFile256MiB, Progress::kPellorin);
}
void BM_WindowOneFile256MiB_EveryCall(benchmark::State& state) {
    RunJobs(state, kOneFile256MiB, Progress::kEveryCall);
}
void BM_WindowFolderJob1000x1KiB_InProcess(benchmark::State& state) {
    RunJobs(state, kFolder1000x1KiB, Progress::kInProcess);
}
void BM_WindowFolderJob1000x1KiB_Pellorin(benchmark::State& state) {
    RunJobs(state, kFolder1000x1KiB, Progress::kPellorin);
}
void BM_WindowFolderJob1000x1KiB_EveryCall(benchmark::State& state) {
    RunJobs(state, kFolder1000x1KiB, Progress::kEveryCall);
}
void BM_WindowOneFile1MiB_InProcess(benchmark::State& state) {
    RunJobs(state, kOneFile1MiB, Progress::kInProcess);
}
void BM_WindowOneFile1MiB_Pellorin(benchmark::State& state) {
    RunJobs(state, kOneFile1MiB, Progress::kPellorin);
}
BENCHMARK(BM_WindowOneFile256MiB_InProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowOneFile256MiB_Pellorin)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowOneFile256MiB_EveryCall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowFolderJob1000x1KiB_InProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowFolderJob1000x1KiB_Pellorin)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowFolderJob1000x1KiB_EveryCall)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowOneFile1MiB_InProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowOneFile1MiB_Pellorin)->Unit(benchmark::kMillisecond)->UseRealTime();

// The display that bench/window_job.sh set up (see tests/progress_server/on_display.sh).
bool OnDisplay() {
    return qEnvironmentVariable("VELMORA_TEST_PLATFORM") == QStringLiteral("xcb") &&
           std::system("command -v xdotool >/dev/null") == 0;
}

// The bus starts pellorin with the environment it was given, where with_session_bus.sh put the
// offscreen platform; hand it the display's, as a desktop session does at log-in.
void StartServersOnTheDisplay() {
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QMap<QString, QString> environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QDBusMessage update = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
    update << QVariant::fromValue(environment);
    QDBusConnection::sessionBus().call(update);
}

std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[128];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// From a click on "取消", at a random moment of a 256 MiB job, to RunJob's return (the job
// stopped, the progress window unloaded, the main window asked back). The click is xdotool's,
// through the X server and the window manager; its moment is taken before xdotool starts, so
// the figure includes that program's start-up and is an upper bound.
void BM_ClickToEndOfJob_Pellorin(benchmark::State& state) {
    if (!OnDisplay()) {
        state.SkipWithError("needs the display of bench/window_job.sh and xdotool");
        return;
    }
    std::unique_ptr<ProgressObject> progress;
    try {
        progress = MakeProgress(Progress::kPellorin);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    JobBench bench(kOneFile256MiB, *progress);
    std::mt19937 random(1);
    const int centreX = 4800 / 15 + 975 / 15 / 2;  // the button's centre in the window, in
    const int centreY = 1560 / 15 + 375 / 15 / 2;  // pixels, from its place in twips
    double slowest = 0;
    for (auto _ : state) {
        bench.FreshTarget();
        const int waitMs = 200 + static_cast<int>(random() % 300);
        std::atomic<std::int64_t> clicked{0};
        std::thread user([&] {
            const std::string window =
                Output("xdotool search --sync --onlyvisible --name '^Tiberane$' | head -n1");
            std::system(("xdotool mousemove --window " + window + " " + std::to_string(centreX) +
                         " " + std::to_string(centreY))
                            .c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
            clicked = Clock::now().time_since_epoch().count();
            std::system("xdotool click 1");
        });
        bench.Run();
        const std::int64_t ended = Clock::now().time_since_epoch().count();
        user.join();
        if (clicked == 0 || ended < clicked) {
            state.SkipWithError("the job ended before the click");
            return;
        }
        const double seconds = static_cast<double>(ended - clicked) * 1e-9;
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds * 1e3);
    }
    state.counters["slowest_ms"] = slowest;
    if (!bench.Failure().empty()) state.SkipWithError(bench.Failure().c_str());
}
BENCHMARK(BM_ClickToEndOfJob_Pellorin)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

// Prints, after the table, each real server's time against the double's: the median over
// the repetitions when there are several.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
                const auto slowest = run.counters.find("slowest_ms");
                if (slowest != run.counters.end()) {
                    slowestClick_ = std::max(slowestClick_, slowest->second.value);
                }
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* job :
             {"WindowOneFile256MiB", "WindowFolderJob1000x1KiB", "WindowOneFile1MiB"}) {
            const double alone = Median("BM_" + std::string(job) + "_InProcess");
            for (const char* server : {"Pellorin", "EveryCall"}) {
                const double served = Median("BM_" + std::string(job) + "_" + server);
                if (alone > 0 && served > 0) {
                    std::printf(
                        "%-26s %-10s %8.1f ms against %8.1f ms: %.2fx the time, %.3f of "
                        "the speed\n",
                        job, server, served, alone, served / alone, alone / served);
                }
            }
        }
        const double click = Median("BM_ClickToEndOfJob_Pellorin");
        if (click > 0) {
            std::printf(
                "click to the end of the job: %.1f ms (median of the repetitions' means), "
                "%.1f ms the slowest\n",
                click, slowestClick_);
        }
    }

  private:
    double Median(const std::string& name) {
        std::vector<double>& times = times_[name];
        if (times.empty()) return 0;
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }

    std::map<std::string, std::vector<double>> times_;
    double slowestClick_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the bus connection wants an application object
    if (OnDisplay()) StartServersOnTheDisplay();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(BenchFolder(), ec);
    return 0;
}
