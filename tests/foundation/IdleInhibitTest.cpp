// The idle timer switched off holds the screensaver off: a screensaver service of the test's
// own, on a private bus, records what it is asked.
#include "PrivateBus.h"
#include "TestSupport.h"

#include "platform/foundation/DeviceSensors.h"

#include <gtest/gtest.h>

#if __has_include(<QDBusVirtualObject>)
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Answers Inhibit with a new cookie each time; records every call as "Inhibit <app>" or
// "UnInhibit <cookie>".
class FakeScreenSaver final : public QDBusVirtualObject {
public:
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    QStringList reasons() const
    {
        QMutexLocker lock(&m_mutex);
        return m_reasons;
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker lock(&m_mutex);
        QStringList& calls = m_calls;
        QStringList& reasons = m_reasons;
        if (message.member() == QLatin1String("Inhibit")) {
            calls << QStringLiteral("Inhibit ") + message.arguments().value(0).toString();
            reasons << message.arguments().value(1).toString();
            return connection.send(message.createReply(QVariant::fromValue(uint(40 + calls.size()))));
        }
        if (message.member() == QLatin1String("UnInhibit")) {
            calls << QStringLiteral("UnInhibit %1").arg(message.arguments().value(0).toUInt());
            return connection.send(message.createReply());
        }
        return false;
    }

    QString introspect(const QString&) const override { return {}; }

private:
    mutable QMutex m_mutex;
    QStringList m_calls;
    QStringList m_reasons;
};

}  // namespace

TEST(IdleInhibit, TheScreensaverIsHeldOffWhileTheIdleTimerIsOff)
{
    testsupport::PrivateBus daemon;
    const QString address = daemon.start();
    if (address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon to start";
    const QString serverName = QStringLiteral("idle-test-service");
    const QString clientName = QStringLiteral("idle-test-client");
    FakeScreenSaver service;
    {
        QDBusConnection server = QDBusConnection::connectToBus(address, serverName);
        ASSERT_TRUE(server.isConnected()) << server.lastError().message().toStdString();
        ASSERT_TRUE(server.registerVirtualObject(kPath, &service));
        ASSERT_TRUE(server.registerService(kService));
        ASSERT_TRUE(QDBusConnection::connectToBus(address, clientName).isConnected());
    }
    const auto done = qScopeGuard([&] {
        DeviceSensors::setIdleTimerDisabled(false);
        DeviceSensors::setIdleInhibitBus({});
        QDBusConnection::disconnectFromBus(clientName);
        QDBusConnection::disconnectFromBus(serverName);
    });
    DeviceSensors::setIdleInhibitBus(clientName);
    const QString app = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Tavrendo")
                                                                       : QCoreApplication::applicationName();

    // Off: held once, however often it is said; on again: released with the cookie given.
    DeviceSensors::setIdleTimerDisabled(true);
    ASSERT_TRUE(testsupport::waitUntil([] { return DeviceSensors::isIdleInhibited(); }));
    DeviceSensors::setIdleTimerDisabled(true);
    testsupport::pump(50);
    EXPECT_EQ(service.calls(), QStringList{QStringLiteral("Inhibit ") + app});
    EXPECT_FALSE(service.reasons().value(0).isEmpty());
    DeviceSensors::setIdleTimerDisabled(false);
    EXPECT_FALSE(DeviceSensors::isIdleInhibited());
    ASSERT_TRUE(testsupport::waitUntil([&] { return service.calls().size() == 2; }));
    EXPECT_EQ(service.calls().last(), QStringLiteral("UnInhibit 41"));

    // On again before the screensaver answered: the cookie it then gives is released at once.
    DeviceSensors::setIdleTimerDisabled(true);
    DeviceSensors::setIdleTimerDisabled(false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return service.calls().size() == 4; }));
    EXPECT_EQ(service.calls().mid(2), (QStringList{QStringLiteral("Inhibit ") + app, QStringLiteral("UnInhibit 43")}));
    EXPECT_FALSE(DeviceSensors::isIdleInhibited());

    // No screensaver on the bus: nothing is held, and the idle timer still reads off.
    ASSERT_TRUE(QDBusConnection(serverName).unregisterService(kService));
    DeviceSensors::setIdleTimerDisabled(true);
    testsupport::pump(200);
    EXPECT_TRUE(DeviceSensors::isIdleTimerDisabled());
    EXPECT_FALSE(DeviceSensors::isIdleInhibited());
    EXPECT_EQ(service.calls().size(), 4);
}
#endif
