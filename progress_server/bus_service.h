#pragma once

// The progress methods as the session bus serves them.

#include <QDBusContext>
#include <QObject>
#include <QString>

#include "progress_server/progress_methods.h"

namespace velmora::progress_server {

class ClientWatch;

// What the generated adaptor calls: the bus-shaped signatures of `_Class1` (each by-reference
// argument comes in and goes back out) mapped onto a Class1. It also tells the watch who is
// calling, and turns any failure into an error reply instead of letting it escape the loop.
class Class1Service : public QObject, protected QDBusContext {
    Q_OBJECT

  public:
    Class1Service(WindowReference& window, ClientWatch& watch, QObject* parent = nullptr);

    void CFmshow();
    int CFhz();
    QString Cwjm(const QString& i, const QString& j, QString& j_);
    int CpgbarV(int i);
    void CFmunload();

  private:
    template <typename F>
    auto Serve(F&& body) -> decltype(body());

    Class1 class1_;
    ClientWatch& watch_;
};

}  // namespace velmora::progress_server
