#pragma once

// The Unicode-file windows: a string written as its UTF-16LE code units, and read back.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "tools/tool_window.h"

namespace velmora::tools {

// Reads up to 20000 bytes of a file as UTF-16LE code units.
class DuUnicode : public ToolWindow {
    Q_OBJECT
  public:
    static constexpr std::int32_t kReadLimit = 20000;
    DuUnicode();
    void File1_Click() override;
    void Command1_Click();

    QLabel *Label1, *Label2, *Label3;
    QLineEdit *Text2, *Text3, *Text4;
    QPlainTextEdit* Text1Out;  // the output box, objectName "Text1"
    QPushButton* Command1;
};

// Writes a typed string as a file of its UTF-16LE code units.
class XieUnicode : public ToolWindow {
    Q_OBJECT
  public:
    XieUnicode();
    void Form_Load() override;
    void Command2_Click();

    QLineEdit* Text2;
    QLabel *Label1, *Label2;
    QLineEdit* Text3;
    QPushButton* Command2;
};

}  // namespace velmora::tools
