#pragma once

// The password-file reader window: any file's bytes as decimal numbers.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <vector>

#include "tools/tool_window.h"

namespace velmora::tools {

// Shows up to 1000 bytes of any file as decimal numbers.
class DuMiMaWenJian : public ToolWindow {
    Q_OBJECT
  public:
    static constexpr std::int32_t kReadLimit = 1000;
    DuMiMaWenJian();
    void File1_Click() override;
    void Command1_Click();
    void Command2_Click();

    QLabel *Label1, *Label2, *Label3;
    QLineEdit *Text1, *Text2, *Text3;
    QPlainTextEdit* Text4;
    QPushButton *Command1, *Command2;

  private:
    QString chosenFile_;
    std::vector<std::uint8_t> lastRead_;
};

}  // namespace velmora::tools
