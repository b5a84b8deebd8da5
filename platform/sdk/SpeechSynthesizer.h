#pragma once

#include "platform/sdk/SpeechSDK.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class AudioPlayer;
struct CappedReplyBody;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class IFlySpeechSynthesizerDelegate {
public:
    virtual ~IFlySpeechSynthesizerDelegate() = default;
    // Once at the end of every speech that began: errorCode 0 when it was spoken to the end.
    virtual void onCompleted(const IFlySpeechError& error) = 0;
    virtual void onSpeakBegin() {}
    // Share of the voice received, 0 to 100.
    virtual void onBufferProgress(int progress, const QString& message) {}
    // Share of the voice played, 0 to 100.
    virtual void onSpeakProgress(int progress) {}
    virtual void onSpeakPaused() {}
    virtual void onSpeakResumed() {}
    // The speech was stopped or replaced before its end (instead of onCompleted).
    virtual void onSpeakCancel() {}
};

// The SDK's cloud synthesiser: the text goes to "<speechSdkBase>/speech/tts" with the
// utility's app id, "engine_type" (only "cloud" here: the vendor's local voices are not
// shipped) and "voice_name" ("xiaoyan" by default); the reply is a WAV that is played on the
// speaker (a null output at real-time pace where there is none). Callbacks arrive on the main
// queue, only for the current speech. Texts are never logged. Main thread.
class IFlySpeechSynthesizer final : public QObject {
    Q_OBJECT
public:
    static IFlySpeechSynthesizer* sharedInstance();
    ~IFlySpeechSynthesizer() override;

    void setDelegate(IFlySpeechSynthesizerDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] IFlySpeechSynthesizerDelegate* delegate() const { return m_delegate; }
    bool setParameter(const QString& value, const QString& key);
    [[nodiscard]] QString parameterForKey(const QString& key) const { return m_parameters.value(key); }

    // Replaces any running speech (which hears onSpeakCancel).
    void startSpeaking(const QString& text);
    void pauseSpeaking();
    void resumeSpeaking();
    void stopSpeaking();
    [[nodiscard]] bool isSpeaking() const { return m_state != State::Idle; }
    [[nodiscard]] bool isPaused() const { return m_state == State::Paused; }
    // Length of the voice being spoken (0 while it is loading or idle).
    [[nodiscard]] int audioDurationMs() const { return m_durationMs; }
    // The voice file handed to the player (empty while loading or idle).
    [[nodiscard]] QString audioPath() const { return m_path; }

    static constexpr int kErrorInvalidText = 10109;
    static constexpr int kErrorEngineUnavailable = 21001;

private:
    enum class State { Idle, Loading, Playing, Paused };

    IFlySpeechSynthesizer() = default;
    void received(QNetworkReply* reply, const CappedReplyBody& answer, int session);
    void playFrom(int offsetMs);
    void tick();
    void end(const IFlySpeechError* error);
    void failLater(int session, const IFlySpeechError& error);
    void release();
    [[nodiscard]] int playedMs() const;

    IFlySpeechSynthesizerDelegate* m_delegate = nullptr;
    QMap<QString, QString> m_parameters;
    State m_state = State::Idle;
    int m_session = 0;
    int m_bufferProgress = -1;
    int m_speakProgress = -1;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_pcm;
    int m_rate = 16000;
    int m_channels = 1;
    int m_durationMs = 0;
    int m_playedBeforeMs = 0;
    QElapsedTimer m_clock;
    QTimer* m_timer = nullptr;
    AudioPlayer* m_player = nullptr;
    QString m_path;
};
