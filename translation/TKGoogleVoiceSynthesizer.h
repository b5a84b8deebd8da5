#pragma once

#include "platform/media/AudioStreamPlayer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

// The web speech: asks the kit service for the token of a text, then plays the spoken audio
// of the text as it streams from the speech endpoint. A new text replaces (and stops) the one
// before. It reports no start or end; a failure reaches the failure block. Main thread; the
// blocks run there.
class TKGoogleVoiceSynthesizer final : public QObject {
    Q_OBJECT
public:
    using Failure = std::function<void(const QString& reason)>;

    static TKGoogleVoiceSynthesizer& sharedSynthesizer();

    void synthesizeWithText(const QString& text, const QString& language, Failure failure = {});
    // The speech endpoint's address for the text (values percent-encoded).
    [[nodiscard]] static QUrl getGoogleSynthesizeVoiceWithText(const QString& text, const QString& language,
                                                              const QString& tkValue, double speed);
    void stopSynthesize();

    [[nodiscard]] AudioStreamPlayer* player() const { return m_player; }
    [[nodiscard]] QUrl lastAddress() const { return m_lastAddress; }

private:
    TKGoogleVoiceSynthesizer() = default;
    void load(const QUrl& address, int request, Failure failure);

    QPointer<AudioStreamPlayer> m_player;
    QUrl m_lastAddress;
    int m_request = 0;
};
