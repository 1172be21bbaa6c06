/*
 * Tests for the help window: each test writes a Help.lib into a temporary folder, calls ShowHelp,
 * and checks the text that the loaded BangZhu window's Text1 shows. SetUp makes that folder the
 * working directory. TearDown unloads the window and runs pending deletions before it restores the
 * old directory, so no window or file carries over into the next test.
 */
#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "common/binary_file.h"
#include "common/utf16le.h"
#include "data/app_icon.h"
#include "help/help_codec.h"
#include "help/help_messages.h"
#include "help/help_window.h"
#include "tests/support/temp_folder.h"

namespace velmora::help {
namespace {

namespace fs = std::filesystem;

class HelpWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        oldCwd_ = QDir::currentPath();
        // The tests write Help.lib into this folder, so a Help.lib found through the working
        // folder is the one each test prepared.
        QDir::setCurrent(QString::fromStdString(dir_.string()));
    }
    void TearDown() override {
        UnloadHelp();
        // Runs any deletions queued by deleteLater, so the next test starts with no window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(oldCwd_);
    }
    void WriteBytes(const std::vector<std::uint8_t>& bytes) {
        // Truncating replaces the old contents entirely, so WriteBytes({}) leaves a zero-length
        // file.
        std::ofstream out(dir_ / "Help.lib", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    void WriteHelp(const QString& text) {
        help::HelpCodec codec;
        // A QString's code units are UTF-16; they become little-endian bytes, which are encoded
        // behind a random header.
        const std::u16string units(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
        WriteBytes(codec.BZJmi(common::Utf16LeBytes(units), help::SystemRandomBytes()));
    }
    QString HelpPath() const { return QString::fromStdString((dir_ / "Help.lib").string()); }
    // May be null while the window is not loaded, which is why the first test asserts before using
    // it.
    BangZhu* Window() { return BangZhuForm().IfLoaded(); }

    test::TempFolder folder_{"velmora-help"};
    const fs::path dir_ = folder_.Path();
    QString oldCwd_;
};

TEST_F(HelpWindowTest, AskingTwiceShowsTheTextOnce) {
    const QString text = QStringLiteral("第一行 first line\n第二行 second line");
    WriteHelp(text);
    ShowHelp();
    // A second request must not add the text again.
    ShowHelp();
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("帮助"));
    EXPECT_EQ(Window()->Text1->toPlainText(), text);
}

TEST_F(HelpWindowTest, EachRequestRereadsTheFile) {
    WriteHelp(QStringLiteral("old"));
    ShowHelp();
    WriteHelp(QStringLiteral("new"));
    ShowHelp();
    EXPECT_EQ(Window()->Text1->toPlainText(), QStringLiteral("new"));
}

TEST_F(HelpWindowTest, AnEmptyFileLeavesTheTextAsItWas) {
    WriteHelp(QStringLiteral("kept"));
    ShowHelp();
    WriteBytes({});
    ShowHelp();
    EXPECT_EQ(Window()->Text1->toPlainText(), QStringLiteral("kept"));

    // A newly loaded window stays empty.
    UnloadHelp();
    ShowHelp();
    EXPECT_EQ(Window()->Text1->toPlainText(), QString());
}

TEST_F(HelpWindowTest, AFileWithoutPayloadShowsAnEmptyText) {
    WriteHelp(QStringLiteral("replaced"));
    ShowHelp();
    // Three bytes cannot hold a header and a filler, so they decode to no payload and the shown
    // text is emptied.
    WriteBytes({1, 2, 3});
    ShowHelp();
    EXPECT_EQ(Window()->Text1->toPlainText(), QString());
}

TEST_F(HelpWindowTest, AMissingFileGivesOneLineNamingItAndIsNotCreated) {
    ShowHelp();
    EXPECT_EQ(Window()->Text1->toPlainText(), help::MissingHelpFile(HelpPath()));
    // Reading must not create the missing file.
    EXPECT_FALSE(fs::exists(dir_ / "Help.lib"));
}

TEST_F(HelpWindowTest, AnUnreadableFileGivesOneLineNamingIt) {
    // A directory with the file's name exists but cannot be read as a file.
    fs::create_directory(dir_ / "Help.lib");
    ShowHelp();
    EXPECT_EQ(Window()->Text1->toPlainText(), help::UnreadableHelpFile(HelpPath()));
}

// A help file of exactly the limit is shown; one byte more gives the too-large line, which is
// not the line of a file that cannot be read.
TEST_F(HelpWindowTest, AFileOfTheLimitIsShownAndOneByteMoreIsTooLarge) {
    // Three header bytes and a one-byte filler (both drawn 0) before the text's bytes.
    const qsizetype units = (kHelpFileLimit - 4) / 2;
    const QString line = QStringLiteral("帮助文件 help text, one line of many\n");
    // Whole copies of the line plus 'x' padding give exactly units code units.
    const QString text = line.repeated(units / line.size()) + QString(units % line.size(), 'x');
    help::HelpCodec codec;
    const std::u16string utf16(reinterpret_cast<const char16_t*>(text.utf16()),
                               static_cast<std::size_t>(text.size()));
    // Drawing 0 for every header byte makes h0 + h1 = 0, so the filler is one byte.
    WriteBytes(codec.BZJmi(common::Utf16LeBytes(utf16), [] { return std::uint8_t{0}; }));
    ASSERT_EQ(fs::file_size(dir_ / "Help.lib"), static_cast<std::uintmax_t>(kHelpFileLimit));
    ShowHelp();
    // Comparing with == means a failure does not print the whole large text.
    EXPECT_TRUE(Window()->Text1->toPlainText() == text) << "the text of a file of the limit";

    // Appending one byte makes the file L + 1 bytes.
    std::ofstream(dir_ / "Help.lib", std::ios::binary | std::ios::app) << 'x';
    ShowHelp();
    EXPECT_EQ(Window()->Text1->toPlainText().toStdString(),
              help::HelpFileTooLarge(HelpPath()).toStdString());
    // If the two messages were equal, the check above could not tell them apart.
    EXPECT_NE(help::HelpFileTooLarge(HelpPath()), help::UnreadableHelpFile(HelpPath()));
}

// The menu launcher links the installed, read-only help file into the working folder.
TEST_F(HelpWindowTest, ALinkToAReadOnlyFileIsReadAndLeftAlone) {
    const QString text = QStringLiteral("installed");
    WriteHelp(text);
    fs::rename(dir_ / "Help.lib", dir_ / "installed.lib");
    fs::permissions(dir_ / "installed.lib",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto before = fs::last_write_time(dir_ / "installed.lib");
    // The write time taken before linking shows whether reading through the link wrote to the
    // target.
    fs::create_symlink(dir_ / "installed.lib", dir_ / "Help.lib");
    ShowHelp();
    EXPECT_EQ(Window()->Text1->toPlainText(), text);
    EXPECT_EQ(fs::last_write_time(dir_ / "installed.lib"), before);
}

TEST_F(HelpWindowTest, ResizingKeepsTheTextBoxInsideTheWindow) {
    WriteHelp(QString(QStringLiteral("帮助 help ")).repeated(2000));
    ShowHelp();
    BangZhu* window = Window();
    // At 20×20 the margins no longer fit, so only containment or an empty box is checked.
    for (QSize size : {QSize(600, 500), QSize(300, 200), QSize(1000, 900), QSize(20, 20)}) {
        window->resize(size);
        QApplication::processEvents();
        const QRect box = window->Text1->geometry();
        EXPECT_TRUE(window->rect().contains(box) || box.isEmpty()) << size.width();
        EXPECT_EQ(box.left(), 8);
        EXPECT_EQ(box.top(), 0);
        // The outer size (frame included) less 350 and 500 twips, as long as that fits.
        const QSize outer = window->frameGeometry().size();
        if (size.width() > 100) {
            // At 15 twips per pixel, an outer width of 600 gives (9000 − 350) / 15 = 576 pixels
            // with integer division.
            EXPECT_EQ(box.width(), (outer.width() * 15 - 350) / 15) << size.width();
            EXPECT_EQ(box.height(), (outer.height() * 15 - 500) / 15) << size.height();
        }
    }
    window->resize(600, 500);
    QApplication::processEvents();
    // Two thousand repeats overflow a 600×500 box, so a vertical scroll range must exist.
    EXPECT_GT(window->Text1->verticalScrollBar()->maximum(), 0);
}

TEST_F(HelpWindowTest, TheWindowCarriesTheApplicationIcon) {
    data::SetApplicationIcon();
    ASSERT_FALSE(QApplication::windowIcon().pixmap(32, 32).isNull());
    ShowHelp();
    EXPECT_EQ(Window()->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    // Clears the application-wide icon so later tests do not inherit it.
    QApplication::setWindowIcon(QIcon());
}

TEST_F(HelpWindowTest, UnloadingTwiceIsHarmless) {
    ShowHelp();
    UnloadHelp();
    EXPECT_FALSE(BangZhuForm().Loaded());
    // Unloading a form that is not loaded must leave it unloaded and not fail.
    UnloadHelp();
    EXPECT_FALSE(BangZhuForm().Loaded());
}

}  // namespace
}  // namespace velmora::help
