#pragma once

// The progress object on the session bus: Velmora's client of the progress server.

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusPendingCall>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/progress_object.h"
#include "frontend/progress_error.h"

class OrgVelmoraVesk_Class1Interface;

namespace velmora::frontend {

// A progress object whose flag can also be asked for without waiting for the answer.
class AskingProgressObject : public engine::ProgressObject {
  public:
    // Sends a `CFhz` and returns at once; one at a time. A show or an unload drops the question.
    virtual void AskCFhz() = 0;
    // The answer to the last `AskCFhz` once it has come (handed over once), nothing before.
    // Throws as `CFhz` does when the call failed.
    virtual std::optional<std::int32_t> CFhzAnswer() = 0;
};

// The progress object of a job, living in the `pellorin` server on the session bus. The server
// is activated by the bus (never spawned from here) and its interface identity is checked
// before the first call. Every call that waits, waits at most `kCallTimeoutMs`, so a dead
// server ends the job with an error instead of hanging the front end.
//
// `Cwjm` and `CpgbarV` do not wait: what they hand back is known here (the paths unchanged, the
// percentage clamped to 0..100) and nobody acts on it. Messages on one connection arrive in the
// order they were sent, so the server has seen them before it answers the next `CFhz`,
// `CFmshow` or `CFmunload`. The price: a failure inside one of them is not reported; a server
// that has gone fails the next call that waits for its answer.
class ProgressClient : public AskingProgressObject {
  public:
    static constexpr int kCallTimeoutMs = 5000;

    // Throws ProgressServerError when there is no session bus, no registration or a server of
    // another identity.
    explicit ProgressClient(QDBusConnection bus = QDBusConnection::sessionBus());
    ~ProgressClient() override;

    void CFmshow() override;
    std::int32_t CFhz() override;
    void Cwjm(std::u16string& i, std::u16string& j) override;
    void CpgbarV(std::int32_t& i) override;
    void CFmunload() override;
    void AskCFhz() override;
    std::optional<std::int32_t> CFhzAnswer() override;

  private:
    // The server found was ending and went before it could be used; `text` is what to report
    // when it keeps happening.
    struct ServerVanished {
        QString text;
    };
    void ConnectToServer();
    void StartServer();
    // The server ended at start-up because it could not reach a display.
    static bool EndedForWantOfADisplay(const QDBusError& error);
    // Hands our display to the bus's activation environment; returns the display passed, or
    // nothing when we have none ourselves.
    QString PassDisplayToBus();

    // Sends a call without waiting for, or asking for, its reply.
    void Send(const char* method, const QList<QVariant>& arguments);

    QDBusConnection bus_;
    std::unique_ptr<OrgVelmoraVesk_Class1Interface> proxy_;
    std::optional<QDBusPendingCall> asked_;
};

// Where the window program decides how often a job's calls cross to the progress server.
//
// Every call wakes the bus and the server, and on a busy machine their threads then hold the
// job's processor: a poll costs the job about 0.4 ms of waiting and a call sent alone about
// 0.2 ms, while today's engine reaches its next poll (300000 bytes, or the next small file of a
// folder job) in about a millisecond. Made at every look, the calls would cost a single file a
// sixth of its speed and a folder of small files most of it. So, with `floor` 20 ms:
// - The flag is asked for at most once per `floor`, and without waiting: the job goes on with
//   the last answer until the next one has come. Only a job's first look, and a look after the
//   server said stop, wait for the answer, so a 0 is never carried over, and only a real
//   answer stops the job: nothing is started after the check that saw the cancel. The cost is
//   a cancel that takes effect up to `floor` and two round trips later, some 25 ms.
// - Paths and percentages wait for the next question and go just ahead of it, so that one
//   wake-up serves them all. Every percentage goes, in its order, but one equal to the last
//   one sent since the window was shown (the bar would not change): the bar receives the same
//   percentages whatever the clock says. Of the paths only the latest go, as the files whose
//   paths are skipped were done before anyone could read them. `CFmunload` sends what still
//   waits before it, so the bar reaches the job's last percentage; once the server has said
//   stop, what waits is dropped instead, as the window has gone.
// `CFmshow` and `CFmunload` start afresh: the next look waits for its answer.
class ProgressPacer : public engine::ProgressObject {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kFloor{20};

    explicit ProgressPacer(std::unique_ptr<AskingProgressObject> server,
                           std::chrono::milliseconds floor = kFloor,
                           Clock clock = std::chrono::steady_clock::now);

    void CFmshow() override;
    std::int32_t CFhz() override;
    void Cwjm(std::u16string& i, std::u16string& j) override;
    void CpgbarV(std::int32_t& i) override;
    void CFmunload() override;

  private:
    static constexpr std::int32_t kNoPercentage = -1;

    // Sends the paths and percentages that wait, or drops them once the server said stop.
    void Flush();
    void Afresh();

    std::unique_ptr<AskingProgressObject> server_;
    std::chrono::milliseconds floor_;
    Clock clock_;
    bool answered_ = false;  // a non-zero answer is at hand
    std::int32_t lastAnswer_ = 0;
    bool stopped_ = false;  // the server's last answer was 0
    bool asked_ = false;    // a question is on its way
    std::chrono::steady_clock::time_point lastAsked_{};
    bool pathsWaiting_ = false;
    std::u16string waitingSource_;
    std::u16string waitingTarget_;
    std::vector<std::int32_t> waitingPercentages_;
    std::int32_t lastPercentage_ = kNoPercentage;  // clamped, the last one let through
};

// The progress object of the window program: the server on the session bus, reached through a
// ProgressPacer. Throws ProgressServerError as ProgressClient does.
std::unique_ptr<engine::ProgressObject> ConnectProgressServer();

}  // namespace velmora::frontend
