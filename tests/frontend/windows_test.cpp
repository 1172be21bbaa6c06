// Velmora's windows on the offscreen platform, with the message-box double and an in-process
// progress double, in a temporary current folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/binary_file.h"
#include "common/qt/message_boxes.h"
#include "common/qt/path_text.h"
#include "common/timer.h"
#include "common/utf16le.h"
#include "frontend/main_window.h"
#include "frontend/program.h"
#include "frontend/progress_client.h"
#include "frontend/progress_factory.h"
#include "frontend/settings_dialog.h"
#include "frontend/settings_file.h"
#include "frontend/window_instances.h"
#include "tests/support/progress_double.h"
#include "tests/support/temp_folder.h"

namespace velmora::frontend {
namespace {

namespace fs = std::filesystem;
using common::Twips;
using test::ProgressDouble;

// Settings words as the file holds them: options 1, 2, 5, 6; positions 3, 4.
std::vector<std::uint8_t> Header(std::array<std::int32_t, 10> words) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t w : words) {
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(w >> (8 * k)));
    }
    return bytes;
}

class WindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "out");
        oldCwd_ = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(dir_.string()));
        common::SetMessageBoxes(&boxes_);
        SetProgressFactory([this] {
            auto p = std::make_unique<ProgressDouble>();
            progress_ = p.get();
            return std::unique_ptr<engine::ProgressObject>(std::move(p));
        });
    }
    void TearDown() override {
        Form1Form().Unload();
        Form2Form().Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgressFactory({});
        common::SetMessageBoxes(nullptr);
        QDir::setCurrent(oldCwd_);
    }

    Form1* Load() {
        main_ = Form1Form().Get();
        main_->show();
        return main_;
    }
    void Make(const std::string& name, std::size_t size) {
        std::ofstream out(dir_ / name, std::ios::binary);
        for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * 7 + 1));
    }
    std::string Path(const std::string& name) const { return folder_.Path(name).string(); }
    void WriteSettings(std::array<std::int32_t, 10> words, const std::u16string& t1 = {},
                       const std::u16string& t2 = {}) {
        common::WriteBlock(Path("Shezhi.lib"), 1, Header(words));
        auto field = [](const std::u16string& t) {
            auto b = common::Utf16LeBytes(t);
            b.resize(1000);
            return b;
        };
        common::WriteBlock(Path("Shezhi.lib"), 100, field(t1));
        common::WriteBlock(Path("Shezhi.lib"), 1100, field(t2));
    }
    // The user picks a file in the lists, then a source and the target folder "out".
    void ChooseFileAndOut(const std::string& name, const std::string& folder = {}) {
        main_->File1->SetPath(common::PathText(folder.empty() ? dir_.string() : Path(folder)));
        main_->File1->ClickFile(common::PathText(name));
        main_->Command2->click();
        main_->Dir1->SetPath(common::PathText(Path("out")));
        main_->Command3->click();
        main_->Dir1->SetPath(common::PathText(dir_.string()));
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    int Top(QWidget* w) const { return w->y(); }

    test::TempFolder folder_{"velmora-win"};
    const fs::path dir_ = folder_.Path();
    QString oldCwd_;
    common::ScriptedMessageBoxes boxes_;
    ProgressDouble* progress_ = nullptr;
    Form1* main_ = nullptr;
};

