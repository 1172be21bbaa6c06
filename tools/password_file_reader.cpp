/*
 * The byte reader window. Clicking a file shows its length and suggests a read count of at most
 * 1000. Start reads that block read-only from the typed 1-based position and lists each byte with
 * its position. The second button reshows the last block in rows of ten, taken from lastRead_,
 * without reading again.
 */
#include "tools/password_file_reader.h"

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

DuMiMaWenJian::DuMiMaWenJian() : ToolWindow(Kind::kReader, QStringLiteral("以字节读出密码文件")) {
    Label1 = Make<QLabel>(this, "Label1", QStringLiteral("文件长度"));
    Text1 = Make<QLineEdit>(this, "Text1", QStringLiteral("0"));
    Label2 = Make<QLabel>(this, "Label2", QStringLiteral("起始位置"));
    Text2 = Make<QLineEdit>(this, "Text2", QStringLiteral("1"));
    Label3 = Make<QLabel>(this, "Label3", QStringLiteral("读出长度"));
    Text3 = Make<QLineEdit>(this, "Text3", QStringLiteral("0"));
    Text4 = Make<QPlainTextEdit>(this, "Text4");
    Text4->setTabChangesFocus(true);
    Command1 = Make<QPushButton>(this, "Command1", QStringLiteral("开始读出"));
    Command2 = Make<QPushButton>(this, "Command2", QStringLiteral("规范显示"));
    PlaceTwips(Label1, 3900, 120, 1500, 400);
    PlaceTwips(Text1, 5500, 120, 1800, 450);
    PlaceTwips(Label2, 3900, 720, 1500, 400);
    PlaceTwips(Text2, 5500, 720, 1800, 450);
    PlaceTwips(Label3, 3900, 1320, 1500, 400);
    PlaceTwips(Text3, 5500, 1320, 1800, 450);
    PlaceTwips(Command1, 7500, 120, 1800, 500);
    PlaceTwips(Command2, 7500, 720, 1800, 500);
    PlaceTwips(Text4, 3900, 1980, 5400, 4200);
    resize(velmora::common::Twips(9500), velmora::common::Twips(6400));
    ConnectClick(Command1, this, [this] { Command1_Click(); });
    ConnectClick(Command2, this, [this] { Command2_Click(); });
}

void DuMiMaWenJian::File1_Click() {
    chosenFile_ = ClickedFile();
    std::int64_t length = velmora::common::FileLength(velmora::common::PathBytes(chosenFile_));
    Text1->setText(QString::fromStdString(WriteNumberInBox(length)));
    // A 250-byte file suggests 250; a 5000-byte file suggests kReadLimit, 1000.
    Text3->setText(
        QString::fromStdString(WriteNumberInBox(std::min<std::int64_t>(length, kReadLimit))));
}

void DuMiMaWenJian::Command1_Click() {
    std::int32_t start = ReadToolNumber(Text2->text().toStdString());
    std::int32_t count = ReadToolNumber(Text3->text().toStdString());
    // The limit is checked before the values are raised to 1, so a count of 1001 is refused.
    if (count > kReadLimit) {
        Messages().Notice(msg::kByteReadLimit);
        return;
    }
    // A start of 0 or below reads from position 1, and a count of 0 or below reads one byte.
    start = std::max(start, 1);
    count = std::max(count, 1);
    // Read-only: a key file on read-only media is read, and nothing is ever created.
    lastRead_ = velmora::common::ReadBlock(RequireChosenFile(chosenFile_), start, count,
                                           velmora::common::Access::kReadOnly);
    // Lines are numbered from the real start: start 5 with count 3 lists positions 5, 6 and 7.
    Text4->setPlainText(Crlf(ReadOutLines(lastRead_, start)));
}

void DuMiMaWenJian::Command2_Click() {
    // Before any read, lastRead_ is empty and the box is emptied.
    Text4->setPlainText(Crlf(NormalisedDisplay(lastRead_)));
}

}  // namespace velmora::tools
