#include "progress_server/window_reference.h"

namespace velmora::progress_server {

WindowReference::~WindowReference() {
    delete form_.data();
}

Form1& WindowReference::Get() {
    if (!form_) {
        form_ = new Form1();
        connect(form_, &Form1::Unloaded, this, &WindowReference::Release);
        connect(form_, &Form1::CancelledByUser, this, [this] { cancelled_ = true; });
    }
    return *form_;
}

void WindowReference::Release() {
    Form1* old = form_;
    form_ = nullptr;
    // The unload may run inside one of the window's own handlers; it goes once they return.
    if (old) old->deleteLater();
}

}  // namespace velmora::progress_server
