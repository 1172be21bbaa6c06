/*
 * Drive, folder and file list widgets that hold paths as Qt text but do every file-system step on
 * the bytes, through PathBytes, PathText and Fso. The drive list is filled from QStorageInfo and
 * matched to a path through Fso::VolumeOf. The folder list rebuilds its rows in Fill, and the file
 * list shows Fso::Files. Refresh and Open catch read errors so the lists keep their rows, while
 * SetPath lets them through. Selections made by the program block signals, so Change and Click
 * come only from user actions or the setters.
 */
#include "common/qt/chooser.h"

#include <QStorageInfo>
#include <filesystem>

#include "common/error.h"
#include "common/fso.h"
#include "common/qt/path_text.h"

namespace velmora::common {

QString NormaliseFolder(const QString& path) {
    // An empty path becomes "/".
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

namespace {

// The root of the mounted volume that holds `path` ("/"-ended), found on the path's bytes.
QString VolumeRootOf(const QString& path) {
    try {
        // Any Error from VolumeOf, such as a path that no longer exists, falls back to the root
        // "/".
        return PathText(Fso().VolumeOf(PathBytes(path)));
    } catch (const Error&) {
        return QStringLiteral("/");
    }
}

}  // namespace

QString FolderToOpenOnDrive(const QString& drive) {
    const QString root = NormaliseFolder(drive);
    const QString cwd = CurrentFolderText();
    // The current folder /mnt/usb/docs with drive "/mnt/usb" gives root "/mnt/usb/", which
    // matches, so the current folder opens.
    return VolumeRootOf(cwd) == root ? cwd : root;
}

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("Drive1"));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Roots are given a trailing "/" so they match VolumeRootOf's form in findText.
        if (volume.isValid() && volume.isReady()) addItem(NormaliseFolder(volume.rootPath()));
    }
    ShowDriveOf(CurrentFolderText());
    // activated fires only on a user's pick, not on setCurrentIndex, so ShowDriveOf never raises
    // Change.
    connect(this, &QComboBox::activated, this, [this] { emit Change(); });
}

void DriveListBox::ShowDriveOf(const QString& path) {
    QString root = VolumeRootOf(path);
    int at = findText(root);
    // A volume QStorageInfo did not list, or listed in another form, is appended so it can still
    // be shown.
    if (at < 0) {
        addItem(root);
        at = count() - 1;
    }
    QSignalBlocker block(this);
    setCurrentIndex(at);
}

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("Dir1"));
    connect(this, &QListWidget::itemActivated, this, &DirListBox::Open);
}

void DirListBox::SetPath(const QString& path) {
    Fill(path);
    emit Change();
}

void DirListBox::Refresh() {
    if (path_.isEmpty()) return;
    try {
        Fill(path_);
    } catch (const Error&) {
        // The folder has gone or cannot be read now: the list keeps what it showed.
    }
}

void DirListBox::Fill(const QString& path) {
    // Made absolute and clean on the path's bytes: Qt's path functions would decode a name in
    // another encoding lossily.
    std::error_code ec;
    // "/a/./c/.." normalises to "/a/" and is then trimmed to "/a". The root "/" stays, because of
    // the size check.
    std::string bytes = std::filesystem::absolute(PathBytes(path), ec).lexically_normal().string();
    if (bytes.size() > 1 && bytes.back() == '/') bytes.pop_back();
    const QString clean = PathText(bytes);
    Fso fso;
    // Read before path_ or any row changes, so a throw leaves the list and Path() untouched.
    auto subfolders = fso.SubFolders(bytes);  // throws for an unreadable folder
    path_ = clean;
    clear();
    // For "/usr/lib" this builds the rows "/", "  usr" and "    lib", indented two spaces per
    // level. Each row keeps its full path, "/usr" and then "/usr/lib", in Qt::UserRole for Open.
    QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString walked = QStringLiteral("/");
    auto* root = new QListWidgetItem(QStringLiteral("/"), this);
    root->setData(Qt::UserRole, walked);
    for (int i = 0; i < parts.size(); ++i) {
        walked = NormaliseFolder(walked) + parts[i];
        auto* item = new QListWidgetItem(QString(2 * (i + 1), QLatin1Char(' ')) + parts[i], this);
        item->setData(Qt::UserRole, walked);
    }
    // The current row is the opened folder itself, set before its subfolders are appended below
    // it.
    setCurrentRow(count() - 1);
    for (const auto& name : subfolders) {
        QString child = PathText(name);
        auto* item =
            new QListWidgetItem(QString(2 * (parts.size() + 1), QLatin1Char(' ')) + child, this);
        // NormaliseFolder keeps the root from doubling its slash: under "/" a child gets "/x".
        item->setData(Qt::UserRole, NormaliseFolder(clean) + child);
    }
}

void DirListBox::Open(QListWidgetItem* item) {
    try {
        // The stored path goes through SetPath, so Change is raised only when Fill succeeds.
        SetPath(item->data(Qt::UserRole).toString());
    } catch (const Error&) {
        // An unreadable folder cannot be opened; the list stays where it was.
    }
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("File1"));
    connect(this, &QListWidget::itemClicked, this, [this] { emit Click(); });
}

void FileListBox::SetPath(const QString& path) {
    Fso fso;
    // Listed before path_ and the rows change, so a throw leaves both as they were. path_ is kept
    // as given, not normalised as DirListBox does.
    auto files = fso.Files(PathBytes(path));
    path_ = path;
    clear();
    for (const auto& name : files) addItem(PathText(name));
}

void FileListBox::Refresh() {
    if (path_.isEmpty()) return;
    // Read before SetPath clears the rows and the selection with them.
    const QString selected = FileName();
    try {
        SetPath(path_);
    } catch (const Error&) {
        return;  // the folder has gone or cannot be read now: the list keeps what it showed
    }
    SelectFile(selected);
}

void FileListBox::SelectFile(const QString& name) {
    auto found = name.isEmpty() ? QList<QListWidgetItem*>() : findItems(name, Qt::MatchExactly);
    QSignalBlocker block(this);
    if (found.isEmpty()) {
        setCurrentItem(nullptr);
    } else {
        setCurrentItem(found.front());
    }
}

QString FileListBox::FileName() const {
    auto* item = currentItem();
    return item ? item->text() : QString();
}

void FileListBox::ClickFile(const QString& name) {
    // Unlike SelectFile, a name that is not listed changes nothing and raises no Click.
    auto found = findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return;
    setCurrentItem(found.front());
    emit Click();
}

}  // namespace velmora::common
