#include "progress_server/progress_methods.h"

namespace velmora::progress_server {

Form1& Class1::LoadedWindow() {
    Form1& form = window_.Get();
    form.Load();
    return form;
}

void Class1::CFmshow() {
    window_.ShowAgain();
    Form1& form = LoadedWindow();
    form.show();
    form.raise();
}

std::int32_t Class1::CFhz() {
    const std::int32_t flag = window_.Get().Clfa;
    return window_.Cancelled() ? 0 : flag;
}

// After the user's cancel, the paths and the percentage change nothing until the next CFmshow
// (see WindowReference): they neither load nor show the window. The percentage is still
// clamped and handed back, as the caller may rely on it.
void Class1::Cwjm(QString& i, QString& j) {
    if (window_.Cancelled()) return;
    Form1& form = LoadedWindow();
    form.Label1->setText(i);
    form.Label2->setText(j);
}

void Class1::CpgbarV(std::int32_t& i) {
    if (i < 0) i = 0;
    if (i > 100) i = 100;
    if (window_.Cancelled()) return;
    LoadedWindow().JinDuTiao1->JDThua(i);
}

void Class1::CFmunload() {
    window_.Get().Unload();
}

}  // namespace velmora::progress_server
