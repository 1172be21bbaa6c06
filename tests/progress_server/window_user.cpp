#include "tests/progress_server/window_user.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QMap>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "progress_server/twips.h"

namespace velmora::test {

namespace {

QDBusMessage CallHook(const char* name, const QList<QVariant>& arguments = {}) {
    QDBusInterface hooks(QStringLiteral("org.velmora.Pellorin"), QStringLiteral("/TestHooks"),
                         QStringLiteral("org.velmora.Pellorin.TestHooks"));
    const QDBusMessage reply =
        hooks.callWithArgumentList(QDBus::Block, QString::fromLatin1(name), arguments);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        throw std::runtime_error("test hook " + std::string(name) +
                                 " failed: " + reply.errorMessage().toStdString());
    }
    return reply;
}

// The bus starts pellorin with the environment it was given, where with_session_bus.sh put the
// offscreen platform; this is what a desktop session does at log-in for its display.
void StartServersOnTheDisplay() {
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QMap<QString, QString> environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QDBusMessage update = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
    update << QVariant::fromValue(environment);
    const QDBusReply<void> reply = QDBusConnection::sessionBus().call(update);
    if (!reply.isValid()) {
        throw std::runtime_error("the bus refused the display: " +
                                 reply.error().message().toStdString());
    }
}

// The cancel button's centre in the window, from the window's layout.
std::string ButtonCentre() {
    namespace twips = progress_server::twips;
    const QRect button = twips::Rect(4800, 1560, 975, 375);
    return std::to_string(button.center().x()) + " " + std::to_string(button.center().y());
}

}  // namespace

std::int64_t SteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool WindowUser::OnDisplay() {
    return qEnvironmentVariable("VELMORA_TEST_PLATFORM") == QStringLiteral("xcb") &&
           std::system("command -v xdotool >/dev/null") == 0;
}

WindowUser::WindowUser() {
    if (OnDisplay()) StartServersOnTheDisplay();
    std::printf("the user acts %s\n", OnDisplay() ? "on the X display, through xdotool"
                                                  : "through the server's test hooks");
}

WindowUser::~WindowUser() {
    Finish();
}

void WindowUser::Finish() {
    if (acting_.joinable()) acting_.join();
}

void WindowUser::Act(UserAction action, int afterMs) {
    Finish();
    if (!OnDisplay()) {
        CallHook(action == UserAction::kCancelButton ? "ClickCancel" : "CloseWindow", {afterMs});
        return;
    }
    // The window of this round, found once it is mapped; then, as a person would, the pointer
    // goes to the button and clicks, or the window manager's close key is pressed on it. Like a
    // person, the user tries again when the window is still there a moment later: on a busy
    // machine a key press now and then reaches the window manager before the window's focus.
    const std::string act =
        action == UserAction::kCancelButton
            ? "xdotool mousemove --window \"$w\" " + ButtonCentre() + " click 1"
            : "xdotool windowactivate --sync \"$w\" key --clearmodifiers alt+F4";
    const std::string command =
        "w=$(xdotool search --sync --onlyvisible --name '^Tiberane$' | head -n1) && sleep " +
        std::to_string(afterMs / 1000.0) + " && for try in 1 2 3 4 5; do " + act +
        "; sleep 0.1; xdotool search --onlyvisible --name '^Tiberane$' | grep -qx \"$w\" || "
        "exit 0; done; exit 1";
    acting_ = std::thread([command] {
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "the user could not act: %s\n", command.c_str());
        }
    });
}

bool WindowUser::WindowShown() {
    return CallHook("WindowShown").arguments().value(0).toBool();
}

std::int64_t WindowUser::LastInputTime() {
    return CallHook("LastInputTime").arguments().value(0).toLongLong();
}

}  // namespace velmora::test
