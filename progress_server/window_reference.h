#pragma once

#include <QObject>
#include <QPointer>

#include "progress_server/progress_window.h"

namespace velmora::progress_server {

// The server's one global reference to the progress window. Asking for the window creates a
// fresh, Unloaded object when the reference is empty; an unload, whoever starts it (a method,
// the cancel button, the close box), empties the reference so the next call starts afresh.
class WindowReference : public QObject {
    Q_OBJECT

  public:
    WindowReference() = default;
    ~WindowReference() override;

    Form1& Get();
    bool Empty() const { return form_ == nullptr; }
    Form1* Peek() const { return form_; }

  private:
    void Release();

    QPointer<Form1> form_;
};

}  // namespace velmora::progress_server
