#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

namespace velmora::progress_server {

// Decides when the server is no longer wanted, as a component server goes when its last
// reference is released: every caller's unique bus name is remembered, and once all of them
// have left the bus, `Finished` is raised. It is raised too when the bus itself goes away, and
// when nobody calls at all within the first minute (an activation whose client died).
class ClientWatch : public QObject {
    Q_OBJECT

  public:
    explicit ClientWatch(QDBusConnection bus, QObject* parent = nullptr);

    void Seen(const QString& uniqueName);

  signals:
    void Finished(const QString& why);

  private:
    void Left(const QString& uniqueName);

    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    QSet<QString> clients_;
    QTimer busCheck_;
    QTimer firstCaller_;
};

}  // namespace velmora::progress_server
