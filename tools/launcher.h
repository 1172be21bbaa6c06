#pragma once

#include <QPushButton>

#include "common/qt/window_helpers.h"

namespace velmora::tools {

// The start-up window: one button per tool; it hides while a tool is in use.
class GongJu : public velmora::common::FormWindow {
    Q_OBJECT
  public:
    GongJu();
    void Form_Load() override;
    void Form_Unload() override;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();

    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6;
};

}  // namespace velmora::tools
