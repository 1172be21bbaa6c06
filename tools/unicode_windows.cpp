/*
 * Two windows for UTF-16LE text files. DuUnicode reads a byte range from the file clicked in its
 * list and shows it as code units. It keeps that file in currentPath_, so a later folder change
 * replaces the choice with a folder. XieUnicode writes Text2 as UTF-16LE bytes to a named file in
 * the target folder. It asks first when the name exists, then hides and shows the launcher.
 */
#include "tools/unicode_windows.h"

#include "common/binary_file.h"
#include "common/error.h"
#include "common/numbers.h"
#include "common/qt/message_boxes.h"
#include "common/qt/path_text.h"
#include "common/utf16le.h"
#include "tools/key_file_text.h"
#include "tools/messages.h"
#include "tools/shared_fso.h"
#include "tools/tool_numbers.h"

namespace velmora::tools {

using velmora::common::Messages;
using velmora::common::PlaceTwips;
using velmora::common::WriteNumberInBox;

namespace {

// The old file goes before the new one is written, so the result holds exactly the new bytes.
// When it cannot go, nothing is written and the window stays for another try.
void RemoveOldFile(const std::string& path) {
    try {
        // The FileError becomes a ToolError naming the file and its cause, so Guarded shows the
        // tools' wording and Command2_Click stops before writing.
        velmora::common::RemoveFile(path);
    } catch (const velmora::common::FileError& failure) {
        throw msg::ToolError(msg::CannotRemove(QString::fromStdString(path), failure.Cause()));
    }
}

}  // namespace

DuUnicode::DuUnicode() : ToolWindow(Kind::kReader, QStringLiteral("读Unicode文件中的字符串")) {
    Label1 = Make<QLabel>(this, "Label1", QStringLiteral("文件长度"));
    Text2 = Make<QLineEdit>(this, "Text2");
    Label2 = Make<QLabel>(this, "Label2", QStringLiteral("起始位置"));
    Text3 = Make<QLineEdit>(this, "Text3", QStringLiteral("1"));
    Label3 = Make<QLabel>(this, "Label3", QStringLiteral("读出长度"));
    Text4 = Make<QLineEdit>(this, "Text4", QStringLiteral("1"));
    // This box takes the name Text1 that writers give their path box; as a reader, the base makes
    // no Text1 here.
    Text1Out = Make<QPlainTextEdit>(this, "Text1");
    Text1Out->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1Out->setTabChangesFocus(true);
    Command1 = Make<QPushButton>(this, "Command1", QStringLiteral("开始读出"));
    PlaceTwips(Label1, 3900, 120, 1500, 400);
    PlaceTwips(Text2, 5500, 120, 1800, 450);
    PlaceTwips(Label2, 3900, 720, 1500, 400);
    PlaceTwips(Text3, 5500, 720, 1800, 450);
    PlaceTwips(Label3, 3900, 1320, 1500, 400);
    PlaceTwips(Text4, 5500, 1320, 1800, 450);
    PlaceTwips(Command1, 7500, 120, 1800, 500);
    PlaceTwips(Text1Out, 3900, 1980, 5400, 4200);
    resize(velmora::common::Twips(9500), velmora::common::Twips(6400));
    ConnectClick(Command1, this, [this] { Command1_Click(); });
}

void DuUnicode::File1_Click() {
    currentPath_ = ClickedFile();  // this window keeps its chosen file in the current path
    // Text4 is preset to the whole file, capped at kReadLimit: a 50000-byte file shows 50000 in
    // Text2 and 20000 in Text4.
    std::int64_t length = velmora::common::FileLength(velmora::common::PathBytes(currentPath_));
    Text2->setText(QString::fromStdString(WriteNumberInBox(length)));
    Text4->setText(
        QString::fromStdString(WriteNumberInBox(std::min<std::int64_t>(length, kReadLimit))));
}

void DuUnicode::Command1_Click() {
    std::int32_t start = ReadToolNumber(Text3->text().toStdString());
    std::int32_t count = ReadToolNumber(Text4->text().toStdString());
    // The limit is checked before clamping, so a negative count passes here and is then read as
    // zero.
    if (count > kReadLimit) {
        Messages().Notice(msg::kTextReadLimit);
        return;
    }
    // A start below 1 is taken as 1, the first position.
    start = std::max(start, 1);
    count = std::max(count, 0);  // nothing to read below 1
    // The file is checked only after the numbers, so a bad number is reported even when no file is
    // chosen.
    auto bytes = velmora::common::ReadBlock(RequireChosenFile(currentPath_), start, count,
                                            velmora::common::Access::kReadOnly);
    // The bytes are taken as UTF-16LE code units; a 6-byte read gives up to three.
    Text1Out->setPlainText(QString::fromStdU16String(CodeUnitsFromBytes(bytes)));
}

XieUnicode::XieUnicode() : ToolWindow(Kind::kWriter, QStringLiteral("将字符串变为Unicode码文件")) {
    Text2 = Make<QLineEdit>(this, "Text2");
    Label2 = Make<QLabel>(this, "Label2");
    Label2->setWordWrap(true);
    Label1 = Make<QLabel>(this, "Label1", QStringLiteral("文件名"));
    Text3 = Make<QLineEdit>(this, "Text3", QStringLiteral("Unicode.txt"));
    Command2 = Make<QPushButton>(this, "Command2", QStringLiteral("开始转换"));
    PlaceTwips(Text2, 3900, 720, 5400, 450);
    PlaceTwips(Label2, 3900, 1320, 5400, 2000);
    PlaceTwips(Label1, 3900, 3500, 1500, 400);
    PlaceTwips(Text3, 5500, 3500, 3800, 450);
    PlaceTwips(Command2, 3900, 4300, 1800, 500);
    resize(velmora::common::Twips(9500), velmora::common::Twips(6400));
    ConnectClick(Command2, this, [this] { Command2_Click(); });
}

void XieUnicode::Form_Load() {
    ToolWindow::Form_Load();
    Label2->setText(
        QStringLiteral("在此输入所要转换的字符串,选择所要存放的文件夹,输入文件名或使用默认文件名,"
                       "点开始转换按钮即可."
                       "在目标文件夹下生成的文件,内容是输入字符串的Unicode码."
                       "用它作为密码文件可以与密码框的输入互换应用."));
}

void XieUnicode::Command2_Click() {
    QString name = Text3->text();
    if (name.isEmpty()) name = QStringLiteral("Unicode.txt");
    // The name is joined to the target folder as typed: "sub/u.txt" writes into the subfolder
    // when there is one. A name that leads nowhere fails at the write, with a notice naming it,
    // and the window stays for another name.
    std::string path = velmora::common::PathBytes(targetFolder_ + name);
    bool write = true;
    // On a name clash the user decides. Declining leaves the file untouched but still closes the
    // window. Accepting removes the old file first.
    if (WenJianCunZai(path) == 1) {
        write = Messages().Question(msg::kSameName);
        if (write) RemoveOldFile(path);
    }
    if (write) {
        std::u16string text = Text2->text().toStdU16String();
        // Writing starts at position 1 of a file that is absent or has just been removed.
        velmora::common::WriteBlock(path, 1, velmora::common::Utf16LeBytes(text));
    }
    // Reached after a write or a declined overwrite; a thrown failure skips this, so the window
    // stays open.
    hide();
    ShowLauncher();
}

}  // namespace velmora::tools
