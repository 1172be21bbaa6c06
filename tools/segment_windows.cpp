/*
 * The two file-tail windows. The append window restarts the shared generator at each load, shows
 * the chosen file's length and where a segment will start, and appends the typed number of bytes.
 * It then measures the file again. The cut window shows the length that will remain as the typed
 * cut changes and, after a confirmation, shortens the file. Both keep the chosen path and its
 * length, and LengthOfChosen refuses files of 2147483648 bytes or more before either one changes.
 */
#include "tools/segment_windows.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <optional>

#include "common/binary_file.h"
#include "common/error.h"
#include "common/fso.h"
#include "common/numbers.h"
#include "common/qt/message_boxes.h"
#include "common/qt/path_text.h"
#include "tools/byte_generator.h"
#include "tools/file_segments.h"
#include "tools/messages.h"
#include "tools/tool_numbers.h"

namespace velmora::tools {

using velmora::common::Messages;
using velmora::common::PlaceTwips;

namespace {

QString Number(std::int64_t value) {
    return QString::fromStdString(velmora::common::WriteNumberInText(value));
}

// number writing for a value that may carry a fraction
QString Number(double value) {
    QString digits = QString::number(value, 'g', 15);
    // A non-negative value gets a leading space: 12.5 gives " 12.5" and -3 gives "-3".
    return value < 0 ? digits : QStringLiteral(" ") + digits;
}

// Both windows show the chosen path in the same read-only box, at the same place.
QLineEdit* PathBoxFor(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName("Text1");
    box->setReadOnly(true);
    PlaceTwips(box, 3900, 120, 5400, 450);
    return box;
}

}  // namespace

QString AppendLabel(std::int64_t fileLength) {
    // A 100-byte file is announced as length 100, with the segment starting at 101.
    return QStringLiteral("文件长度为") + Number(fileLength) + QStringLiteral("字节,你将从") +
           Number(fileLength + 1) + QStringLiteral("开始,追加的随机数据段长度为(字节):");
}

QString RemainingLine(double remaining) {
    return QStringLiteral("文件剩余的长度是") + Number(remaining) + QStringLiteral("字节");
}

std::int32_t LengthOfChosen(const QString& file, velmora::common::FileListBox* list,
                            const QString& before) {
    std::int64_t length = velmora::common::FileLength(velmora::common::PathBytes(file));
    if (length > INT32_MAX) {
        // The lengths are 32-bit: the file is refused before anything in the window changes,
        // and the list shows the earlier choice again.
        if (list) {
            QFileInfo earlier(before);
            // The earlier choice is reselected only when it lies in the folder the list shows;
            // otherwise the selection is cleared.
            bool listed = !before.isEmpty() && velmora::common::NormaliseFolder(earlier.path()) ==
                                                   velmora::common::NormaliseFolder(list->Path());
            list->SelectFile(listed ? earlier.fileName() : QString());
        }
        throw msg::ToolError(msg::FileTooLarge(file));
    }
    return static_cast<std::int32_t>(length);
}

WenJianTianJiaSuiJiDuan::WenJianTianJiaSuiJiDuan()
    : ToolWindow(Kind::kReader, QStringLiteral("给文件尾部增加一段随机数据")) {
    PathBox = PathBoxFor(this);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Text2 = new QLineEdit(QStringLiteral("0"), this);
    Text2->setObjectName("Text2");
    Command1 = new QPushButton(QStringLiteral("开始"), this);
    Command1->setObjectName("Command1");
    PlaceTwips(Label1, 3900, 900, 5400, 1400);
    PlaceTwips(Text2, 3900, 2400, 2400, 450);
    PlaceTwips(Command1, 3900, 3100, 1800, 500);
    resize(velmora::common::Twips(9500), velmora::common::Twips(6400));
    ConnectClick(Command1, this, [this] { Command1_Click(); });
}

void WenJianTianJiaSuiJiDuan::Form_Load() {
    ToolWindow::Form_Load();
    PathBox->setText(currentPath_);
    Label1->clear();
    // Restarting here means every append made during one visit continues a single sequence.
    TongYongSuiJi().SuiJiChuShi();
}

void WenJianTianJiaSuiJiDuan::File1_Click() {
    const QString clicked = ClickedFile();
    // The length is measured before chosenFile_ changes, so a refused file leaves the earlier
    // choice and label in place.
    fileLength_ = LengthOfChosen(clicked, File1, chosenFile_);
    chosenFile_ = clicked;
    PathBox->setText(chosenFile_);
    Label1->setText(AppendLabel(fileLength_));
}

void WenJianTianJiaSuiJiDuan::WenJianTianJiaSuiJi(const QString& path, std::int32_t& start,
                                                  std::int32_t& end) {
    velmora::tools::WenJianTianJiaSuiJi(velmora::common::PathBytes(path), start, end);
}

void WenJianTianJiaSuiJiDuan::Command1_Click() {
    const std::string typed = Text2->text().toStdString();
    double x = velmora::common::ReadDecimal(typed);
    // The typed value counts the bytes to add: a length of 100 with 50 typed gives end 150, start
    // 101 and 50 bytes; typing 0 or less gives an end below start, and nothing is written.
    std::int32_t end = RoundToolNumber(x + fileLength_, typed);
    std::int32_t start = fileLength_ + 1;
    if (end >= start) {
        // A file is required only when there is something to write.
        RequireChosenFile(chosenFile_);
        WenJianTianJiaSuiJi(chosenFile_, start, end);
        // What the label announces next is where the next append really starts.
        fileLength_ = LengthOfChosen(chosenFile_, nullptr, chosenFile_);
        Label1->setText(AppendLabel(fileLength_));
    }
    // The Done notice is shown even when nothing was appended.
    Messages().Notice(msg::kDone);
}

WenJianQuWei::WenJianQuWei() : ToolWindow(Kind::kReader, QStringLiteral("Form1")) {
    PathBox = PathBoxFor(this);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Text2 = new QLineEdit(QStringLiteral("0"), this);
    Text2->setObjectName("Text2");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Command1 = new QPushButton(QStringLiteral("开始"), this);
    Command1->setObjectName("Command1");
    PlaceTwips(Label1, 3900, 900, 5400, 1000);
    PlaceTwips(Text2, 3900, 2000, 2400, 450);
    PlaceTwips(Label2, 3900, 2600, 5400, 450);
    PlaceTwips(Command1, 3900, 3300, 1800, 500);
    resize(velmora::common::Twips(9500), velmora::common::Twips(6400));
    connect(Text2, &QLineEdit::textChanged, this, [this] { Guarded([this] { Text2_Change(); }); });
    ConnectClick(Command1, this, [this] { Command1_Click(); });
}

void WenJianQuWei::Form_Load() {
    ToolWindow::Form_Load();
    PathBox->setText(currentPath_);
    Label1->clear();
    Label2->clear();
}

void WenJianQuWei::File1_Click() {
    const QString clicked = ClickedFile();
    fileLength_ = LengthOfChosen(clicked, File1, chosenFile_);
    chosenFile_ = clicked;
    PathBox->setText(chosenFile_);
    ShowLengths();
}

void WenJianQuWei::Text2_Change() {
    // While the length is below 1, as for an empty file, typing leaves the label as it is.
    if (fileLength_ < 1) return;
    ShowRemaining();
}

void WenJianQuWei::ShowLengths() {
    Label1->setText(QStringLiteral("文件长度为") + Number(std::int64_t{fileLength_}) +
                    QStringLiteral("字节,你将从尾部截去的长度是"));
    ShowRemaining();
}

void WenJianQuWei::ShowRemaining() {
    std::optional<double> r = Remaining();
    Label2->setText(r ? RemainingLine(*r) : msg::kBadSetting);
}

std::optional<double> WenJianQuWei::Remaining() const {
    // Remaining = length - typed cut, so 1000 - 200 = 800; any fraction is kept until Command1
    // rounds it.
    double r = fileLength_ - velmora::common::ReadDecimal(Text2->text().toStdString());
    // Beyond what a 32-bit length can round to (1e400 reads as infinity), no length is shown.
    if (!(r >= -2147483648.5 && r < 2147483647.5)) return std::nullopt;
    return r;
}

void WenJianQuWei::Command1_Click() {
    std::optional<double> r = Remaining();
    // With no value, c is 0 and is refused below; a 1000-byte file cut by 1000 leaves 0 and cut by
    // -5 leaves 1005, and both are refused.
    std::int32_t c = r ? velmora::common::RoundToInt32(*r) : 0;
    // A negative cut would claim more bytes than the file holds: refused like an empty result.
    if (c < 1 || c > fileLength_) {
        Messages().Notice(msg::kBadSetting);
        return;
    }
    // Declining the question leaves the file untouched.
    if (!Messages().Question(msg::kCutQuestion)) return;
    std::string file = RequireChosenFile(chosenFile_);
    velmora::common::Fso().GetFile(file);
    CutToLength(file, c);
    // The new length is taken from the cut, not measured again.
    fileLength_ = c;
    ShowLengths();  // the labels now announce what a second cut would do
    Messages().Notice(msg::kDone);
}

}  // namespace velmora::tools
