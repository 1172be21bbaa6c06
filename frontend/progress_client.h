#pragma once

// The progress object on the session bus: Velmora's client of the progress server.

#include <QDBusConnection>
#include <QDBusError>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/progress_object.h"
#include "frontend/progress_error.h"

class OrgVelmoraVesk_Class1Interface;

namespace velmora::frontend {

// The progress object of a job, living in the `pellorin` server on the session bus. The server
// is activated by the bus (never spawned from here) and its interface identity is checked
// before the first call. Every call that waits, waits at most `kCallTimeoutMs`, so a dead
// server ends the job with an error instead of hanging the front end.
//
// `Cwjm` and `CpgbarV` do not wait: what they hand back is known here (the paths unchanged, the
// percentage clamped to 0..100) and nobody acts on it, while a round trip per call would cost a
// job a large share of its time. Messages on one connection arrive in the order they were sent,
// so the server has seen them before it answers the next `CFhz`, `CFmshow` or `CFmunload`. The
// price: a failure inside one of them is not reported; a server that has gone fails the next
// call that waits.
class ProgressClient : public engine::ProgressObject {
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
};

// Holds a job's polls to a floor in time. A poll is a round trip to another process, and today's
// engine reaches its next poll (300000 bytes, or the next small file of a folder job) in about
// a millisecond: asked every time, the round trips would cost a job a sixth of its speed, a
// folder of small files most of it. So `CFhz` is put to the server at most once per `floor`:
// in between it answers what the server answered last. The cost is a cancel that takes effect
// up to `floor` later, and only a real answer stops the job, so nothing is started after the
// check that saw the cancel. A 0 is never carried over: once the server has said stop, it is
// asked again. `CFmshow` and `CFmunload` start afresh, so a new job's first poll is real. Every
// other call goes through as it comes, so the bar receives the same percentages whatever the
// clock says.
class PollFloor : public engine::ProgressObject {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kFloor{20};

    explicit PollFloor(std::unique_ptr<engine::ProgressObject> server,
                       std::chrono::milliseconds floor = kFloor,
                       Clock clock = std::chrono::steady_clock::now);

    void CFmshow() override;
    std::int32_t CFhz() override;
    void Cwjm(std::u16string& i, std::u16string& j) override;
    void CpgbarV(std::int32_t& i) override;
    void CFmunload() override;

  private:
    std::unique_ptr<engine::ProgressObject> server_;
    std::chrono::milliseconds floor_;
    Clock clock_;
    bool answered_ = false;  // a non-zero answer is at hand
    std::int32_t lastAnswer_ = 0;
    std::chrono::steady_clock::time_point lastPoll_{};
};

// The progress object of the window program: the server on the session bus, polled no more
// often than `PollFloor::kFloor`. Throws ProgressServerError as ProgressClient does.
std::unique_ptr<engine::ProgressObject> ConnectProgressServer();

}  // namespace velmora::frontend
