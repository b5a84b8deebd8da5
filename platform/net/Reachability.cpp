#include "platform/net/Reachability.h"

#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kPollMs = 3000;

// Without a system backend: any running interface with an address other than loopback
// counts as reachable; loopback alone counts when the API server is on this machine.
Reachability::Status interfaceStatus()
{
    bool loopback = false;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || iface.addressEntries().isEmpty())
            continue;
        if (flags & QNetworkInterface::IsLoopBack) {
            loopback = true;
            continue;
        }
        return (iface.type() == QNetworkInterface::Ppp || iface.type() == QNetworkInterface::Phonet) ? Reachability::ReachableViaWWAN
                                                       : Reachability::ReachableViaWiFi;
    }
    const QString host = QUrl(Config::string(QStringLiteral("server/apiBase"))).host();
    if (loopback && (QHostAddress(host).isLoopback() || host == QLatin1String("localhost")))
        return Reachability::ReachableViaWiFi;
    return Reachability::NotReachable;
}

}  // namespace

Reachability& Reachability::sharedManager()
{
    static Reachability* manager = new Reachability;
    return *manager;
}

Reachability::Reachability()
    : QObject(QCoreApplication::instance())
{
}

void Reachability::startMonitoring()
{
    Q_ASSERT(Dispatch::isMainThread());
    m_simulated = false;
    m_monitoring = true;
    if (!m_backendLoaded) {
        m_backendLoaded = true;
        if (QNetworkInformation::loadDefaultBackend()) {
            if (auto* info = QNetworkInformation::instance()) {
                connect(info, &QNetworkInformation::reachabilityChanged, this, [this] { refresh(); });
                connect(info, &QNetworkInformation::transportMediumChanged, this, [this] { refresh(); });
            }
        }
    }
    if (!m_poll) {
        m_poll = new QTimer(this);
        m_poll->setInterval(kPollMs);
        connect(m_poll, &QTimer::timeout, this, [this] { refresh(); });
    }
    m_poll->start();
    // The first report comes right after start, on the main queue.
    m_status = Unknown;
    QPointer<Reachability> self(this);
    Dispatch::asyncMain([self] {
        if (self)
            self->refresh();
    });
}

void Reachability::stopMonitoring()
{
    m_monitoring = false;
    m_simulated = false;
    if (m_poll)
        m_poll->stop();
    m_status = Unknown;
}

void Reachability::simulateStatus(Status status)
{
    m_simulated = true;
    if (m_poll)
        m_poll->stop();
    m_status = status;
    if (m_block)
        m_block(status);
    NotificationCenter::defaultCenter().post(kDidChangeNotification, {}, {{QStringLiteral("status"), int(status)}});
}

Reachability::Status Reachability::systemStatus() const
{
    if (auto* info = QNetworkInformation::instance();
        info && info->supports(QNetworkInformation::Feature::Reachability)) {
        switch (info->reachability()) {
        case QNetworkInformation::Reachability::Disconnected:
            return NotReachable;
        case QNetworkInformation::Reachability::Local:
        case QNetworkInformation::Reachability::Site:
        case QNetworkInformation::Reachability::Online:
            if (info->supports(QNetworkInformation::Feature::TransportMedium)
                && info->transportMedium() == QNetworkInformation::TransportMedium::Cellular)
                return ReachableViaWWAN;
            return ReachableViaWiFi;
        case QNetworkInformation::Reachability::Unknown:
            break;
        }
    }
    return interfaceStatus();
}

void Reachability::refresh()
{
    if (!m_monitoring || m_simulated)
        return;
    report(systemStatus());
}

void Reachability::report(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    if (m_block)
        m_block(status);
    NotificationCenter::defaultCenter().post(kDidChangeNotification, {}, {{QStringLiteral("status"), int(status)}});
}
