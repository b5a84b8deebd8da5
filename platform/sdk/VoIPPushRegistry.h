#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The VoIP push registry: a client names the push types it wants and gets the push
// credentials (a device token) and incoming VoIP pushes through its delegate, on the main
// queue.
//
// The platform's VoIP push service is not reachable from this machine: asking for the VoIP
// type logs that no credentials can be issued, and no token arrives. deliverIncomingPush
// hands a payload to the delegate as the service would (tests, the developer menu).
class VoIPPushRegistryDelegate {
public:
    virtual ~VoIPPushRegistryDelegate() = default;
    virtual void didUpdatePushCredentials(const QByteArray& token, const QString& type) {}
    virtual void didReceiveIncomingPush(const QVariantMap& payload, const QString& type) {}
    virtual void didInvalidatePushToken(const QString& type) {}
};

class VoIPPushRegistry final : public QObject {
    Q_OBJECT
public:
    static inline const QString kTypeVoIP = QStringLiteral("PKPushTypeVoIP");

    explicit VoIPPushRegistry(QObject* parent = nullptr);

    void setDelegate(VoIPPushRegistryDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] VoIPPushRegistryDelegate* delegate() const { return m_delegate; }
    void setDesiredPushTypes(const QStringList& types);
    [[nodiscard]] QStringList desiredPushTypes() const { return m_types; }
    // The token of the type, empty while there is none.
    [[nodiscard]] QByteArray pushToken(const QString& type) const;

    // As the service: new credentials, or an incoming push, for the delegate.
    void deliverCredentials(const QByteArray& token, const QString& type = kTypeVoIP);
    void deliverIncomingPush(const QVariantMap& payload, const QString& type = kTypeVoIP);

private:
    VoIPPushRegistryDelegate* m_delegate = nullptr;
    QStringList m_types;
    QByteArray m_token;
};
