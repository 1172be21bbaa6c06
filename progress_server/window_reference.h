#pragma once

#include <QObject>
#include <QPointer>

#include "progress_server/progress_window.h"

namespace velmora::progress_server {

// The server's one global reference to the progress window. Asking for the window creates a
// fresh, Unloaded object when the reference is empty; an unload, whoever starts it (a method,
// the cancel button, the close box), empties the reference so the next call starts afresh.
//
// It also remembers that the user cancelled, which the window itself cannot: the window object
// goes with its unload. A job's calls come almost back to back, so a cancel nearly always falls
// just before one of its `Cwjm` or `CpgbarV` calls; were that call to load a fresh window, the
// flag would be 1 again, the cancel lost and the job would run on with no window on screen. So
// from the user's cancel until the next `CFmshow`, the methods leave the window alone and `CFhz`
// answers 0. A `CFmunload` is the client's own doing and is no cancel.
class WindowReference : public QObject {
    Q_OBJECT

  public:
    WindowReference() = default;
    ~WindowReference() override;

    Form1& Get();
    bool Empty() const { return form_ == nullptr; }
    Form1* Peek() const { return form_; }

    // True from the user's cancel (button or close box) until `ShowAgain`.
    bool Cancelled() const { return cancelled_; }
    // The client shows the window for a new job: the cancel of the last one is over.
    void ShowAgain() { cancelled_ = false; }

  private:
    void Release();

    QPointer<Form1> form_;
    bool cancelled_ = false;
};

}  // namespace velmora::progress_server