TEST_F(WindowsTest, StartUpCaptionsColoursAndFiles) {
    Load();
    EXPECT_EQ(main_->windowTitle(), "Velmora");
    const std::vector<std::pair<QWidget*, QString>> captions = {
        {main_->Command1, "单目标加密"}, {main_->Command2, "源文件"},
        {main_->Command3, "目标文件夹"}, {main_->Command4, "开始加密"},
        {main_->Command5, "开始解密"},   {main_->Command6, "密码文件"},
        {main_->Command7, "用密码文件"}, {main_->Command8, "用锁文件"},
    };
    for (const auto& [w, caption] : captions) {
        EXPECT_EQ(static_cast<QPushButton*>(w)->text(), caption) << w->objectName().toStdString();
    }
    EXPECT_EQ(main_->Label3->text(), "请输入密码:");
    EXPECT_EQ(main_->Label5->text(), "帮助");
    EXPECT_EQ(main_->Label6->text(), "设置");
    EXPECT_EQ(main_->Label1->palette().color(QPalette::Window), QColor(250, 220, 10));
    EXPECT_EQ(main_->Label2->palette().color(QPalette::Window), QColor(4, 140, 250));
    EXPECT_EQ(main_->Label4->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(main_->B, dir_.string() + "/");
    EXPECT_TRUE(main_->Text1->text().isEmpty()) << "empty until the lists are used";
    EXPECT_NE(main_->Aclss, nullptr);
    // No settings file: only the typed password, masked, typed once.
    EXPECT_FALSE(main_->Command7->isVisibleTo(main_));
    EXPECT_FALSE(main_->Command8->isVisibleTo(main_));
    EXPECT_TRUE(Masked(main_->Text2));
    EXPECT_FALSE(main_->Text3->isVisibleTo(main_));
    EXPECT_EQ(Top(main_->Text2), Twips(1640));
    EXPECT_EQ(Top(main_->Label3), Twips(1760));
    EXPECT_EQ(Top(main_->Command4), Twips(2145));
    EXPECT_EQ(fs::file_size(dir_ / "Shezhi.lib"), 0u);
    EXPECT_TRUE(fs::exists(dir_ / "ZGDcsh.lib"));
    EXPECT_TRUE(Form2Form().Loaded());
    EXPECT_FALSE(Form2Form().Get()->isVisible()) << "loaded hidden";

    Form1Form().Unload();
    EXPECT_EQ(fs::file_size(dir_ / "ZGDcsh.lib"), 160u);
    EXPECT_FALSE(Form2Form().Loaded());
    EXPECT_EQ(fs::file_size(dir_ / "Shezhi.lib"), 0u) << "shut-down never writes the settings";
}

TEST_F(WindowsTest, ModeSwitchCaptionsAndSource) {
    Load();
    main_->Command1->click();
    EXPECT_EQ(main_->Command1->text(), "成组加密");
    EXPECT_EQ(main_->Command2->text(), "源文件夹");
    EXPECT_EQ(main_->Command3->text(), "目标文件夹");
    EXPECT_EQ(main_->Label1->text().toStdString(), main_->B);
    EXPECT_EQ(main_->Ab, 1);
    main_->Command1->click();
    EXPECT_EQ(main_->Command1->text(), "单目标加密");
    EXPECT_EQ(main_->Command2->text(), "源文件");
    EXPECT_TRUE(main_->Label1->text().isEmpty());
    EXPECT_EQ(main_->Ab, 0);
}

TEST_F(WindowsTest, KeySourceButtonsShowTheirControls) {
    WriteSettings({1, 1, 100, 1100, 0, 1, 0, 0, 0, 0}, u"/keys/pw.lib", u"/keys/lock.bin");
    Load();
    main_->Command7->click();
    EXPECT_TRUE(main_->Command6->isVisibleTo(main_));
    EXPECT_EQ(main_->Command6->text(), "密码文件");
    EXPECT_EQ(main_->Label4->text(), "/keys/pw.lib");
    EXPECT_FALSE(main_->Text2->isVisibleTo(main_));
    EXPECT_FALSE(main_->Text3->isVisibleTo(main_)) << "no confirmation in key-file mode";
    main_->Command8->click();
    EXPECT_EQ(main_->Command6->text(), "锁文件");
    EXPECT_EQ(main_->Label4->text(), "/keys/lock.bin");
    EXPECT_EQ(main_->Cmwb, 1);
    main_->Command6->click();  // no file clicked since start
    EXPECT_EQ(main_->Amw, "");
    EXPECT_TRUE(main_->Label4->text().isEmpty());
    main_->Command8->click();
    EXPECT_EQ(main_->Fmqrt2v, 1);
    EXPECT_TRUE(main_->Text2->isVisibleTo(main_));
    EXPECT_TRUE(main_->Text3->isVisibleTo(main_));
    EXPECT_EQ(Top(main_->Command4), Twips(2475));
}

TEST_F(WindowsTest, ConfirmationMismatchShowsTheMessageAndClearsBothBoxes) {
    WriteSettings({0, 0, 100, 1100, 0, 1, 0, 0, 0, 0});
    Make("a.txt", 20);
    Load();
    ChooseFileAndOut("a.txt");
    main_->Text2->setText("one");
    main_->Text3->setText("two");
    main_->Command4->click();
    EXPECT_EQ(boxes_.texts, QStringList{"密码填写有误,请重新填写."});
    EXPECT_TRUE(main_->Text2->text().isEmpty());
    EXPECT_TRUE(main_->Text3->text().isEmpty());
    EXPECT_FALSE(fs::exists(dir_ / "out/a.txt.jmw"));
    main_->Text2->setText("same");
    main_->Text3->setText("same");
    main_->Command4->click();
    EXPECT_TRUE(fs::exists(dir_ / "out/a.txt.jmw"));
    EXPECT_EQ(main_->Text2->text(), "same") << "the boxes keep their text after a job";
}

// 300000 bytes run with the main window shown and no progress window; 300001 hide it.
TEST_F(WindowsTest, ThresholdHidesTheMainWindowOnlyAboveIt) {
    struct Case {
        const char* name;
        std::size_t size;
        bool progress;
        double seconds;       // the job's duration on the steady clock
        const char* elapsed;  // as Text4 shows it: up to seven digits
    };
    Load();
    // Each job reads the steady clock as it starts and as it ends.
    std::vector<double> clock;
    std::size_t tick = 0;
    common::SetSteadySource([&] { return clock[std::min(tick++, clock.size() - 1)]; });
    for (const Case c : {Case{"exact", 300000, false, 0.5, "0.5"},
                         Case{"over", 300001, true, 86399.99, "86399.99"}}) {
        SCOPED_TRACE(c.name);
        Make(c.name, c.size);
        ChooseFileAndOut(c.name);
        clock = {1000.0, 1000.0 + c.seconds};
        tick = 0;
        progress_->calls.clear();
        std::vector<bool> visibleDuringJob;
        progress_->observer = [&](const std::string& call) {
            if (call == "Cwjm") visibleDuringJob.push_back(main_->isVisible());
        };
        main_->Command4->click();
        EXPECT_EQ(progress_->Count("CFmshow"), c.progress ? 1 : 0);
        EXPECT_EQ(visibleDuringJob, c.progress ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(progress_->calls.back(), "CFmunload");
        EXPECT_TRUE(main_->isVisible());
        EXPECT_EQ(main_->FycVisible, 0);
        EXPECT_EQ(main_->Label2->text().toStdString(), Path(std::string("out/") + c.name + ".jmw"));
        EXPECT_EQ(main_->Text4->text().toStdString(), c.elapsed);
        progress_->observer = nullptr;
    }
    common::SetSteadySource({});
    EXPECT_TRUE(boxes_.texts.isEmpty());
}

// Every change of the password box, the program's own too, takes the timer into Timb(5) and
// moves the older samples up to Timb(10).
TEST_F(WindowsTest, EachChangeOfThePasswordBoxTakesATimingSample) {
    Load();
    float now = 100.0f;
    common::SetTimerSource([&now] { return now; });
    for (const char* text : {"a", "ab", "abc", "ab", "abd", ""}) {
        main_->Text2->setText(text);
        now += 1.0f;
    }
    common::SetTimerSource({});
    EXPECT_EQ(std::vector<double>(main_->Samples().begin() + 5, main_->Samples().begin() + 11),
              (std::vector<double>{105.0, 104.0, 103.0, 102.0, 101.0, 100.0}));
}

TEST_F(WindowsTest, SettingsAppliedAtStartUp) {
    struct Case {
        const char* what;
        std::array<std::int32_t, 10> words;
        bool c7, c8, masked, text3;
    };
    const std::vector<Case> cases = {
        {"all on", {1, 1, 100, 1100, 1, 1, 0, 0, 0, 0}, true, true, false, true},
        {"grayed offers but neither unmasks nor asks twice",
         {2, 2, 100, 1100, 2, 2, 0, 0, 0, 0},
         true,
         true,
         true,
         false},
        {"damaged words read as 0",
         {7, -1, 100, 1100, 99, 3, 0, 0, 0, 0},
         false,
         false,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings(c.words, u"/p", u"/l");
        Load();
        EXPECT_EQ(main_->Command7->isVisibleTo(main_), c.c7);
        EXPECT_EQ(main_->Command8->isVisibleTo(main_), c.c8);
        EXPECT_EQ(Masked(main_->Text2), c.masked);
        EXPECT_EQ(Masked(main_->Text3), c.masked);
        EXPECT_EQ(main_->Text3->isVisibleTo(main_), c.text3);
        EXPECT_EQ(Top(main_->Command4), Twips(c.text3 ? 2475 : 2145));
        EXPECT_EQ(Top(main_->Command5), Top(main_->Command4));
        EXPECT_EQ(main_->Fmaa, "/p");
        EXPECT_EQ(main_->Fmab, "/l");
        Form1Form().Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WindowsTest, ClosingTheDialogAppliesWithoutSavingAndLeavesKeyFileMode) {
    WriteSettings({1, 0, 100, 1100, 0, 0, 0, 0, 0, 0}, u"/p");
    Load();
    main_->Command7->click();
    ASSERT_EQ(main_->Cmwa, 1);
    main_->Label6_Click();
    Form2* dialog = Form2Form().Get();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "加密设置");
    dialog->Check3->click();
    dialog->Check4->click();
    dialog->close();  // the close box unloads it
    EXPECT_FALSE(Form2Form().Loaded());
    EXPECT_EQ(main_->Cmwa, 0);
    EXPECT_EQ(main_->Fmqrt2v, 1);
    EXPECT_FALSE(Masked(main_->Text2));
    EXPECT_TRUE(main_->Text3->isVisibleTo(main_));
    EXPECT_EQ(Top(main_->Command4), Twips(2475));
    // Not saved: a fresh dialog reads the file again and applies what it says on close.
    dialog = Form2Form().Get();
    EXPECT_EQ(dialog->Check4->checkState(), Qt::Unchecked);
    Form2Form().Unload();
    EXPECT_TRUE(Masked(main_->Text2));
    EXPECT_FALSE(main_->Text3->isVisibleTo(main_));
}

TEST_F(WindowsTest, ClosingTheMainWindowClosesAnOpenDialogWithoutSaving) {
    Load();
    main_->Label6_Click();
    Form2Form().Get()->Check1->click();
    main_->close();
    EXPECT_FALSE(Form1Form().Loaded());
    EXPECT_FALSE(Form2Form().Loaded());
    EXPECT_EQ(fs::file_size(dir_ / "Shezhi.lib"), 0u);
}

TEST_F(WindowsTest, SettingsFileBytes) {
    Load();
    Form2* dialog = Form2Form().Get();
    dialog->Command3->click();  // all clear, both paths empty
    std::vector<std::uint8_t> expected = Header({0, 0, 100, 1100, 0, 0, 0, 0, 0, 0});
    expected.resize(2099);
    EXPECT_EQ(common::FileLength(Path("Shezhi.lib")), 2099);
    EXPECT_EQ(common::ReadBlock(Path("Shezhi.lib"), 1, 2099), expected);

    // A header whose position words are 0 is read at 100 and 1100; a 500-character path
    // without a NUL reads back whole, trailing blanks removed; grayed values survive a save.
    const std::u16string longPath = u"/" + std::u16string(495, u'目') + u"a   ";
    WriteSettings({2, 0, 0, 0, 0, 2, 0, 0, 0, 0}, longPath, u"/lock");
    Form2Form().Unload();
    dialog = Form2Form().Get();
    EXPECT_EQ(dialog->Text1->text().toStdU16String(), longPath.substr(0, 497));
    EXPECT_EQ(dialog->Text2->text(), "/lock");
    EXPECT_EQ(common::CheckValue(dialog->Check1->checkState()), 2);
    EXPECT_EQ(common::CheckValue(dialog->Check4->checkState()), 2);
    dialog->Command3->click();
    const auto header = common::ReadBlock(Path("Shezhi.lib"), 1, 24);
    EXPECT_EQ(std::vector<std::uint8_t>(header.begin(), header.begin() + 24), [] {
        auto h = Header({2, 0, 100, 1100, 0, 2, 0, 0, 0, 0});
        h.resize(24);
        return h;
    }());
    Form2Form().Unload();
    EXPECT_EQ(Form2Form().Get()->Text1->text().toStdU16String(), longPath.substr(0, 497));
}

TEST_F(WindowsTest, DialogListsFeedOnlyFmbe) {
    Make("key.bin", 4);
    Load();
    main_->Label6_Click();
    Form2* dialog = Form2Form().Get();
    dialog->File1->ClickFile("key.bin");
    EXPECT_EQ(dialog->Fmbe, Path("key.bin"));
    EXPECT_TRUE(dialog->Text1->text().isEmpty()) << "nothing shows Fmbe until 确定";
    dialog->Command1->click();
    EXPECT_EQ(dialog->Text1->text().toStdString(), Path("key.bin"));
    dialog->Dir1->SetPath(QString::fromStdString(Path("out")));
    EXPECT_EQ(dialog->Fmbe, Path("out/"));
    dialog->Command2->click();
    EXPECT_EQ(dialog->Text2->text().toStdString(), Path("out/"));
}

// A drive that cannot be read (here a volume that has gone) changes nothing but what the
// handler records of the drive text: the folder lists keep their folders, the main window's
// Text1 and the dialog's Fmbe hold the drive text as the list gave it.
TEST_F(WindowsTest, AFailedDriveChangeKeepsTheDriveTextAndTheFolders) {
    Load();
    main_->Label6_Click();
    Form2* dialog = Form2Form().Get();
    const QString gone = QStringLiteral("/velmora-no-such-volume");
    for (common::DriveListBox* drives : {main_->Drive1, dialog->Drive1}) {
        drives->addItem(gone);
        drives->setCurrentText(gone);
    }
    const QString mainFolder = main_->Dir1->Path();
    const QString dialogFolder = dialog->Dir1->Path();
    main_->Drive1_Change();
    dialog->Drive1_Change();
    EXPECT_EQ(main_->Text1->text(), gone);
    EXPECT_EQ(main_->B, gone.toStdString());
    EXPECT_EQ(main_->Dir1->Path(), mainFolder);
    EXPECT_EQ(dialog->Fmbe, gone.toStdString());
    EXPECT_EQ(dialog->Dir1->Path(), dialogFolder);
}

// A job that shows the progress window unloads the hidden dialog, which applies the settings
// and so ends key-file mode; the job keeps the key it prepared before.
TEST_F(WindowsTest, ProgressJobUnloadsTheDialogAndKeepsItsKey) {
    WriteSettings({0, 1, 100, 1100, 0, 0, 0, 0, 0, 0}, u"", u"");
    Make("key.bin", 32);
    Make("big.bin", 400000);
    Load();
    main_->File1->SetPath(QString::fromStdString(dir_.string()));
    main_->File1->ClickFile("key.bin");
    main_->Command8->click();
    main_->Command6->click();
    ChooseFileAndOut("big.bin");
    ASSERT_TRUE(Form2Form().Loaded());
    main_->Command4->click();
    EXPECT_FALSE(Form2Form().Loaded());
    EXPECT_EQ(main_->Cmwb, 0) << "back in typed-password mode";
    EXPECT_TRUE(boxes_.texts.isEmpty()) << boxes_.texts.join("|").toStdString();

    // The file decrypts with the key file, not with the (empty) typed password.
    engine::Jmi jmi(engine::Jmi::TimerFn{}, dir_);
    const auto key = common::ReadBlock(Path("key.bin"), 1, 32);
    jmi.SetKeyFromBytes(key, 1);
    engine::JobContext job;
    jmi.DecryptFile(Path("out/big.bin.jmw"), Path("out/back.bin"), job);
    EXPECT_EQ(common::ReadBlock(Path("out/back.bin"), 1, 400000),
              common::ReadBlock(Path("big.bin"), 1, 400000));
}

TEST_F(WindowsTest, JobErrorGivesANoticeAndTheWindowBack) {
    Make("big.bin", 400000);
    Load();
    ChooseFileAndOut("big.bin");
    fs::remove_all(dir_ / "out");
    main_->Command4->click();
    ASSERT_EQ(boxes_.texts.size(), 1);
    EXPECT_TRUE(boxes_.texts[0].contains(QString::fromStdString(Path("out/"))));
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(main_->FycVisible, 0);
    EXPECT_FALSE(progress_->shown);
}

TEST_F(WindowsTest, UnreachableProgressServerStopsStartUpWithItsMessage) {
    SetProgressFactory([]() -> std::unique_ptr<engine::ProgressObject> {
        throw ProgressServerError(
            "The progress server is not registered; run pellorin --regserver");
    });
    EXPECT_EQ(RunProgram(), 1);
    ASSERT_EQ(boxes_.texts.size(), 1);
    EXPECT_TRUE(boxes_.texts[0].contains("pellorin --regserver"));
    EXPECT_FALSE(Form1Form().Loaded());
}

// A settings file that cannot be opened (here a folder of that name, which even root cannot
// open as a file) gives one notice per run and all options clear; the program starts.
TEST_F(WindowsTest, UnusableSettingsFileGivesOneNoticeAndDefaults) {
    fs::create_directories(dir_ / "Shezhi.lib");
    Load();
    ASSERT_EQ(boxes_.texts.size(), 1);
    EXPECT_TRUE(boxes_.texts[0].contains("Shezhi.lib"));
    EXPECT_FALSE(main_->Command7->isVisibleTo(main_));
    EXPECT_TRUE(Masked(main_->Text2));
    main_->Label6_Click();
    Form2Form().Unload();
    main_->Label6_Click();
    EXPECT_EQ(boxes_.texts.size(), 1) << "reported once";
}

TEST_F(WindowsTest, UnopenableNoiseStateStopsStartUp) {
    fs::create_directories(dir_ / "ZGDcsh.lib");
    EXPECT_EQ(RunProgram(), 1);
    ASSERT_EQ(boxes_.texts.size(), 1);
    EXPECT_TRUE(boxes_.texts[0].contains("ZGDcsh.lib"));
    EXPECT_FALSE(Form1Form().Loaded());
    EXPECT_FALSE(Form2Form().Loaded());
}

// A start-up file replaced by a symbolic link (to a file of the user's, or dangling) is never
// written through: the link's target keeps every byte, a dangling one is not created, and the
// notice names the file and says it is a link.
TEST_F(WindowsTest, StartUpFilesThatAreLinksAreNeverWrittenThrough) {
    struct Case {
        const char* name;
        std::string file;
        bool dangling;
        bool startsUp;  // a noise state that cannot be opened stops start-up, as it always did
    };
    const std::vector<Case> cases = {
        {"settings to a user's file", "Shezhi.lib", false, true},
        {"settings dangling", "Shezhi.lib", true, true},
        {"noise state to a user's file", "ZGDcsh.lib", false, false},
        {"noise state dangling", "ZGDcsh.lib", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.texts.clear();
        std::string precious(3000, '\0');
        for (std::size_t i = 0; i < precious.size(); ++i)
            precious[i] = static_cast<char>(i * 13 + 5);
        const fs::path target = dir_ / "user" / "precious.doc";
        fs::create_directories(target.parent_path());
        fs::remove(target);
        if (!c.dangling) std::ofstream(target, std::ios::binary) << precious;
        fs::remove(dir_ / c.file);
        fs::create_symlink(target, dir_ / c.file);

        if (c.startsUp) {
            Load();
        } else {
            EXPECT_EQ(RunProgram(), 1);
        }
        ASSERT_FALSE(boxes_.texts.isEmpty());
        EXPECT_TRUE(boxes_.texts[0].contains(QString::fromStdString(c.file)));
        EXPECT_TRUE(boxes_.texts[0].contains("符号链接")) << boxes_.texts[0].toStdString();
        if (c.startsUp) {
            main_->Label6_Click();
            Form2Form().IfLoaded()->Command3->click();  // "保存设置"
            Form1Form().Unload();                       // saves the noise state
        }
        EXPECT_EQ(fs::exists(target), !c.dangling) << "a dangling link's target is not created";
        if (!c.dangling) {
            std::ifstream in(target, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), precious);
        }
        Form2Form().Unload();
        fs::remove(dir_ / c.file);
    }
}

// A noise state planted as a link after start-up is not written through by the encryption
// that saves it: the notice says so, the link's target keeps its bytes.
TEST_F(WindowsTest, ANoiseStateLinkPlantedAfterStartUpIsNotWrittenThrough) {
    Make("a.txt", 20);
    Load();
    ChooseFileAndOut("a.txt");
    const fs::path precious = dir_ / "precious.doc";
    std::ofstream(precious, std::ios::binary) << std::string(200, 'p');
    fs::remove(dir_ / "ZGDcsh.lib");
    fs::create_symlink(precious, dir_ / "ZGDcsh.lib");
    main_->Command4->click();
    EXPECT_TRUE(fs::exists(dir_ / "out/a.txt.jmw"));
    ASSERT_EQ(boxes_.texts.size(), 1);
    EXPECT_TRUE(boxes_.texts[0].contains("ZGDcsh.lib"));
    EXPECT_TRUE(boxes_.texts[0].contains("符号链接"));
    Form1Form().Unload();
    EXPECT_EQ(fs::file_size(precious), 200u);
    std::ifstream in(precious, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(200, 'p'));
}

// A name that is not UTF-8 (written on a system with another encoding) is chosen in the list,
// coded and decoded by its bytes, and the new files carry the same bytes in their names.
TEST_F(WindowsTest, NamesThatAreNotUtf8AreOpenedByTheirBytes) {
    const std::string name = "caf\xe9 \xff.bin";  // Latin-1, and a byte no encoding explains
    Make(name, 4000);
    Load();
    ChooseFileAndOut(name);
    EXPECT_EQ(main_->Yw, Path(name));
    main_->Command4->click();
    EXPECT_TRUE(boxes_.texts.isEmpty()) << boxes_.texts.join("|").toStdString();
    ASSERT_TRUE(fs::exists(dir_ / "out" / (name + ".jmw")));
    ChooseFileAndOut(name + ".jmw", "out");
    main_->Command5->click();
    EXPECT_TRUE(boxes_.texts.isEmpty()) << boxes_.texts.join("|").toStdString();
    EXPECT_EQ(Read(dir_ / "out" / name), Read(dir_ / name));
}

// Started in a folder whose name is not UTF-8, the program reads and writes its settings in
// that folder and in no other.
TEST_F(WindowsTest, AStartFolderThatIsNotUtf8KeepsItsSettings) {
    const fs::path start = dir_ / "\xc4\xe3\xba\xc3-start";  // a GBK name
    fs::create_directories(start);
    ASSERT_EQ(::chdir(start.c_str()), 0);
    common::WriteBlock((start / "Shezhi.lib").string(), 1,
                       Header({1, 0, 100, 1100, 0, 0, 0, 0, 0, 0}));
    Load();
    EXPECT_TRUE(main_->Command7->isVisibleTo(main_)) << "the settings were read";
    EXPECT_EQ(main_->B, start.string() + "/");
    main_->Label6_Click();
    Form2* dialog = Form2Form().IfLoaded();
    EXPECT_EQ(dialog->Fmbf, (start / "Shezhi.lib").string());
    dialog->Check2->setCheckState(Qt::Checked);
    dialog->Command3->click();
    Form1Form().Unload();
    EXPECT_TRUE(boxes_.texts.isEmpty()) << boxes_.texts.join("|").toStdString();
    EXPECT_EQ(common::ReadBlock((start / "Shezhi.lib").string(), 5, 4),
              (std::vector<std::uint8_t>{1, 0, 0, 0}));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"out", start.filename()}))
        << "no settings file under another name";
}

