/*
 * Drives the tool windows through their widgets in one offscreen application. The launcher opens
 * each tool, and the tests click buttons, type into boxes and then check the files on disk in a
 * temporary folder, which is also the working directory. Message boxes go to a scripted set that
 * records each text and answers each question from a queue, so notices and confirmations are
 * checked without a user. The form accessors (GongJuForm and the others) hand out their window
 * through Get, report Loaded and destroy it through Unload, and the tests check which windows stay
 * loaded or visible after each step.
 */
#include <QApplication>
#include <QDir>
#include <QStorageInfo>
#include <QTest>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/binary_file.h"
#include "common/qt/chooser.h"
#include "common/qt/message_boxes.h"
#include "common/qt/path_text.h"
#include "tests/support/read_only_file.h"
#include "tests/support/temp_folder.h"
#include "tools/launcher.h"
#include "tools/messages.h"
#include "tools/password_file_reader.h"
#include "tools/password_file_writer.h"
#include "tools/segment_windows.h"
#include "tools/unicode_windows.h"
#include "tools/window_instances.h"

// Readable failures for the texts the windows show.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace velmora::tools {
namespace {

namespace fs = std::filesystem;
using velmora::common::FileLength;
using velmora::common::ReadBlock;
using velmora::test::MakeReadOnly;
using velmora::test::Writable;

// Each test starts with the launcher shown and the temporary folder as the working directory, so
// tools that list the current folder list the test's own files.
class ToolWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The old directory is kept so that TearDown can restore it before the folder is removed.
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(dir_.string()));
        // From here until TearDown every message box goes to boxes_, which records its text and
        // takes answers in order.
        velmora::common::SetMessageBoxes(&boxes_);
        launcher_ = GongJuForm().Get();
        launcher_->show();
    }
    void TearDown() override {
        // No event loop runs between tests, so pending deleteLater deletions are run now;
        // otherwise windows from this test could outlive it.
        GongJuForm().Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The hook is cleared before boxes_ is destroyed along with the fixture.
        velmora::common::SetMessageBoxes(nullptr);
        QDir::setCurrent(oldCwd_);
    }
    // Byte i holds (i + 1) mod 256, so in a 100-byte file the byte at position 70 is 70.
    void Make(const std::string& name, std::size_t size) {
        std::ofstream out(dir_ / name, std::ios::binary);
        for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i + 1));
    }
    std::string Path(const std::string& name) const { return folder_.Path(name).string(); }

    velmora::test::TempFolder folder_{"velmora-toolwin"};
    // Declared after folder_, so it is set from the folder the TempFolder has already created.
    const fs::path dir_ = folder_.Path();
    QString oldCwd_;
    velmora::common::ScriptedMessageBoxes boxes_;
    // Set in SetUp; it must not be used after TearDown unloads the launcher.
    GongJu* launcher_ = nullptr;
};

TEST_F(ToolWindowsTest, ADriveChoiceOpensTheCurrentFolderOnItsOwnDriveAndTheRootElsewhere) {
    using velmora::common::FolderToOpenOnDrive;
    using velmora::common::NormaliseFolder;
    const QString cwd = QDir::currentPath();
    // Choosing the root of the working directory's own volume opens the working directory itself.
    const QString own = NormaliseFolder(QStorageInfo(cwd).rootPath());
    EXPECT_EQ(FolderToOpenOnDrive(own), cwd);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = NormaliseFolder(volume.rootPath());
        if (root == own) continue;
        // Given with or without its final "/", another drive opens at its root.
        EXPECT_EQ(FolderToOpenOnDrive(volume.rootPath()), root);
        // One other volume is enough to check the root case.
        return;
    }
    GTEST_SKIP() << "only one volume is mounted here";
}

TEST_F(ToolWindowsTest, SixthButtonIsHiddenButReachedWithTabAndSpace) {
    // The button's right edge lies left of the window (below 0), so it cannot be seen, yet it is
    // five focus steps after Command1 and Space presses it.
    EXPECT_LT(launcher_->Command6->geometry().right(), 0);
    launcher_->Command1->setFocus();
    QWidget* focus = launcher_->Command1;
    for (int i = 0; i < 5; ++i) focus = focus->nextInFocusChain();
    EXPECT_EQ(focus, launcher_->Command6);
    QTest::keyClick(launcher_->Command6, Qt::Key_Space);
    // Pressing it opens the cut tool and hides the launcher.
    ASSERT_TRUE(WenJianQuWeiForm().Loaded());
    EXPECT_TRUE(WenJianQuWeiForm().Get()->isVisible());
    EXPECT_FALSE(launcher_->isVisible());
}

