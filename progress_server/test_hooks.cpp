#include "progress_server/test_hooks.h"

namespace velmora::progress_server {

bool TestHooks::ClickCancel() {
    Form1* form = window_.Peek();
    if (!form || !form->isVisible()) return false;
    form->Command1->click();
    return true;
}

bool TestHooks::CloseWindow() {
    Form1* form = window_.Peek();
    if (!form || !form->isVisible()) return false;
    form->close();
    return true;
}

bool TestHooks::WindowShown() {
    Form1* form = window_.Peek();
    return form && form->isVisible();
}

}  // namespace velmora::progress_server
