/*
 * Writes and removes the per-user D-Bus activation file for the server. The path follows
 * XDG_DATA_HOME. The Exec line quotes the program path only when it holds a character outside a
 * fixed plain set. Registration writes through QSaveFile, so any earlier file stays until the new
 * one is complete.
 */
#include "progress_server/registration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velmora::progress_server {

QString ServiceFilePath(const QString& busName) {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // The base-directory rules ignore a relative value.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome)) {
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return dataHome + QStringLiteral("/dbus-1/services/") + busName + QStringLiteral(".service");
}

QString ServiceFileText(const QString& busName, const QString& programPath) {
    QString exec = programPath;
    static const QString plain =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+,@%=:");
    bool needsQuotes = false;
    for (QChar c : programPath) needsQuotes = needsQuotes || !plain.contains(c);
    // Shell-style single quoting: each ' becomes '\'' (close the quote, an escaped quote, reopen
    // it), so /opt/my app becomes '/opt/my app'.
    if (needsQuotes) {
        exec = programPath;
        exec.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
        exec = QStringLiteral("'") + exec + QStringLiteral("'");
    }
    return QStringLiteral("[D-BUS Service]\nName=") + busName + QStringLiteral("\nExec=") + exec +
           QStringLiteral("\n");
}

QString RegisterServer(const QString& busName, const QString& programPath) {
    const QString path = ServiceFilePath(busName);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return QStringLiteral("cannot create the folder of ") + path;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write ") + path;
    file.write(ServiceFileText(busName, programPath).toUtf8());
    // commit reports any failed write, and in that case the previous file is left in place.
    if (!file.commit()) return QStringLiteral("cannot write ") + path;
    return {};
}

QString UnregisterServer(const QString& busName) {
    const QString path = ServiceFilePath(busName);
    // A file that is already absent counts as success, so unregistering twice is not an error.
    if (QFile::exists(path) && !QFile::remove(path)) return QStringLiteral("cannot remove ") + path;
    return {};
}

}  // namespace velmora::progress_server