TEST_F(ToolWindowsTest, WriterHidesAfterWritingAndComesBackWithItsContents) {
    // The launcher opens the editor, the editor opens the picker, and the picker writes the parsed
    // bytes under its default name in the working directory.
    launcher_->Command1->click();
    auto* editor = XieMiMaWenJianForm().Get();
    editor->Text1->setPlainText("49,50,51");
    editor->Command1->click();
    auto* picker = XieMiMaWJbForm().Get();
    picker->Command1->click();
    EXPECT_EQ(ReadBlock(Path("密码文件.lib"), 1, 3), (std::vector<std::uint8_t>{49, 50, 51}));
    EXPECT_FALSE(picker->isVisible());
    EXPECT_TRUE(launcher_->isVisible());
    launcher_->Command1->click();
    // Reopening gives back the same editor object with its text, because it was hidden, not
    // unloaded.
    EXPECT_EQ(XieMiMaWenJianForm().Get(), editor);
    EXPECT_EQ(editor->Text1->toPlainText(), "49,50,51");

    // Second write: the question appears; Cancel leaves the file alone.
    editor->Text1->setPlainText("7");
    editor->Command1->click();
    // The queued false answers the question with Cancel; the first byte is still 49 from the first
    // write.
    boxes_.answers = {false};
    picker->Command1->click();
    EXPECT_EQ(boxes_.texts.last(), QStringLiteral("已经有一个同名的文件,是否继续?"));
    EXPECT_EQ(ReadBlock(Path("密码文件.lib"), 1, 1), (std::vector<std::uint8_t>{49}));
}

TEST_F(ToolWindowsTest, PickerRefusesSlashesAndStartsBelowOne) {
    launcher_->Command1->click();
    XieMiMaWenJianForm().Get()->Command1->click();
    auto* picker = XieMiMaWJbForm().Get();
    // Both names are refused and nothing appears outside dir_; the next click then checks the
    // start value.
    for (const char* name : {"../escape", ".."}) {
        picker->Text2->setText(name);
        picker->Command1->click();
    }
    picker->Text2->setText("ok.lib");
    picker->Text3->setText("0");
    picker->Command1->click();
    EXPECT_EQ(boxes_.texts, (QStringList{msg::BadFileName("../escape"), msg::BadFileName(".."),
                                         msg::StartBelowOne("0")}));
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape"));
    EXPECT_FALSE(fs::exists(dir_ / "ok.lib"));
    EXPECT_TRUE(picker->isVisible());
}

TEST_F(ToolWindowsTest, ReadLimitsGiveTheirMessages) {
    // A 30000-byte file exceeds both reading limits checked here.
    Make("f", 30000);
    launcher_->Command2->click();
    auto* bytes = DuMiMaWenJianForm().Get();
    bytes->File1->ClickFile("f");
    // Choosing a file fills the length with the maximum, 1000; 1001 gives the notice, while
    // exactly 1000 adds no second text.
    EXPECT_EQ(bytes->Text3->text(), "1000");
    bytes->Text3->setText("1001");
    bytes->Command1->click();
    EXPECT_EQ(boxes_.texts.value(0), QStringLiteral("每次读出长度不能超过1000Byte"));
    bytes->Text3->setText("1000");
    bytes->Command1->click();
    EXPECT_EQ(boxes_.texts.size(), 1);

    DuMiMaWenJianForm().Unload();
    launcher_->Command4->click();
    auto* text = DuUnicodeForm().Get();
    text->File1->ClickFile("f");
    // The text reader's maximum is 20000.
    EXPECT_EQ(text->Text4->text(), "20000");
    text->Text4->setText("20001");
    text->Command1->click();
    EXPECT_EQ(boxes_.texts.value(1), QStringLiteral("每次读出长度不能超过20000"));
}

TEST_F(ToolWindowsTest, ReadBeforeAnyClickOrAfterTheFileWentIsANoticeNotACrash) {
    Make("ten.bin", 10);
    launcher_->Command2->click();
    auto* reader = DuMiMaWenJianForm().Get();
    // This click comes before any file is chosen and gives NoFileChosen; the next comes after the
    // file was removed and gives FileGone with the full path.
    reader->Command1->click();
    reader->File1->ClickFile("ten.bin");
    fs::remove(dir_ / "ten.bin");
    reader->Command1->click();
    EXPECT_EQ(boxes_.texts, (QStringList{msg::NoFileChosen(),
                                         msg::FileGone(QString::fromStdString(Path("ten.bin")))}));
    EXPECT_FALSE(fs::exists(dir_ / "ten.bin")) << "a reader must not create the file";
    EXPECT_TRUE(reader->isVisible());
}

