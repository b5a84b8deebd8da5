// Desktop notifications through a notification service of the test's own, on a private bus:
// what the service is sent.
#include "PrivateBus.h"
#include "TestSupport.h"

#include "platform/sdk/DesktopNotifier.h"

#include <gtest/gtest.h>

#if __has_include(<QDBusVirtualObject>)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QThread>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The notification service: answers on a thread of its own (the notifier waits for its answer
// on the main thread), records each body it is sent.
class FakeNotificationService final : public QDBusVirtualObject {
public:
    void setCapabilities(const QStringList& capabilities)
    {
        QMutexLocker lock(&m_mutex);
        m_capabilities = capabilities;
    }

    QStringList bodies() const
    {
        QMutexLocker lock(&m_mutex);
        return m_bodies;
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker lock(&m_mutex);
        if (message.member() == QLatin1String("GetCapabilities"))
            return connection.send(message.createReply(QVariant(m_capabilities)));
        if (message.member() == QLatin1String("Notify")) {
            m_bodies << message.arguments().value(4).toString();
            return connection.send(message.createReply(QVariant::fromValue(uint(m_bodies.size()))));
        }
        if (message.member() == QLatin1String("CloseNotification"))
            return connection.send(message.createReply());
        return false;
    }

    QString introspect(const QString&) const override { return {}; }

private:
    mutable QMutex m_mutex;
    QStringList m_capabilities;
    QStringList m_bodies;
};

}  // namespace

// A name another user chose goes into the body: a service that reads markup gets it escaped, so
// it shows as written, never as bold text or a link; a service that reads plain text gets it as is.
TEST(DesktopNotifications, NamesReachAServiceThatReadsMarkupEscaped)
{
    testsupport::PrivateBus daemon;
    const QString address = daemon.start();
    if (address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon to start";
    const QString serverName = QStringLiteral("notifier-test-service");
    const QString clientName = QStringLiteral("notifier-test-client");
    FakeNotificationService service;
    QThread serviceThread;
    service.moveToThread(&serviceThread);
    serviceThread.start();
    const auto stopService = qScopeGuard([&] {
        serviceThread.quit();
        serviceThread.wait();
    });
    {
        QDBusConnection server = QDBusConnection::connectToBus(address, serverName);
        ASSERT_TRUE(server.isConnected()) << server.lastError().message().toStdString();
        ASSERT_TRUE(server.registerVirtualObject(kPath, &service));
        ASSERT_TRUE(server.registerService(kService));
        ASSERT_TRUE(QDBusConnection::connectToBus(address, clientName).isConnected());
    }

    const QString name = QStringLiteral("<b>陈安娜</b> & <a href=\"http://x.test/\">Co</a>");
    const QString body = name + QStringLiteral("邀请你进行语音通话");
    const struct {
        const char* name;
        QStringList capabilities;
        QString sent;
    } cases[] = {
        {"reads markup", {QStringLiteral("body"), QStringLiteral("body-markup")},
         QStringLiteral("&lt;b&gt;陈安娜&lt;/b&gt; &amp; &lt;a href=&quot;http://x.test/&quot;&gt;Co&lt;/a&gt;邀请你进行语音通话")},
        {"reads plain text", {QStringLiteral("body")}, body},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.setCapabilities(c.capabilities);
        // A new bus: the service is asked again what it reads.
        DesktopNotifier::shared().setBusConnection(clientName);
        const qsizetype before = service.bodies().size();
        DesktopNotifier::shared().show({{QStringLiteral("identifier"), QStringLiteral("markup-test")}, {QStringLiteral("body"), body}});
        EXPECT_EQ(DesktopNotifier::shared().lastRoute(), QStringLiteral("dbus"));
        ASSERT_EQ(service.bodies().size(), before + 1);
        EXPECT_EQ(service.bodies().last(), c.sent);
    }
    DesktopNotifier::shared().close(QStringLiteral("markup-test"));
    DesktopNotifier::shared().setBusConnection({});
    QDBusConnection::disconnectFromBus(clientName);
    QDBusConnection::disconnectFromBus(serverName);
}
#endif
