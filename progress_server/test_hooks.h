#pragma once

#include <QObject>
#include <QtGlobal>

#include "progress_server/window_reference.h"

namespace velmora::progress_server {

// Lets a test act as the user on the progress window of the test variant of pellorin, and see
// when the user's input arrived. The actions take the window system's input path: a click is a
// mouse press and release delivered to the window where the cancel button is, and closing is
// the close request that a window manager sends for the close box, so they reach the button and
// the window as real input does.
class TestHooks : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.velmora.Pellorin.TestHooks")

  public:
    explicit TestHooks(WindowReference& window, QObject* parent = nullptr);

  public slots:
    // With `afterMs` 0 the action happens before the call returns; otherwise the server's own
    // loop does it that much later, at a moment unrelated to the calls coming in, as a user
    // would. Both answer whether a shown window is there now. An action that finds no shown
    // window when its moment comes does nothing.
    bool ClickCancel(int afterMs);
    bool CloseWindow(int afterMs);
    bool WindowShown();
    // When the user's last input reached a progress window, from any source (these hooks or a
    // real display): the release of a click on the cancel button, or a close request. The
    // steady clock's reading in nanoseconds, which is the same clock in every process of the
    // machine, taken before the window handles the input; 0 before any.
    qint64 LastInputTime();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    template <typename Act>
    bool Schedule(int afterMs, Act act);

    WindowReference& window_;
    qint64 lastInputTime_ = 0;
};

}  // namespace velmora::progress_server
