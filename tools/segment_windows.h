#pragma once

// The random-segment windows: append a segment to a file, and cut a file's tail.

#include <QLabel>
#include <QPushButton>
#include <optional>

#include "tools/tool_window.h"

namespace velmora::tools {

// Appends a segment of generator bytes to the end of a file.
class WenJianTianJiaSuiJiDuan : public ToolWindow {
    Q_OBJECT
  public:
    WenJianTianJiaSuiJiDuan();
    void Form_Load() override;
    void File1_Click() override;
    void Command1_Click();
    void WenJianTianJiaSuiJi(const QString& path, std::int32_t& start, std::int32_t& end);

    QLabel* Label1;
    QLineEdit* Text2;
    QPushButton* Command1;
    QLineEdit* PathBox;  // objectName "Text1": the current path, then the chosen file

  private:
    QString chosenFile_;
    std::int32_t fileLength_ = 0;
};

// Cuts a number of bytes off the end of a file, in place.
class WenJianQuWei : public ToolWindow {
    Q_OBJECT
  public:
    WenJianQuWei();
    void Form_Load() override;
    void File1_Click() override;
    void Text2_Change();
    void Command1_Click();

    QLabel* Label1;
    QLineEdit* Text2;
    QLabel* Label2;
    QPushButton* Command1;
    QLineEdit* PathBox;  // objectName "Text1"

  private:
    void ShowLengths();
    void ShowRemaining();
    // The remaining length for the number in Text2; none when it is beyond 32-bit lengths.
    std::optional<double> Remaining() const;
    QString chosenFile_;
    std::int32_t fileLength_ = 0;
};

// Texts of the segment windows, kept apart so they are tested without a window.
QString AppendLabel(std::int64_t fileLength);
QString RemainingLine(double remaining);

// Length of a chosen file as the windows hold it (32-bit). A file of 2 GiB or more is refused
// with a notice, and `list` (when given) selects the earlier choice `before` again.
std::int32_t LengthOfChosen(const QString& file, velmora::common::FileListBox* list,
                            const QString& before);

}  // namespace velmora::tools
