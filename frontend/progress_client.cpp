#include "frontend/progress_client.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QMap>
#include <algorithm>
#include <utility>

#include "frontend/vesk_interface.h"

namespace velmora::frontend {

namespace {

const QString kBusName = QStringLiteral(PELLORIN_BUS_NAME);
const QString kObjectPath = QStringLiteral(PELLORIN_OBJECT_PATH);

[[noreturn]] void Fail(const QString& text) {
    throw ProgressServerError(text.toStdString());
}

// The server was found and then went: it was ending when we reached it.
bool Vanished(const QDBusError& error) {
    switch (error.type()) {
        case QDBusError::UnknownObject:
        case QDBusError::ServiceUnknown:
        case QDBusError::NoReply:
            return true;
        default:
            return error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
    }
}

QString Ended(const QDBusError& error) {
    return QStringLiteral(
               "The progress server %1 ended each time it was started (%2); try "
               "again, and if it persists run pellorin --regserver from this build")
        .arg(kBusName, error.message());
}

template <typename Reply>
void Check(const Reply& reply, const char* method) {
    if (reply.isValid()) return;
    Fail(QStringLiteral("The progress server failed in %1: %2 (%3)")
             .arg(QLatin1String(method), reply.error().message(), reply.error().name()));
}

}  // namespace

ProgressClient::ProgressClient(QDBusConnection bus) : bus_(std::move(bus)) {
    if (!bus_.isConnected()) {
        Fail(QStringLiteral("No session bus is running (%1); start Velmora inside a desktop "
                            "session or under dbus-run-session")
                 .arg(bus_.lastError().message()));
    }
    // A server whose last client has just gone gives up its name and ends; a client that found
    // it a moment before sees it vanish. By then its name is free, so starting again activates
    // a fresh server.
    constexpr int attempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            ConnectToServer();
            return;
        } catch (const ServerVanished& vanished) {
            if (attempt == attempts) Fail(vanished.text);
        }
    }
}