TEST_F(ToolWindowsTest, ReadersReadAFileTheyCannotWrite) {
    Make("key", 4);
    // Skipped where the file cannot be made read-only.
    if (!MakeReadOnly(Path("key"))) GTEST_SKIP() << "cannot make a read-only file here";
    launcher_->Command2->click();
    auto* bytes = DuMiMaWenJianForm().Get();
    bytes->File1->ClickFile("key");
    bytes->Command1->click();
    // The four bytes 1 to 4 from Make, each line giving its index and value.
    EXPECT_EQ(bytes->Text4->toPlainText(), " 1 1\n 2 2\n 3 3\n 4 4\n");
    DuMiMaWenJianForm().Unload();
    launcher_->Command4->click();
    auto* text = DuUnicodeForm().Get();
    text->File1->ClickFile("key");
    text->Command1->click();
    // Write permission is given back once both readers have read the file.
    Writable(Path("key"));
    // The bytes 1, 2, 3, 4 pair low byte first into 0x0201 and 0x0403.
    EXPECT_EQ(text->Text1Out->toPlainText(), QString(QChar(0x0201)) + QChar(0x0403));
    EXPECT_TRUE(boxes_.texts.isEmpty()) << boxes_.texts.join('|').toStdString();
}

// A file whose name is not UTF-8 is read by its bytes, not by a decoded name that opens nothing.
TEST_F(ToolWindowsTest, ReadersOpenANameThatIsNotUtf8) {
    // The byte after "caf" makes the name invalid UTF-8.
    const std::string name = "caf\xe9.key";
    Make(name, 4);
    launcher_->Command2->click();
    auto* bytes = DuMiMaWenJianForm().Get();
    // PathText carries the raw bytes of the folder and name, so the reader opens the file by those
    // bytes.
    bytes->File1->SetPath(velmora::common::PathText(dir_.string()));
    bytes->File1->ClickFile(velmora::common::PathText(name));
    bytes->Command1->click();
    EXPECT_EQ(bytes->Text4->toPlainText(), " 1 1\n 2 2\n 3 3\n 4 4\n");
    EXPECT_TRUE(boxes_.texts.isEmpty()) << boxes_.texts.join('|').toStdString();
}

TEST_F(ToolWindowsTest, TabLeavesTheMultiLineBoxes) {
    launcher_->Command1->click();
    auto* editor = XieMiMaWenJianForm().Get();
    QApplication::setActiveWindow(editor);
    editor->Text1->setFocus();
    editor->Text1->setPlainText("1,2");
    // Tab must move the focus on rather than insert a tab character into the text.
    QTest::keyClick(editor->Text1, Qt::Key_Tab);
    EXPECT_EQ(editor->Text1->toPlainText(), "1,2");
    EXPECT_NE(QApplication::focusWidget(), editor->Text1);
}

TEST_F(ToolWindowsTest, WriterListsTheFileItJustWroteWhenItComesBack) {
    launcher_->Command3->click();
    auto* writer = XieUnicodeForm().Get();
    writer->Text3->setText("new.txt");
    // Command2 writes the file under the typed name; reopening from the launcher must refresh the
    // file list.
    writer->Command2->click();
    ASSERT_TRUE(fs::exists(dir_ / "new.txt"));
    launcher_->Command3->click();
    EXPECT_FALSE(writer->File1->findItems("new.txt", Qt::MatchExactly).isEmpty());
}

