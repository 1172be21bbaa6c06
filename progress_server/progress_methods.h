#pragma once

#include <QString>
#include <cstdint>

#include "progress_server/window_reference.h"

namespace velmora::progress_server {

// The creatable class: five methods that all act on the one shared progress window. A Class1
// holds nothing of its own, so any number of them may share one WindowReference.
class Class1 {
  public:
    explicit Class1(WindowReference& window) : window_(window) {}

    void CFmshow();
    std::int32_t CFhz();
    void Cwjm(QString& i, QString& j);
    void CpgbarV(std::int32_t& i);
    void CFmunload();

  private:
    Form1& LoadedWindow();

    WindowReference& window_;
};

}  // namespace velmora::progress_server
