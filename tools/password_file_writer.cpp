/*
 * The key-file writer, in two windows. The editor parses the typed values with BianJi: Check shows
 * them numbered, and Write hands the bytes to the picker and hides. The picker takes a plain file
 * name and a start position of at least 1, and asks before writing into an existing file. It then
 * writes the bytes there and returns to the launcher, while Cancel goes back to the editor. The
 * bytes stay in the picker's bytes_ until the next handover.
 */
#include "tools/password_file_writer.h"

#include "common/binary_file.h"
#include "common/qt/message_boxes.h"
#include "common/qt/path_text.h"
#include "tools/key_file_text.h"
#include "tools/messages.h"
#include "tools/shared_fso.h"
#include "tools/tool_numbers.h"
#include "tools/window_instances.h"

namespace velmora::tools {

using velmora::common::Messages;
using velmora::common::PlaceTwips;

XieMiMaWenJian::XieMiMaWenJian() {
    setWindowTitle(QStringLiteral("写密码文件"));
    setFont(QFont(QStringLiteral("宋体"), 12));
    Text1 = Make<QPlainTextEdit>(this, "Text1");
    Text2 = Make<QPlainTextEdit>(this, "Text2");
    // The right box only shows what Check parsed.
    Text2->setReadOnly(true);
    // Tab moves on, as in every other box, so the keyboard can leave the editor.
    Text1->setTabChangesFocus(true);
    Text2->setTabChangesFocus(true);
    Label1 = Make<QLabel>(this, "Label1");
    Label1->setWordWrap(true);
    Command2 = Make<QPushButton>(this, "Command2", QStringLiteral("检验"));
    Command1 = Make<QPushButton>(this, "Command1", QStringLiteral("写入"));
    PlaceTwips(Text1, 120, 120, 5400, 5000);
    PlaceTwips(Text2, 5640, 120, 3000, 5000);
    PlaceTwips(Label1, 120, 5240, 8520, 1500);
    PlaceTwips(Command2, 2000, 6860, 1800, 500);
    PlaceTwips(Command1, 5000, 6860, 1800, 500);
    resize(velmora::common::Twips(8800), velmora::common::Twips(7600));
    ConnectClick(Command1, this, [this] { Command1_Click(); });
    ConnectClick(Command2, this, [this] { Command2_Click(); });
}

void XieMiMaWenJian::Form_Load() {
    // The icon comes from the launcher; it is an empty icon when the launcher is not loaded.
    setWindowIcon(LauncherIcon());
    Label1->setText(
        QStringLiteral("在此编辑你的密码文件,输入的数据之间用逗号隔开,可以回车,但不能有字母,"
                       "最后一个数据之后不再用逗号."
                       "输入完成可以点检验按钮,在右边的文本框内观察输入的每一个字节是否都正确."
                       "最后点写入按钮将数据写入文件."));
}

void XieMiMaWenJian::Form_Unload() {
    // Closing the editor also closes its picker, then brings the launcher back.
    XieMiMaWJbForm().Unload();
    ShowLauncher();
}

void XieMiMaWenJian::Command2_Click() {
    // Check parses with the same BianJi as Write, so it shows exactly the bytes Write would hand
    // over.
    Text2->setPlainText(Crlf(XMzs(BianJi(Text1->toPlainText().toStdString()))));
}

void XieMiMaWenJian::Command1_Click() {
    auto bytes = BianJi(Text1->toPlainText().toStdString());  // a bad value stops before any change
    auto* picker = XieMiMaWJbForm().Get();
    picker->show();
    // Each handover replaces the picker's earlier bytes.
    picker->XMWJjiekou(bytes);
    hide();
}

XieMiMaWJb::XieMiMaWJb() : ToolWindow(Kind::kWriter, QStringLiteral("选择文件")) {
    Label1 = Make<QLabel>(this, "Label1", QStringLiteral("文件名"));
    Text2 = Make<QLineEdit>(this, "Text2", QStringLiteral("密码文件.lib"));
    Label2 = Make<QLabel>(this, "Label2", QStringLiteral("写入的起始位置"));
    Text3 = Make<QLineEdit>(this, "Text3", QStringLiteral("1"));
    Command1 = Make<QPushButton>(this, "Command1", QStringLiteral("确定"));
    Command2 = Make<QPushButton>(this, "Command2", QStringLiteral("取消"));
    PlaceTwips(Label1, 3900, 900, 2400, 400);
    PlaceTwips(Text2, 3900, 1380, 5400, 450);
    PlaceTwips(Label2, 3900, 2100, 2400, 400);
    PlaceTwips(Text3, 3900, 2580, 2400, 450);
    PlaceTwips(Command1, 3900, 5400, 1800, 500);
    PlaceTwips(Command2, 6300, 5400, 1800, 500);
    resize(velmora::common::Twips(9500), velmora::common::Twips(6400));
    ConnectClick(Command1, this, [this] { Command1_Click(); });
    ConnectClick(Command2, this, [this] { Command2_Click(); });
}

void XieMiMaWJb::File1_Click() {
    // A clicked file puts its name in the name box, so choosing an existing file writes into it.
    Text2->setText(File1->FileName());
}

void XieMiMaWJb::Command1_Click() {
    std::int32_t start = ReadToolNumber(Text3->text().toStdString());
    QString name = Text2->text();
    if (name.isEmpty()) {
        Messages().Notice(msg::kNoName);
        return;
    }
    // A name with a separator would land outside the chosen folder.
    if (!IsPlainFileName(name)) {
        Messages().Notice(msg::BadFileName(name));
        return;
    }
    if (start < 1) {
        Messages().Notice(msg::StartBelowOne(Text3->text()));
        return;
    }
    std::string path = velmora::common::PathBytes(targetFolder_ + name);
    bool write = true;
    // The question is asked only when WenJianCunZai reports 1.
    if (WenJianCunZai(path) == 1) {
        write = Messages().Question(msg::kSameName);
    }
    // When the user declines, nothing is written, yet the picker still closes to the launcher.
    if (write) velmora::common::WriteBlock(path, start, bytes_);
    ShowLauncher();
    hide();
}

void XieMiMaWJb::Command2_Click() {
    // The editor was only hidden, so it comes back with its text.
    XieMiMaWenJianForm().Get()->show();
    hide();
}

}  // namespace velmora::tools
