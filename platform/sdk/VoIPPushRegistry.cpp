/*
 * Forwards push credentials and payloads to a delegate on the main queue, but only for types named
 * in the latest setDesiredPushTypes() call; others are dropped silently. The VoIP token is also
 * kept for pushToken().
 */
#include "platform/sdk/VoIPPushRegistry.h"

#include "platform/foundation/Dispatch.h"

#include <QDebug>
#include <QPointer>

VoIPPushRegistry::VoIPPushRegistry(QObject* parent) : QObject(parent) {}

void VoIPPushRegistry::setDesiredPushTypes(const QStringList& types)
{
    m_types = types;
    if (types.contains(kTypeVoIP))
        qWarning("VoIP push: no VoIP push service is reachable from this machine; no credentials will arrive");
}

QByteArray VoIPPushRegistry::pushToken(const QString& type) const
{
    return type == kTypeVoIP ? m_token : QByteArray();
}

void VoIPPushRegistry::deliverCredentials(const QByteArray& token, const QString& type)
{
    if (!m_types.contains(type))
        return;
    // Stored before the delegate is told, so pushToken() already returns the new token inside the
    // callback.
    if (type == kTypeVoIP)
        m_token = token;
    QPointer<VoIPPushRegistry> self(this);
    Dispatch::onMain([self, token, type] {
        if (self && self->m_delegate)
            self->m_delegate->didUpdatePushCredentials(token, type);
    });
}

void VoIPPushRegistry::deliverIncomingPush(const QVariantMap& payload, const QString& type)
{
    if (!m_types.contains(type))
        return;
    // The registry may be destroyed before the block runs, so the block tests a QPointer instead
    // of capturing this.
    QPointer<VoIPPushRegistry> self(this);
    Dispatch::onMain([self, payload, type] {
        if (self && self->m_delegate)
            self->m_delegate->didReceiveIncomingPush(payload, type);
    });
}