void ProgressClient::ConnectToServer() {
    StartServer();
    // Bound to the unique name of the server just activated: if that process dies, later calls
    // fail instead of silently activating a fresh server whose unloaded window answers 0.
    const QDBusReply<QString> owner = bus_.interface()->serviceOwner(kBusName);
    if (!owner.isValid()) throw ServerVanished{Ended(owner.error())};
    const QString server = owner.value();
    // The identity travels in the introspection data; a server built from another type
    // library would answer the same method names with different meanings.
    QDBusMessage introspect = QDBusMessage::createMethodCall(
        server, kObjectPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    const QDBusReply<QString> xml = bus_.call(introspect, QDBus::Block, kCallTimeoutMs);
    if (!xml.isValid()) {
        if (Vanished(xml.error())) throw ServerVanished{Ended(xml.error())};
        Fail(QStringLiteral("The progress server %1 does not answer: %2")
                 .arg(kBusName, xml.error().message()));
    }
    const QString lacks =
        QStringLiteral(
            "The program serving %1 lacks the interface %2 %3; run pellorin "
            "--regserver from this build")
            .arg(kBusName, QStringLiteral(VESK_INTERFACE), QStringLiteral(VESK_INTERFACE_GUID));
    // No interface at all is also what an ending server shows once its object has gone.
    if (!xml.value().contains(QStringLiteral("<interface name=\"" VESK_INTERFACE "\""))) {
        throw ServerVanished{lacks};
    }
    if (!xml.value().contains(QStringLiteral(VESK_INTERFACE_GUID))) Fail(lacks);
    proxy_ = std::make_unique<OrgVelmoraVesk_Class1Interface>(server, kObjectPath, bus_);
    proxy_->setTimeout(kCallTimeoutMs);
    // The server stays while it has callers and gives up on an activation nobody calls, so the
    // object makes itself known at once: Velmora creates it at start-up and may not call it
    // until its first job, long after. Reading the flag is the call without a visible effect.
    QDBusReply<int> first = proxy_->CFhz();
    if (!first.isValid() && Vanished(first.error())) {
        proxy_.reset();
        throw ServerVanished{Ended(first.error())};
    }
    Check(first, "CFhz");
}

void ProgressClient::StartServer() {
    QDBusReply<void> started = bus_.interface()->startService(kBusName);
    if (!started.isValid() && EndedForWantOfADisplay(started.error())) {
        // The bus starts its servers with the environment it was given when the session began;
        // when that lacked the display, hand it ours (as a desktop session does at log-in) and
        // try once more.
        const QString passed = PassDisplayToBus();
        if (passed.isEmpty()) {
            Fail(QStringLiteral("The progress server %1 cannot open its window: there is no "
                                "display (DISPLAY and WAYLAND_DISPLAY are empty here and in the "
                                "session bus); start Velmora inside a graphical desktop session")
                     .arg(kBusName));
        }
        started = bus_.interface()->startService(kBusName);
        if (!started.isValid() && EndedForWantOfADisplay(started.error())) {
            Fail(QStringLiteral("The progress server %1 cannot open a window on the display %2 "
                                "even though it was handed to the session bus; check that the "
                                "display accepts this user, or run "
                                "'dbus-update-activation-environment DISPLAY XAUTHORITY "
                                "WAYLAND_DISPLAY' in the desktop session and start Velmora again")
                     .arg(kBusName, passed));
        }
    }
    if (!started.isValid()) {
        if (started.error().type() == QDBusError::ServiceUnknown) {
            Fail(QStringLiteral("The progress server %1 is not registered; run pellorin "
                                "--regserver")
                     .arg(kBusName));
        }
        Fail(QStringLiteral("The progress server %1 could not be started: %2; run pellorin "
                            "--regserver again")
                 .arg(kBusName, started.error().message()));
    }
}

bool ProgressClient::EndedForWantOfADisplay(const QDBusError& error) {
    return error.name() == QLatin1String("org.freedesktop.DBus.Error.Spawn.ChildExited") &&
           error.message().endsWith(QStringLiteral("status %1").arg(PELLORIN_NO_DISPLAY_STATUS));
}

QString ProgressClient::PassDisplayToBus() {
    QMap<QString, QString> environment;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) environment.insert(QString::fromLatin1(name), value);
    }
    const QString display = environment.value(QStringLiteral("WAYLAND_DISPLAY"),
                                              environment.value(QStringLiteral("DISPLAY")));
    if (display.isEmpty()) return {};
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage update = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
    update << QVariant::fromValue(environment);
    const QDBusReply<void> reply = bus_.call(update, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) {
        Fail(QStringLiteral("The progress server %1 cannot open its window: the session bus "
                            "starts it without a display, and the bus refused this program's "
                            "display %2 (%3); run 'dbus-update-activation-environment DISPLAY "
                            "XAUTHORITY WAYLAND_DISPLAY' in the desktop session and start "
                            "Velmora again")
                 .arg(kBusName, display, reply.error().message()));
    }
    return display;
}

ProgressClient::~ProgressClient() = default;

void ProgressClient::CFmshow() {
    asked_.reset();
    Check(QDBusReply<void>(proxy_->CFmshow()), "CFmshow");
}

std::int32_t ProgressClient::CFhz() {
    QDBusReply<int> reply = proxy_->CFhz();
    Check(reply, "CFhz");
    return reply.value();
}

void ProgressClient::Send(const char* method, const QList<QVariant>& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        proxy_->service(), proxy_->path(), proxy_->interface(), QString::fromLatin1(method));
    call.setArguments(arguments);
    // A call sent this way is marked as wanting no reply, so the server sends none.
    if (!bus_.send(call)) {
        Fail(QStringLiteral("The progress server could not be reached for %1: %2")
                 .arg(QLatin1String(method), bus_.lastError().message()));
    }
}

