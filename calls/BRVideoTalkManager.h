#pragma once

#include "platform/sdk/VoIPPushRegistry.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

// Told of VoIP pushes: "call" rings, "cancel" stops the ringing.
class BRVideoTalkManagerDelegate {
public:
    virtual ~BRVideoTalkManagerDelegate() = default;
    virtual void onCallRing(const QVariantMap& payload) {}
    virtual void onCancelRing() {}
    // The app came to the front.
    virtual void applicationDidBecomeActive() {}
};

// The VoIP push client: registers for VoIP pushes, uploads its token and hands "call" and
// "cancel" pushes to its delegate, whatever the application state.
class BRVideoTalkManager final : public QObject, public VoIPPushRegistryDelegate {
    Q_OBJECT
public:
    static BRVideoTalkManager& sharedClinet();

    // Creates the registry (delivering on the main queue) with the VoIP type; once.
    void initWithSever();
    [[nodiscard]] VoIPPushRegistry* registry() const { return m_registry; }
    [[nodiscard]] QString token() const { return m_token; }

    void setDelegate(BRVideoTalkManagerDelegate* delegate) { m_delegate = delegate; }

    void didUpdatePushCredentials(const QByteArray& token, const QString& type) override;
    void didReceiveIncomingPush(const QVariantMap& payload, const QString& type) override;

    // Pushes ring only while the app is in the background (the application's state, or the
    // state last given here).
    void applicationStateChanged(bool inBackground);
    [[nodiscard]] bool isInBackground() const;

    // The token as text: "<", ">" and blanks removed.
    [[nodiscard]] static QString tokenText(const QByteArray& token);

private:
    BRVideoTalkManager() = default;

    QPointer<VoIPPushRegistry> m_registry;
    BRVideoTalkManagerDelegate* m_delegate = nullptr;
    QString m_token;
    int m_inBackground = -1;
};
