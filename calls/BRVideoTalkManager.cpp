/*
 * Registers for VoIP pushes and filters what comes back: tokens are turned into text, kept and
 * uploaded, while payloads become delegate calls only in the background. Nothing arrives through
 * the registry until initWithSever has made it, and pushes that come before a delegate is set are
 * dropped. The delegate is a plain pointer that is not owned here, so it has to stay alive for as
 * long as it is set.
 */
#include "calls/BRVideoTalkManager.h"

#include "app/BRDevice.h"
#include "calls/BRRingCallManager.h"
#include "net/TOAboutLoginManager.h"

#include <QDebug>

BRVideoTalkManager& BRVideoTalkManager::sharedClinet()
{
    // Held by a static pointer, so no destructor runs at exit and references stay valid until the
    // process ends.
    static BRVideoTalkManager* client = new BRVideoTalkManager;
    return *client;
}

void BRVideoTalkManager::initWithSever()
{
    // While the registry lives, a repeated call neither makes another nor repeats regsionPush.
    if (m_registry)
        return;
    m_registry = new VoIPPushRegistry(this);
    // The delegate goes in before the types, so a callback that follows the registration finds its
    // receiver.
    m_registry->setDelegate(this);
    m_registry->setDesiredPushTypes({VoIPPushRegistry::kTypeVoIP});
    BRRingCallManager::sharedMCCall().regsionPush();
}

void BRVideoTalkManager::applicationStateChanged(bool inBackground)
{
    m_inBackground = inBackground ? 1 : 0;
    if (!inBackground && m_delegate)
        m_delegate->applicationDidBecomeActive();
}

bool BRVideoTalkManager::isInBackground() const
{
    // -1 means no state was given yet and the device is asked; after the first
    // applicationStateChanged the stored 0 or 1 wins.
    return m_inBackground >= 0 ? m_inBackground == 1 : BRDevice::currentDevice().isInBackground();
}

QString BRVideoTalkManager::tokenText(const QByteArray& token)
{
    // A printable token is kept as it is; raw bytes become their hexadecimal text.
    bool printable = !token.isEmpty();
    for (char c : token)
        printable = printable && c >= 0x20 && c < 0x7f;
    // Bytes 01 AB become "01ab"; the printable "<ab cd>" passes as text and loses its marks below,
    // giving "abcd".
    QString text = printable ? QString::fromLatin1(token) : QString::fromLatin1(token.toHex());
    text.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char(' '));
    return text;
}

void BRVideoTalkManager::didUpdatePushCredentials(const QByteArray& token, const QString& type)
{
    // An empty token leaves the last good one in place and uploads nothing.
    if (token.isEmpty())
        return;
    m_token = tokenText(token);
    if (type == VoIPPushRegistry::kTypeVoIP)
        TOAboutLoginManager::updateVoIPTokenToServerDeviceToken(m_token, [](int, const QVariant&) {});
}

void BRVideoTalkManager::didReceiveIncomingPush(const QVariantMap& payload, const QString&)
{
    const QString cmd = payload.value(QStringLiteral("cmd")).toString();
    if (!m_delegate)
        return;
    // In front the socket carries the call itself; ringing (which closes the socket) would end it.
    if (!isInBackground()) {
        qInfo("calls: VoIP push %s ignored while the app is active", qPrintable(cmd));
        return;
    }
    if (cmd == QLatin1String("call"))
        m_delegate->onCallRing(payload);
    else if (cmd == QLatin1String("cancel"))
        m_delegate->onCancelRing();
}
