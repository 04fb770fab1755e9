// The screen saver held off through the desktop's org.freedesktop.ScreenSaver
// service on the D-Bus session bus (KDE, GNOME, Xfce and others offer it):
// Inhibit("velbor", reason) grants a cookie that UnInhibit hands back. The
// calls do not wait for the desktop: its answer is taken in by the event
// loop. Where there is no session bus nothing is done; where the bus has no
// such service, one line on stderr says so.
#ifndef VELBOR_PLATFORM_QT_QT_SCREEN_SAVER_H
#define VELBOR_PLATFORM_QT_QT_SCREEN_SAVER_H

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <optional>
#include <string>

#include "platform/screen_saver.h"

namespace qtplatform {

class DBusScreenSaver final : public platform::ScreenSaver {
  public:
    // On the session bus (a QCoreApplication must exist).
    DBusScreenSaver();
    explicit DBusScreenSaver(const QDBusConnection& bus);
    // Gives back a cookie held, or still to come, before the bus is left.
    ~DBusScreenSaver() override;
    DBusScreenSaver(const DBusScreenSaver&) = delete;
    DBusScreenSaver& operator=(const DBusScreenSaver&) = delete;

    void Inhibit(const std::string& reason) override;
    void Release() override;

    // The desktop has granted the hold and its cookie is kept.
    bool Held() const { return cookie_.has_value(); }
    // An Inhibit call waits for the desktop's answer.
    bool Asking() const { return asking_.has_value(); }

  private:
    void Answered(const QDBusPendingCall& call);
    void GiveBack();

    QDBusConnection bus_;
    QObject replies_;  // owns the watchers of the answers to come
    bool wanted_ = false;
    bool reported_ = false;
    bool leaving_ = false;  // in the destructor
    std::optional<QDBusPendingCall> asking_;
    std::optional<quint32> cookie_;
};

}  // namespace qtplatform

#endif
