/*
 * Gives every tool window its drive, folder and file lists and keeps them in step. A drive change
 * moves the folder list, and a folder change refills the file list. Each change updates the
 * current path and, in writer windows, Text1 and the target folder. List events and button clicks
 * run through Guarded, so a thrown failure is shown as a notice. Form_Load sets the paths from the
 * current folder, and it must run before the lists are used.
 */
#include "tools/tool_window.h"

#include <QShowEvent>
#include <filesystem>

#include "common/error.h"
#include "common/qt/message_boxes.h"
#include "common/qt/path_text.h"
#include "tools/messages.h"

namespace velmora::tools {

using velmora::common::FolderToOpenOnDrive;
using velmora::common::NormaliseFolder;
using velmora::common::PlaceTwips;

void Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        velmora::common::Messages().Notice(msg::ForFailure(failure));
    }
}

QString Crlf(const std::string& text) {
    // Turns each CR LF pair into a single LF; a lone CR is left as it is.
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

bool IsPlainFileName(const QString& name) {
    // A name such as "a/b.txt" is refused, while "..x" passes, since only the exact "." and ".."
    // are refused.
    return !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

void ConnectClick(QPushButton* button, QObject* context, std::function<void()> handler) {
    QObject::connect(button, &QPushButton::clicked, context,
                     [handler = std::move(handler)] { Guarded(handler); });
}

ToolWindow::ToolWindow(Kind kind, const QString& caption) : kind_(kind) {
    setWindowTitle(caption);
    setFont(QFont(QStringLiteral("宋体"), 12));
    Drive1 = new velmora::common::DriveListBox(this);
    Dir1 = new velmora::common::DirListBox(this);
    File1 = new velmora::common::FileListBox(this);
    PlaceTwips(Drive1, 120, 120, 3600, 450);
    PlaceTwips(Dir1, 120, 660, 3600, 3000);
    PlaceTwips(File1, 120, 3780, 3600, 2400);
    // Only writer windows get Text1; ShowFolder checks the kind before touching it, because a
    // reader's Text1 stays null.
    if (kind_ == Kind::kWriter) {
        Text1 = new QLineEdit(this);
        Text1->setObjectName("Text1");
        Text1->setReadOnly(true);
        PlaceTwips(Text1, 3900, 120, 5400, 450);
    }
    connect(Drive1, &velmora::common::DriveListBox::Change, this,
            [this] { Guarded([this] { Drive1_Change(); }); });
    connect(Dir1, &velmora::common::DirListBox::Change, this,
            [this] { Guarded([this] { Dir1_Change(); }); });
    connect(File1, &velmora::common::FileListBox::Click, this,
            [this] { Guarded([this] { File1_Click(); }); });
}

void ToolWindow::Form_Load() {
    setWindowIcon(LauncherIcon());
    const QString cwd = velmora::common::CurrentFolderText();
    currentPath_ = NormaliseFolder(cwd);
    targetFolder_ = currentPath_;
    {
        // The blocker keeps Dir1's Change from running Dir1_Change here, because File1 and the
        // path are set just below.
        QSignalBlocker block(Dir1);
        Dir1->SetPath(cwd);
    }
    File1->SetPath(currentPath_);
    ShowFolder();
}

void ToolWindow::Form_Unload() {
    ShowLauncher();
}

void ToolWindow::Drive1_Change() {
    try {
        // If the drive cannot be read, currentPath_ keeps its old value, and ShowFolder still
        // shows it again in Text1.
        const QString root = NormaliseFolder(Drive1->Drive());
        Dir1->SetPath(FolderToOpenOnDrive(root));
        currentPath_ = root;
    } catch (const velmora::common::Error&) {
        // A drive that cannot be read changes nothing but the drive list.
    }
    ShowFolder();
}

void ToolWindow::Dir1_Change() {
    currentPath_ = NormaliseFolder(Dir1->Path());
    File1->SetPath(currentPath_);
    ShowFolder();
}

void ToolWindow::ShowFolder() {
    if (kind_ != Kind::kWriter) return;
    Text1->setText(currentPath_);
    targetFolder_ = currentPath_;
}

void ToolWindow::showEvent(QShowEvent* event) {
    FormWindow::showEvent(event);
    // Shows that come from the window system, such as a restore, skip the refresh; only shows the
    // program asks for list the folder afresh.
    if (event->spontaneous()) return;
    Dir1->Refresh();
    File1->Refresh();
}

std::string ToolWindow::RequireChosenFile(const QString& path) {
    // Looked at by its bytes: Qt's file classes would decode a name in another encoding lossily.
    const std::string bytes = velmora::common::PathBytes(path);
    std::error_code ec;
    const auto status = std::filesystem::status(bytes, ec);
    // An empty path, a path ending in "/" or a folder counts as no choice. When status fails, its
    // type is not a folder, so the path reaches the exists test and is reported as gone.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) ||
        status.type() == std::filesystem::file_type::directory) {
        throw msg::ToolError(msg::NoFileChosen());
    }
    if (!std::filesystem::exists(status)) throw msg::ToolError(msg::FileGone(path));
    return bytes;
}

QString ToolWindow::ClickedFile() const {
    // With no file name selected, this is the folder path alone.
    return NormaliseFolder(File1->Path()) + File1->FileName();
}

}  // namespace velmora::tools
