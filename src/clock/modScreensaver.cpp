/*
 * Holds off the desktop screen saver through the freedesktop ScreenSaver service on the D-Bus
 * session bus. The cookie that Inhibit returns is kept in file state, which makes repeated calls
 * harmless: a second hold answers true without a new request, and a release without a cookie
 * answers true without a call.
 */
#include "clock/modScreensaver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>

namespace pendax {

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
// 0 means no hold is in place.
uint inhibitCookie = 0;

bool serviceThere()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(service);
    return registered.isValid() && registered.value();
}

}  // namespace

bool IsScreenSaverActive()
{
    return serviceThere();
}

bool SetScreenSaverActive(bool on)
{
    if (!serviceThere())
        return false;
    QDBusInterface screenSaver(service, QStringLiteral("/org/freedesktop/ScreenSaver"), service,
                               QDBusConnection::sessionBus());
    // The timeout is in milliseconds, so a slow service holds a call up for at most two seconds.
    screenSaver.setTimeout(2000);
    if (on) {
        if (inhibitCookie == 0)
            return true;
        const QDBusMessage reply = screenSaver.call(QStringLiteral("UnInhibit"), inhibitCookie);
        // The cookie is cleared even when UnInhibit fails, so the next hold asks again.
        inhibitCookie = 0;
        return reply.type() == QDBusMessage::ReplyMessage;
    }
    if (inhibitCookie != 0)
        return true;
    const QDBusReply<uint> cookie =
        screenSaver.call(QStringLiteral("Inhibit"), QStringLiteral("Pendax"), QStringLiteral("Tournament clock running"));
    if (!cookie.isValid())
        return false;
    inhibitCookie = cookie.value();
    return true;
}

}  // namespace pendax
