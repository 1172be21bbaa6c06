#include "progress_server/progress_methods.h"

namespace velmora::progress_server {

Form1& Class1::LoadedWindow() {
    Form1& form = window_.Get();
    form.Load();
    return form;
}

void Class1::CFmshow() {
    Form1& form = LoadedWindow();
    form.show();
    form.raise();
}

std::int32_t Class1::CFhz() {
    return window_.Get().Clfa;
}

void Class1::Cwjm(QString& i, QString& j) {
    Form1& form = LoadedWindow();
    form.Label1->setText(i);
    form.Label2->setText(j);
}

void Class1::CpgbarV(std::int32_t& i) {
    if (i < 0) i = 0;
    if (i > 100) i = 100;
    LoadedWindow().JinDuTiao1->JDThua(i);
}

void Class1::CFmunload() {
    window_.Get().Unload();
}

}  // namespace velmora::progress_server
