/*
 * A test-only bus object at /TestHooks that acts as the user on the progress window. It clicks the
 * cancel button or sends a spontaneous close, at once or after a delay, and reports whether the
 * window is shown. It also records, in steady-clock nanoseconds, when the last cancel-button
 * release or close reached a Form1.
 */
#include "progress_server/test_hooks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>

#include "progress_server/hooks.h"

namespace velmora::progress_server {

void ServeHooks(QDBusConnection& bus, WindowReference& window) {
    // Parented to the WindowReference, so the hooks are deleted along with it.
    auto* hooks = new TestHooks(window, &window);
    bus.registerObject(QStringLiteral("/TestHooks"), hooks, QDBusConnection::ExportAllSlots);
}

TestHooks::TestHooks(WindowReference& window, QObject* parent) : QObject(parent), window_(window) {
    qApp->installEventFilter(this);
}

// Watches every object in the application; returning false lets each event go on unchanged.
bool TestHooks::eventFilter(QObject* watched, QEvent* event) {
    const bool release = event->type() == QEvent::MouseButtonRelease &&
                         watched->objectName() == QStringLiteral("Command1") &&
                         qobject_cast<Form1*>(watched->parent()) != nullptr;
    const bool close = event->type() == QEvent::Close && qobject_cast<Form1*>(watched) != nullptr;
    if (release || close) {
        lastInputTime_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    }
    return false;
}

template <typename Act>
bool TestHooks::Schedule(int afterMs, Act act) {
    auto run = [this, act] {
        Form1* form = window_.Peek();
        if (form && form->isVisible() && form->windowHandle()) act(*form);
    };
    // The answer describes the window at the time of the call, not when the delayed action runs.
    // That action is skipped if the window is by then gone, hidden or without a native window.
    const bool shown = WindowShown();
    if (afterMs <= 0) {
        run();
    } else {
        QTimer::singleShot(afterMs, this, run);
    }
    return shown;
}

bool TestHooks::ClickCancel(int afterMs) {
    return Schedule(afterMs, [](Form1& form) {
        const QPoint centre = form.Command1->mapTo(&form, form.Command1->rect().center());
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    });
}

bool TestHooks::CloseWindow(int afterMs) {
    return Schedule(afterMs, [](Form1& form) {
        // What the window system hands the window when the window manager's close box is
        // pressed: a close event from outside the program.
        QCloseEvent close;
        // Marked spontaneous, so the window treats it as coming from the window system rather than
        // from the program.
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::sendEvent(form.windowHandle(), &close);
    });
}

bool TestHooks::WindowShown() {
    Form1* form = window_.Peek();
    return form && form->isVisible();
}

qint64 TestHooks::LastInputTime() {
    return lastInputTime_;
}

}  // namespace velmora::progress_server
