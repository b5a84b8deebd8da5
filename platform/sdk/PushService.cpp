/*
 * Keeps push state on the device and answers server-bound calls with an error code.
 * setupWithOption() decides whether the client counts as started, and the alias and registration
 * calls choose their code by that flag. Completions are queued on the main queue and do not run
 * inside the call itself.
 */
#include "platform/sdk/PushService.h"

#include "platform/foundation/Dispatch.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

bool isValidAppKey(const QString& key)
{
    // \z matches only at the very end, whereas $ would also accept a key followed by a newline.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{24}\\z"));
    return pattern.match(key).hasMatch();
}

}  // namespace

PushService& PushService::sharedInstance()
{
    // Created on first use and never deleted, so it does not depend on the order in which static
    // objects are destroyed at exit.
    static PushService* service = new PushService;
    return *service;
}

void PushService::registerForRemoteNotificationConfig(int types, PushServiceDelegate* delegate)
{
    m_types = types;
    m_delegate = delegate;
}

void PushService::setupWithOption(const QVariantMap&, const QString& appKey, const QString& channel,
                                  bool apsForProduction, const QString&)
{
    if (!isValidAppKey(appKey)) {
        qWarning("push service: the application key is not 24 lower-case hexadecimal characters; not started");
        // A bad key also stops a client that was running, while the key, channel and production
        // flag of the earlier setup stay stored.
        m_started = false;
        return;
    }
    m_appKey = appKey;
    m_channel = channel;
    m_production = apsForProduction;
    m_started = true;
}

void PushService::registrationIDCompletionHandler(RegistrationCompletion completion)
{
    // Fixed at the time of the call: a setup that happens before the queued completion runs does
    // not change the answer.
    const int code = m_started ? ErrorNoService : ErrorNotStarted;
    if (m_started)
        qWarning("push service: no push server is reachable, so there is no registration id");
    if (completion)
        Dispatch::asyncMain([completion, code] { completion(code, QString()); });
}

void PushService::registerDeviceToken(const QByteArray& deviceToken)
{
    m_deviceToken = deviceToken;
}

void PushService::handleRemoteNotification(const QVariantMap& userInfo)
{
    m_received.append(userInfo);
}

void PushService::showLocalNotificationAtFront(const QVariantMap& notification, const QString&)
{
    m_received.append(notification);
}

void PushService::setBadge(int badge)
{
    // Negative counts become 0.
    m_badge = std::max(0, badge);
}

void PushService::setAlias(const QString& alias, AliasCompletion completion, int sequence)
{
    // ErrorNoService is the best outcome here and means the alias was stored. An unstarted client,
    // an empty alias or one over 40 UTF-16 units leaves the previous alias in place.
    int code = ErrorNoService;
    if (!m_started)
        code = ErrorNotStarted;
    else if (alias.isEmpty() || alias.size() > 40)
        code = ErrorBadArgument;
    else
        m_alias = alias;
    if (code == ErrorNoService)
        qWarning("push service: alias kept on the device; no push server is reachable to bind it");
    if (completion)
        Dispatch::asyncMain([completion, code, alias, sequence] { completion(code, alias, sequence); });
}

void PushService::deleteAlias(AliasCompletion completion, int sequence)
{
    // Copied before clearing, because the completion reports the alias that was removed. The
    // removal happens even when the client is not started.
    const QString old = m_alias;
    m_alias.clear();
    const int code = m_started ? ErrorNoService : ErrorNotStarted;
    if (m_started)
        qWarning("push service: alias removed on the device; no push server is reachable to unbind it");
    if (completion)
        Dispatch::asyncMain([completion, code, old, sequence] { completion(code, old, sequence); });
}

void PushService::reset()
{
    m_delegate = nullptr;
    m_types = 0;
    m_started = false;
    m_appKey.clear();
    m_channel.clear();
    m_production = false;
    m_deviceToken.clear();
    m_badge = 0;
    m_alias.clear();
    m_received.clear();
}