// When the window comes back after a job, the lists show the new file and keep the selection.
TEST_F(WindowsTest, TheListsShowTheNewFileWhenTheWindowComesBack) {
    Make("a.txt", 400000);
    Load();
    main_->File1->SetPath(common::PathText(dir_.string()));
    main_->File1->ClickFile("a.txt");
    main_->Command2->click();
    main_->Command3->click();  // the target folder is the one the lists show
    main_->Command4->click();
    EXPECT_TRUE(boxes_.texts.isEmpty());
    EXPECT_FALSE(main_->File1->findItems("a.txt.jmw", Qt::MatchExactly).isEmpty());
    EXPECT_EQ(main_->File1->FileName(), "a.txt");
}

// Lets the window system and the window manager finish what they were asked: map, place, move.
void Settle() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Under a window manager a window hidden and shown again may be placed anew: the main window
// that a job hides comes back exactly where it was, at the same size. Runs on a display with a
// window manager (see with_window_manager.sh); skips on the offscreen platform.
TEST_F(WindowsTest, TheMainWindowComesBackWhereItWasAfterAJob) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs a display with a window manager";
    }
    Make("big.bin", 400000);
    Load();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
    // Moved as a user drags it: by the window manager, not by the program, so the window holds
    // no position of its own that the manager would respect on the next showing.
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowmove"), QString::number(main_->winId()),
                       QStringLiteral("432"), QStringLiteral("300")});
    Settle();
    ASSERT_NE(main_->geometry().topLeft(), QPoint(0, 0)) << "the window did not move";
    const QRect frame = main_->frameGeometry();
    const QRect client = main_->geometry();
    ChooseFileAndOut("big.bin");
    main_->Command4->click();
    ASSERT_EQ(progress_->Count("CFmshow"), 1) << "the job hid the window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
    Settle();
    EXPECT_EQ(main_->frameGeometry(), frame);
    EXPECT_EQ(main_->geometry(), client);
    if (const char* shot = std::getenv("VELMORA_SCREENSHOT")) main_->grab().save(shot);
}

