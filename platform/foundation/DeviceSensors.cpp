/*
 * Keeps the proximity and idle timer states in globals and turns the idle state into a screensaver
 * inhibition over D-Bus. setIdleTimerDisabled records the wish, then inhibitIdle sends an
 * asynchronous request whose reply delivers a cookie, and allowIdle gives that cookie back. Since
 * the wish or the bus can change before the reply arrives, the reply handler checks both before it
 * keeps the cookie.
 */
#include "platform/foundation/DeviceSensors.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QDebug>

#ifdef TAVRENDO_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace {
bool g_monitoring = false;
bool g_near = false;
bool g_idleTimerDisabled = false;

// The screensaver's inhibition: its cookie while held; a request on its way; the bus asked.
uint g_inhibitCookie = 0;
bool g_inhibitPending = false;
// Goes up with each change of bus, so that a reply from an earlier bus can be recognised.
int g_inhibitBusGeneration = 0;
QString g_inhibitBus;

#ifdef TAVRENDO_HAVE_DBUS
const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusConnection inhibitBus()
{
    return g_inhibitBus.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(g_inhibitBus);
}

// Must go to the bus that issued the cookie. The call is sent without waiting for an answer.
void releaseInhibition(uint cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService,
                                                       QStringLiteral("UnInhibit"));
    call << cookie;
    inhibitBus().send(call);
}

void inhibitIdle()
{
    // At most one inhibition is held or requested. If the idle timer is enabled and disabled again
    // while a request is on its way, that request's reply serves the second wish.
    if (g_inhibitCookie != 0 || g_inhibitPending)
        return;
    QDBusConnection bus = inhibitBus();
    if (!bus.isConnected()) {
        qInfo() << "device: no session bus; the screen may blank during a call";
        return;
    }
    const QString app = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Tavrendo")
                                                                       : QCoreApplication::applicationName();
    QDBusMessage call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService,
                                                       QStringLiteral("Inhibit"));
    call << app << QStringLiteral("A call is in progress");
    g_inhibitPending = true;
    // The watcher has no parent and deletes itself when finished. After 5000 ms without an answer
    // the call ends as an error, so the pending flag does not stay set.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000));
    const int generation = g_inhibitBusGeneration;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, generation] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        // Returns before touching the pending flag, which may by now belong to a request on the
        // new bus.
        if (generation != g_inhibitBusGeneration)
            return;
        // Cleared on failure too, so the next setIdleTimerDisabled(true) asks again.
        g_inhibitPending = false;
        if (reply.isError()) {
            qInfo().noquote() << "device: the screensaver took no inhibition; the screen may blank during a call:"
                              << reply.error().message();
            return;
        }
        // The idle timer came back on while the request was on its way.
        if (!g_idleTimerDisabled) {
            releaseInhibition(reply.value());
            return;
        }
        g_inhibitCookie = reply.value();
    });
}

void allowIdle()
{
    // Also the case while a request is still on its way; the reply handler then releases the
    // cookie as soon as it gets one.
    if (g_inhibitCookie == 0)
        return;
    releaseInhibition(g_inhibitCookie);
    g_inhibitCookie = 0;
}
#else
void inhibitIdle()
{
    qInfo() << "device: no session bus support; the screen may blank during a call";
}

void allowIdle() {}
#endif
}  // namespace

// The setting is read at each call, so a later change to it takes effect only at the next call.
// Turning monitoring off also forgets a near state, and the next session starts as not near.
void DeviceSensors::setProximityMonitoringEnabled(bool enabled)
{
    g_monitoring = enabled && Config::value(QStringLiteral("device/proximity"), true).toBool();
    if (!g_monitoring)
        g_near = false;
}

bool DeviceSensors::isProximityMonitoringEnabled()
{
    return g_monitoring;
}

bool DeviceSensors::proximityState()
{
    return g_monitoring && g_near;
}

void DeviceSensors::setProximityState(bool near)
{
    if (!g_monitoring || g_near == near)
        return;
    // Stored before posting, so observers that ask proximityState() get the new value. Repeating
    // the same state posts nothing.
    g_near = near;
    NotificationCenter::defaultCenter().post(kProximityStateDidChange);
}

void DeviceSensors::setIdleTimerDisabled(bool disabled)
{
    // Set before the request, because the reply handler reads it to decide whether the cookie is
    // still wanted.
    g_idleTimerDisabled = disabled;
    if (disabled)
        inhibitIdle();
    else
        allowIdle();
}

bool DeviceSensors::isIdleTimerDisabled()
{
    return g_idleTimerDisabled;
}

// Stays false while a request is unanswered, even though the idle timer already counts as
// disabled.
bool DeviceSensors::isIdleInhibited()
{
    return g_inhibitCookie != 0;
}

// Does not ask the new bus by itself: with the idle timer still disabled, an inhibition there
// needs another setIdleTimerDisabled(true).
void DeviceSensors::setIdleInhibitBus(const QString& connectionName)
{
    // What the former bus holds goes with it; a reply still on its way is not waited for.
    g_inhibitBus = connectionName;
    g_inhibitCookie = 0;
    g_inhibitPending = false;
    ++g_inhibitBusGeneration;
}
