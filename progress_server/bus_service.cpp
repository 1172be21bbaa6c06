/*
 * Each bus method reports its caller to the ClientWatch, then runs the matching Class1 method
 * inside Serve, which turns any exception into a D-Bus error reply. Arguments that Class1 takes by
 * reference are copied into locals, passed in, and sent back as the return value and the
 * out-argument.
 */
#include "progress_server/bus_service.h"

#include <QDBusMessage>
#include <exception>

#include "progress_server/client_watch.h"

namespace velmora::progress_server {

Class1Service::Class1Service(WindowReference& window, ClientWatch& watch, QObject* parent)
    : QObject(parent), class1_(window), watch_(watch) {}

template <typename F>
auto Class1Service::Serve(F&& body) -> decltype(body()) {
    // Only a call that came over the bus has a sender; Seen also stops the one-minute wait for a
    // first caller.
    if (calledFromDBus()) watch_.Seen(message().service());
    try {
        return body();
    } catch (const std::exception& e) {
        sendErrorReply(QStringLiteral("org.velmora.Vesk.Error.Failed"),
                       QString::fromUtf8(e.what()));
    } catch (...) {
        sendErrorReply(QStringLiteral("org.velmora.Vesk.Error.Failed"),
                       QStringLiteral("unknown failure"));
    }
    // Reached only after an error reply has gone out; the value-initialised result (0 or an empty
    // string) just satisfies the return type.
    return decltype(body())();
}

void Class1Service::CFmshow() {
    Serve([&] { class1_.CFmshow(); });
}

int Class1Service::CFhz() {
    return Serve([&] { return static_cast<int>(class1_.CFhz()); });
}

QString Class1Service::Cwjm(const QString& i, const QString& j, QString& j_) {
    return Serve([&] {
        QString inOutI = i;
        QString inOutJ = j;
        class1_.Cwjm(inOutI, inOutJ);
        j_ = inOutJ;
        return inOutI;
    });
}

int Class1Service::CpgbarV(int i) {
    return Serve([&] {
        std::int32_t inOut = i;
        class1_.CpgbarV(inOut);
        return static_cast<int>(inOut);
    });
}

void Class1Service::CFmunload() {
    Serve([&] { class1_.CFmunload(); });
}

}  // namespace velmora::progress_server
