/*
 * Checks the tools' message texts and the shared message boxes. Catalogue builds the texts the
 * messages header offers, including each file problem crossed with each action. One test requires
 * every built text to name its file or entry and otherwise to hold CJK characters and no Latin
 * letters. Another maps each kind of failure through ForFailure to its notice. The boxes are shown
 * on the offscreen platform to check wrapping, minimum width, caption and zero-width break marks.
 */
#include "tools/messages.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

#include "common/qt/message_boxes.h"

namespace velmora::tools::msg {
namespace {

using velmora::common::FileError;

// The path has non-ASCII characters, so a text that drops or mangles them fails the contains
// check.
const QString kPath = QStringLiteral("/tmp/用户/key.bin");

// One built text, with the name shown in traces and the substring the text must contain.
struct Built {
    const char* name;
    QString text;
    QString names;  // the file or the entry the text must name
};

[[maybe_unused]] void PrintTo(const Built& b, std::ostream* os) {
    *os << b.name;
}

// Five fixed texts first, then for each of the 8 problems one CannotRemove, one AppendUndone and
// six FileFailure texts, one per action: 5 + 8 × 8 = 69 entries.
std::vector<Built> Catalogue() {
    std::vector<Built> all = {
        {"BadFileName", BadFileName(QStringLiteral("..")), QStringLiteral("..")},
        {"StartBelowOne", StartBelowOne(QStringLiteral("-3")), QStringLiteral("-3")},
        {"NumberOutOfRange", NumberOutOfRange(QStringLiteral("1e400")), QStringLiteral("1e400")},
        {"FileGone", FileGone(kPath), kPath},
        {"FileTooLarge", FileTooLarge(kPath), kPath},
    };
    const auto problems = {FileError::Problem::kMissing,     FileError::Problem::kFolder,
                           FileError::Problem::kNotRegular,  FileError::Problem::kNoPermission,
                           FileError::Problem::kReadOnly,    FileError::Problem::kDiskFull,
                           FileError::Problem::kBadPosition, FileError::Problem::kOther};
    const auto actions = {FileError::Action::kOpen,    FileError::Action::kRead,
                          FileError::Action::kWrite,   FileError::Action::kShorten,
                          FileError::Action::kMeasure, FileError::Action::kRemove};
    for (auto problem : problems) {
        all.push_back({"CannotRemove", CannotRemove(kPath, problem), kPath});
        const FileError error(FileError::Action::kWrite, problem, kPath.toStdString(), 5);
        all.push_back({"AppendUndone", AppendUndone(error), kPath});
        for (auto action : actions) {
            const FileError failure(action, problem, kPath.toStdString(), 5);
            all.push_back({"FileFailure", FileFailure(failure), kPath});
        }
    }
    return all;
}

// Every text we build is Chinese, names its file or entry, and carries no English words (a
// library's raw text would).
TEST(MessageCatalogue, BuiltTextsAreChineseAndNameTheirFile) {
    // One character from the CJK Unified Ideographs block anywhere in the rest is enough.
    const QRegularExpression chinese(QStringLiteral("[\\x{4E00}-\\x{9FFF}]"));
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const Built& b : Catalogue()) {
        SCOPED_TRACE(b.name);
        EXPECT_TRUE(b.text.contains(b.names)) << b.text.toStdString();
        QString rest = b.text;
        // The named path itself holds Latin letters ("tmp", "key.bin"), so it is removed before
        // the Latin check.
        rest.remove(b.names);
        EXPECT_TRUE(rest.contains(chinese)) << b.text.toStdString();
        EXPECT_FALSE(rest.contains(latin)) << b.text.toStdString();
    }
    // A read failure with kNoPath and an empty path must give exactly the NoFileChosen text.
    EXPECT_EQ(FileFailure(FileError(FileError::Action::kRead, FileError::Problem::kNoPath, "")),
              NoFileChosen());
    EXPECT_TRUE(NoFileChosen().contains(chinese));
    EXPECT_TRUE(Unexpected().contains(chinese));
}

TEST(MessageCatalogue, FailuresBecomeTheirNoticeNeverARawText) {
    const FileError file(FileError::Action::kOpen, FileError::Problem::kNoPermission,
                         kPath.toStdString(), 13);
    // A file error goes through FileFailure, a ToolError carries its own text out unchanged, and
    // any other exception, even one whose text looks like a filesystem message, becomes
    // Unexpected.
    EXPECT_EQ(ForFailure(file), FileFailure(file));
    EXPECT_EQ(ForFailure(ToolError(kDone)), kDone);
    EXPECT_EQ(ForFailure(std::runtime_error("filesystem error: cannot remove")), Unexpected());
}

// Shown on the offscreen screen: a 300-character path wraps inside the box instead of widening
// it past the screen, and a short notice is still wide enough for its caption.
TEST(MessageBoxes, LongPathsWrapAndShortBoxesShowTheirCaption) {
    // Three hundred letters with no break point form one run longer than the offscreen screen is
    // wide.
    const QString longPath =
        QStringLiteral("/home/用户/") + QString(300, QLatin1Char('a')) + QStringLiteral("/key.bin");
    auto wide = velmora::common::MakeMessageBox(QStringLiteral("Tools"), FileGone(longPath), false);
    wide->show();
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(wide->width(), screen.width());
    // QMessageBox gives its text label this object name; if the box has no such label the lookup
    // is null and the test stops here.
    auto* label = wide->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->geometry().right(), wide->width());
    // Laid out at the label's width, no line of the text is wider than the label.
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000),
                                                           Qt::TextWordWrap, label->text());
    EXPECT_LE(needed.width(), label->width()) << "the path runs off the edge";

    auto narrow = velmora::common::MakeMessageBox(QStringLiteral("Tools"), kDone, true);
    narrow->show();
    QApplication::processEvents();
    // The minimum width must hold even for a text as short as kDone.
    EXPECT_GE(narrow->width(), velmora::common::kMessageBoxMinimumWidth);
    EXPECT_EQ(narrow->windowTitle(), QStringLiteral("Tools"));
}

TEST(MessageBoxes, BreakMarksGoOnlyIntoLongRuns) {
    const QString path = QStringLiteral("/a/") + QString(60, QLatin1Char('b'));
    const QString marked = velmora::common::WithBreaks(path);
    // U+200B is the zero-width space; at least four go into the 60-character run, and removing
    // them gives back the path, so marks are only ever added.
    EXPECT_GE(marked.count(QChar(0x200B)), 4);
    EXPECT_EQ(QString(marked).remove(QChar(0x200B)), path);
    // A short text gets no marks at all.
    EXPECT_EQ(velmora::common::WithBreaks(kDone), kDone);
}

}  // namespace
}  // namespace velmora::tools::msg
