#include "calls/BRVideoTalkManager.h"

#include "net/TOAboutLoginManager.h"

BRVideoTalkManager& BRVideoTalkManager::sharedClinet()
{
    static BRVideoTalkManager* client = new BRVideoTalkManager;
    return *client;
}

void BRVideoTalkManager::initWithSever()
{
    if (m_registry)
        return;
    m_registry = new VoIPPushRegistry(this);
    m_registry->setDelegate(this);
    m_registry->setDesiredPushTypes({VoIPPushRegistry::kTypeVoIP});
}

QString BRVideoTalkManager::tokenText(const QByteArray& token)
{
    // A printable token is kept as it is; raw bytes become their hexadecimal text.
    bool printable = !token.isEmpty();
    for (char c : token)
        printable = printable && c >= 0x20 && c < 0x7f;
    QString text = printable ? QString::fromLatin1(token) : QString::fromLatin1(token.toHex());
    text.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char(' '));
    return text;
}

void BRVideoTalkManager::didUpdatePushCredentials(const QByteArray& token, const QString& type)
{
    m_token = tokenText(token);
    if (type == VoIPPushRegistry::kTypeVoIP)
        TOAboutLoginManager::updateVoIPTokenToServerDeviceToken(m_token, [](int, const QVariant&) {});
}

void BRVideoTalkManager::didReceiveIncomingPush(const QVariantMap& payload, const QString&)
{
    const QString cmd = payload.value(QStringLiteral("cmd")).toString();
    if (!m_delegate)
        return;
    if (cmd == QLatin1String("call"))
        m_delegate->onCallRing(payload);
    else if (cmd == QLatin1String("cancel"))
        m_delegate->onCancelRing();
}
