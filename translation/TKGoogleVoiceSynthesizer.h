#pragma once

#include "platform/media/AudioPlayer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

// The web speech: asks the kit service for the token of a text, then loads the spoken
// audio of the text from the speech endpoint and plays it. A new text replaces (and stops)
// the one before. It reports no start or end; a failure reaches the failure block. Main
// thread; the blocks run there.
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

    [[nodiscard]] AudioPlayer* player() const { return m_player; }
    [[nodiscard]] QUrl lastAddress() const { return m_lastAddress; }

private:
    TKGoogleVoiceSynthesizer() = default;
    void load(const QUrl& address, int request, Failure failure);

    QPointer<AudioPlayer> m_player;
    QNetworkAccessManager* m_network = nullptr;
    QUrl m_lastAddress;
    int m_request = 0;
};
