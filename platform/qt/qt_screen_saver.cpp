#include "platform/qt/qt_screen_saver.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <cstdio>

namespace qtplatform {
namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString Interface = QStringLiteral("org.freedesktop.ScreenSaver");
constexpr int CallTimeoutMs = 3000;  // a desktop that does not answer by then will not

}  // namespace

DBusScreenSaver::DBusScreenSaver() : DBusScreenSaver(QDBusConnection::sessionBus()) {}

DBusScreenSaver::DBusScreenSaver(const QDBusConnection& bus) : bus_(bus) {}

DBusScreenSaver::~DBusScreenSaver() {
    // The answer still to come is waited for here, so that its cookie is
    // given back too: nothing may stay inhibited once the program is gone.
    leaving_ = true;
    wanted_ = false;
    const std::optional<QDBusPendingCall> asking = asking_;
    const QObjectList watchers = replies_.children();
    qDeleteAll(watchers);
    if (asking) {
        QDBusPendingCall call = *asking;
        call.waitForFinished();
        Answered(call);  // gives the cookie back
    }
    GiveBack();
}

void DBusScreenSaver::Inhibit(const std::string& reason) {
    wanted_ = true;
    // A cookie held or still to come serves the new hold as well.
    if (cookie_ || asking_ || !bus_.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, "Inhibit");
    call << QStringLiteral("velbor") << QString::fromStdString(reason);
    asking_ = bus_.asyncCall(call, CallTimeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(*asking_, &replies_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &replies_,
                     [this](QDBusPendingCallWatcher* answered) {
                         answered->deleteLater();
                         Answered(*answered);
                     });
}

void DBusScreenSaver::Release() {
    if (!wanted_) return;
    wanted_ = false;
    GiveBack();  // a cookie still to come is given back on its arrival
}

void DBusScreenSaver::Answered(const QDBusPendingCall& call) {
    asking_.reset();
    const QDBusPendingReply<quint32> reply = call;
    if (reply.isError()) {
        if (!reported_) {
            std::fprintf(stderr, "velbor: the screen saver cannot be held off: %s\n",
                         reply.error().message().toLocal8Bit().constData());
        }
        reported_ = true;
        return;
    }
    cookie_ = reply.value();
    if (!wanted_) GiveBack();
}

// On the way out the desktop's answer is waited for, so that the call is
// not lost with the connection.
void DBusScreenSaver::GiveBack() {
    if (!cookie_) return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, "UnInhibit");
    call << *cookie_;
    cookie_.reset();
    if (leaving_)
        bus_.call(call, QDBus::Block, CallTimeoutMs);
    else
        bus_.asyncCall(call, CallTimeoutMs);
}

}  // namespace qtplatform