// The Unicode writer joins the name to the target folder as typed: a name with "/" writes into
// an existing subfolder; one that leads nowhere gives a notice naming it and writes nothing.
TEST_F(ToolWindowsTest, UnicodeWriterTakesANameWithASubfolder) {
    fs::create_directories(dir_ / "sub");
    launcher_->Command3->click();
    auto* writer = XieUnicodeForm().Get();
    writer->Text2->setText("ab");
    writer->Text3->setText("sub/u.txt");
    writer->Command2->click();
    EXPECT_TRUE(boxes_.texts.isEmpty()) << boxes_.texts.join("|").toStdString();
    // "ab" is written as UTF-16 code units, low byte first: 0x61, 0, 0x62, 0.
    EXPECT_EQ(ReadBlock(Path("sub/u.txt"), 1, 4), (std::vector<std::uint8_t>{0x61, 0, 0x62, 0}));
    launcher_->Command3->click();
    writer->Text3->setText("missing/u.txt");
    writer->Command2->click();
    ASSERT_EQ(boxes_.texts.size(), 1);
    EXPECT_TRUE(boxes_.texts[0].contains(QString::fromStdString(Path("missing/u.txt"))))
        << boxes_.texts[0].toStdString();
    // The missing folder is not created to make the write succeed.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_TRUE(writer->isVisible()) << "the window stays for another name";
}

TEST_F(ToolWindowsTest, UnicodeWriterReplacesALongerFileOnlyWhenConfirmed) {
    Make("Unicode.txt", 10);
    launcher_->Command3->click();
    auto* writer = XieUnicodeForm().Get();
    writer->Text2->setText("ab");
    // The first answer declines replacing the 10-byte file; the second accepts, and the file ends
    // at 4 bytes, with no old tail left behind.
    boxes_.answers = {false, true};
    writer->Command2->click();
    EXPECT_EQ(FileLength(Path("Unicode.txt")), 10);
    launcher_->Command3->click();
    writer->Command2->click();
    EXPECT_EQ(ReadBlock(Path("Unicode.txt"), 1, 4), (std::vector<std::uint8_t>{0x61, 0, 0x62, 0}));
    EXPECT_EQ(FileLength(Path("Unicode.txt")), 4);
}

TEST_F(ToolWindowsTest, CutToolChecksAsksAndShortensInPlace) {
    Make("f", 100);
    launcher_->Command6->click();
    auto* cut = WenJianQuWeiForm().Get();
    cut->File1->ClickFile("f");
    cut->Text2->setText("2.5");
    // 100 − 2.5 = 97.5, shown with its fraction.
    EXPECT_EQ(cut->Label2->text(), QStringLiteral("文件剩余的长度是 97.5字节"));
    // 100 would leave nothing and -5 is negative, so both give the setting error.
    for (const char* bad : {"100", "-5"}) {
        cut->Text2->setText(bad);
        cut->Command1->click();
        EXPECT_EQ(boxes_.texts.last(), QStringLiteral("设置错误,请重新设置。")) << bad;
    }
    cut->Text2->setText("30");
    // The false answer declines the cut; the next click goes through and announces completion.
    boxes_.answers = {false};
    cut->Command1->click();
    EXPECT_EQ(FileLength(Path("f")), 100);
    cut->Command1->click();
    EXPECT_EQ(boxes_.texts.last(), QStringLiteral("操作完成。"));
    EXPECT_EQ(FileLength(Path("f")), 70);
    // Byte 70 still holds 70, so the first 70 bytes are the ones kept.
    EXPECT_EQ(ReadBlock(Path("f"), 70, 1), (std::vector<std::uint8_t>{70}));
}

TEST_F(ToolWindowsTest, CutToolRefusesNumbersBeyondItsRangeWithItsOwnMessage) {
    Make("f", 100);
    launcher_->Command6->click();
    auto* cut = WenJianQuWeiForm().Get();
    cut->File1->ClickFile("f");
    // 1e400 is beyond the range of a double; the label shows the error at once and the click gives
    // only that notice.
    cut->Text2->setText("1e400");
    EXPECT_EQ(cut->Label2->text(), msg::kBadSetting);
    cut->Command1->click();
    EXPECT_EQ(boxes_.texts, QStringList{msg::kBadSetting});
    EXPECT_EQ(FileLength(Path("f")), 100);
}

TEST_F(ToolWindowsTest, SecondCutAnnouncesAndCutsFromTheNewLength) {
    Make("f", 100);
    launcher_->Command6->click();
    auto* cut = WenJianQuWeiForm().Get();
    cut->File1->ClickFile("f");
    cut->Text2->setText("30");
    struct Step {
        std::int64_t length_after;
        const char* label1;
        const char* label2;
    };
    // Each click cuts 30 from the current length, 100 → 70 → 40, and the labels then show the new
    // length and what another 30 would leave.
    for (Step step :
         {Step{70, "文件长度为 70字节,你将从尾部截去的长度是", "文件剩余的长度是 40字节"},
          Step{40, "文件长度为 40字节,你将从尾部截去的长度是", "文件剩余的长度是 10字节"}}) {
        cut->Command1->click();
        EXPECT_EQ(FileLength(Path("f")), step.length_after);
        EXPECT_EQ(cut->Label1->text(), QString::fromUtf8(step.label1));
        EXPECT_EQ(cut->Label2->text(), QString::fromUtf8(step.label2));
    }
}