void ProgressClient::Cwjm(std::u16string& i, std::u16string& j) {
    // The server hands both paths back unchanged.
    Send("Cwjm", {QString::fromStdU16String(i), QString::fromStdU16String(j)});
}

void ProgressClient::CpgbarV(std::int32_t& i) {
    Send("CpgbarV", {static_cast<int>(i)});
    // What the server writes back.
    i = std::clamp<std::int32_t>(i, 0, 100);
}

void ProgressClient::AskCFhz() {
    asked_ = proxy_->asyncCall(QStringLiteral("CFhz"));
}

std::optional<std::int32_t> ProgressClient::CFhzAnswer() {
    if (!asked_ || !asked_->isFinished()) return std::nullopt;
    const QDBusPendingReply<int> reply = *std::exchange(asked_, std::nullopt);
    if (reply.isError()) {
        Fail(QStringLiteral("The progress server failed in CFhz: %1 (%2)")
                 .arg(reply.error().message(), reply.error().name()));
    }
    return reply.value();
}

void ProgressClient::CFmunload() {
    asked_.reset();
    Check(QDBusReply<void>(proxy_->CFmunload()), "CFmunload");
}

ProgressPacer::ProgressPacer(std::unique_ptr<AskingProgressObject> server,
                             std::chrono::milliseconds floor, Clock clock)
    : server_(std::move(server)), floor_(floor), clock_(std::move(clock)) {}

void ProgressPacer::Flush() {
    if (pathsWaiting_ && !stopped_) server_->Cwjm(waitingSource_, waitingTarget_);
    pathsWaiting_ = false;
    if (!stopped_) {
        for (std::int32_t percentage : waitingPercentages_) server_->CpgbarV(percentage);
    }
    waitingPercentages_.clear();
}

void ProgressPacer::Afresh() {
    answered_ = false;
    stopped_ = false;
    asked_ = false;
    lastPercentage_ = kNoPercentage;
}

void ProgressPacer::CFmshow() {
    stopped_ = true;  // what waits belongs to no job
    Flush();
    Afresh();
    server_->CFmshow();
}

std::int32_t ProgressPacer::CFhz() {
    if (asked_) {
        if (const std::optional<std::int32_t> answer = server_->CFhzAnswer()) {
            asked_ = false;
            lastAnswer_ = *answer;
            answered_ = lastAnswer_ != 0;
            stopped_ = !answered_;
            if (stopped_) return lastAnswer_;
        }
    }
    const auto now = clock_();
    if (!answered_) {
        // Nothing to go on: wait for this answer.
        Flush();
        lastAnswer_ = server_->CFhz();
        lastAsked_ = now;
        answered_ = lastAnswer_ != 0;
        stopped_ = !answered_;
        return lastAnswer_;
    }
    if (!asked_ && now - lastAsked_ >= floor_) {
        Flush();
        server_->AskCFhz();
        asked_ = true;
        lastAsked_ = now;
    }
    return lastAnswer_;
}

void ProgressPacer::Cwjm(std::u16string& i, std::u16string& j) {
    // The server hands both back unchanged: nothing to wait for.
    waitingSource_ = i;
    waitingTarget_ = j;
    pathsWaiting_ = true;
}

void ProgressPacer::CpgbarV(std::int32_t& i) {
    // What the server writes back.
    const std::int32_t clamped = std::clamp<std::int32_t>(i, 0, 100);
    if (clamped != lastPercentage_) waitingPercentages_.push_back(i);
    lastPercentage_ = clamped;
    i = clamped;
}

void ProgressPacer::CFmunload() {
    Flush();
    Afresh();
    server_->CFmunload();
}

std::unique_ptr<engine::ProgressObject> ConnectProgressServer() {
    return std::make_unique<ProgressPacer>(std::make_unique<ProgressClient>());
}

}  // namespace velmora::frontend