// A path given on the command line (or dropped on the window) is selected as a user's clicks
// would select it; a path that cannot be used gives one notice and the window as without one.
TEST_F(WindowsTest, AStartPathIsSelectedAsTheClicksWould) {
    Make("a.txt", 10);
    fs::create_directories(dir_ / "tree/sub");
    struct Case {
        const char* what;
        std::string given;
        int mode;            // A
        std::string source;  // Yw
        std::string target;  // Amb
        std::string file;    // selected in the file list
        bool notice;
    };
    const std::string d = dir_.string() + "/";
    const std::vector<Case> cases = {
        {"a file", Path("a.txt"), 0, d + "a.txt", d, "a.txt", false},
        {"a file, relative to the current folder", "a.txt", 0, d + "a.txt", d, "a.txt", false},
        {"a folder", Path("tree"), 1, d + "tree/", d + "tree/", "", false},
        {"a missing path", Path("gone.txt"), 0, "", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.texts.clear();
        Form1Form().Unload();
        Load();
        main_->SelectStartPath(c.given);
        EXPECT_EQ(main_->A, c.mode);
        EXPECT_EQ(main_->Yw, c.source);
        EXPECT_EQ(main_->Ab, c.source.empty() ? 0 : 1);
        EXPECT_EQ(main_->Amb, c.target);
        EXPECT_EQ(main_->Ac, c.target.empty() ? 0 : 1);
        EXPECT_EQ(main_->Label1->text().toStdString(), c.source);
        EXPECT_EQ(main_->Label2->text().toStdString(), c.target);
        if (!c.source.empty()) {
            EXPECT_EQ(common::PathBytes(main_->Dir1->Path()) + "/", c.target);
            EXPECT_EQ(main_->File1->FileName().toStdString(), c.file);
            EXPECT_EQ(main_->Command1->text(), c.mode == 1 ? "成组加密" : "单目标加密");
        }
        if (c.notice) {
            ASSERT_EQ(boxes_.texts.size(), 1);
            EXPECT_TRUE(boxes_.texts[0].contains(QString::fromStdString(c.given)));
            EXPECT_TRUE(boxes_.texts[0].contains("不存在"));
        } else {
            EXPECT_TRUE(boxes_.texts.isEmpty()) << boxes_.texts.join("|").toStdString();
        }
    }
}

// A file dropped from a file manager is taken as the source, by its bytes.
TEST_F(WindowsTest, ADroppedFileBecomesTheSource) {
    const std::string name = "caf\xe9 drop.bin";
    Make(name, 10);
    Load();
    QMimeData data;
    data.setUrls(
        {QUrl(QStringLiteral("file://") +
              QString::fromLatin1(QByteArray(Path(name).c_str()).toPercentEncoding("/")))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main_, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main_, &drop);
    EXPECT_EQ(main_->Yw, Path(name));
    EXPECT_EQ(main_->Amb, dir_.string() + "/");
    EXPECT_TRUE(boxes_.texts.isEmpty()) << boxes_.texts.join("|").toStdString();
}

}  // namespace
}  // namespace velmora::frontend