TEST_F(ToolWindowsTest, AppendWindowAnnouncesTheNewLengthAfterAnAppend) {
    Make("f", 10);
    launcher_->Command5->click();
    auto* append = WenJianTianJiaSuiJiDuanForm().Get();
    append->File1->ClickFile("f");
    append->Text2->setText("5");
    // 10 + 5 = 15 bytes, announced with AppendLabel(15) and a single kDone notice.
    append->Command1->click();
    EXPECT_EQ(FileLength(Path("f")), 15);
    EXPECT_EQ(append->Label1->text(), AppendLabel(15));
    EXPECT_EQ(boxes_.texts, QStringList{msg::kDone});
}

// A file of 2 GiB (sparse, so it costs no disk) cannot be held in the windows' 32-bit lengths.
// Clicking it must leave the window on the earlier file, so the next operation touches only that.
TEST_F(ToolWindowsTest, RefusedBigFileLeavesTheWindowAsItWas) {
    Make("f", 10);
    { std::ofstream big(dir_ / "big", std::ios::binary); }
    // 1 << 31 is 2147483648, one more than the largest 32-bit signed length.
    fs::resize_file(dir_ / "big", uintmax_t{1} << 31);
    const QString big = QString::fromStdString(Path("big"));

    launcher_->Command5->click();
    auto* append = WenJianTianJiaSuiJiDuanForm().Get();
    append->File1->ClickFile("f");
    const QString label = append->Label1->text();
    // The refusal leaves the label, the path box and the chosen name on "f".
    append->File1->ClickFile("big");
    EXPECT_EQ(boxes_.texts, QStringList{msg::FileTooLarge(big)});
    EXPECT_EQ(append->Label1->text(), label);
    EXPECT_EQ(append->PathBox->text(), QString::fromStdString(Path("f")));
    EXPECT_EQ(append->File1->FileName(), "f");
    append->Text2->setText("5");
    // The append goes to "f": 10 → 15.
    append->Command1->click();
    EXPECT_EQ(FileLength(Path("f")), 15);
    WenJianTianJiaSuiJiDuanForm().Unload();

    launcher_->Command6->click();
    auto* cut = WenJianQuWeiForm().Get();
    cut->File1->ClickFile("f");
    // After "big" is refused, the cut applies to "f": 15 − 3 = 12, while "big" keeps its size.
    cut->File1->ClickFile("big");
    cut->Text2->setText("3");
    cut->Command1->click();
    EXPECT_EQ(FileLength(Path("f")), 12);
    EXPECT_EQ(FileLength(Path("big")), std::int64_t{1} << 31);
}

// Closing the launcher unloads the tools while its own reference still holds, so each tool's
// unload shows it once more (and the program still ends).
TEST_F(ToolWindowsTest, ToolsUnloadedWithTheLauncherShowItWhileClosing) {
    // Opening a tool hides the launcher.
    launcher_->Command4->click();
    ASSERT_FALSE(launcher_->isVisible());
    // Counts the Show events the launcher receives from here on, without filtering them out.
    struct ShowCount : QObject {
        int shows = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show) ++shows;
            return false;
        }
    } count;
    launcher_->installEventFilter(&count);
    launcher_->close();
    // Exactly one show happens while closing.
    EXPECT_EQ(count.shows, 1);
    EXPECT_FALSE(DuUnicodeForm().Loaded());
    EXPECT_FALSE(GongJuForm().Loaded());
    EXPECT_FALSE(launcher_->isVisible());
}

TEST_F(ToolWindowsTest, ClosingTheLauncherClosesHiddenWriters) {
    launcher_->Command3->click();
    // After writing, the writer is still loaded, though hidden; closing the launcher must unload
    // it too.
    XieUnicodeForm().Get()->Command2->click();
    ASSERT_TRUE(XieUnicodeForm().Loaded());
    launcher_->close();
    EXPECT_FALSE(XieUnicodeForm().Loaded());
    EXPECT_FALSE(GongJuForm().Loaded());
}

}  // namespace
}  // namespace velmora::tools
