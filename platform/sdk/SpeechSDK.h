#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

class AudioRecorder;
class IFlyRecognizerView;
class QNetworkAccessManager;
class QTimer;

// Stand-in of the vendor speech SDK, over HTTP to the address in "translationKit/speechSdkBase".
// The utility holds the app id ("appid=<id>"); the recogniser takes parameters, written audio
// samples (16-bit mono, no file header) or the microphone, and delivers result pieces with a
// last flag, or an error, to its delegate on the main queue. The cloud synthesiser
// (SpeechSynthesizer.h) and the recognition dialog (SpeechRecognizerView.h) sit on the same
// utility. Nothing is logged.

class IFlySpeechUtility final {
public:
    // Parses "appid=<id>[,key=value…]"; an utility without an app id is refused.
    static IFlySpeechUtility* createUtility(const QString& parameters);
    [[nodiscard]] static IFlySpeechUtility* getUtility();
    [[nodiscard]] QString appId() const { return m_appId; }
    // Engine-wide settings ("engine_start" and the like); kept, read by nothing else here.
    bool setParameter(const QString& value, const QString& key);
    [[nodiscard]] QString parameterForKey(const QString& key) const { return m_parameters.value(key); }

private:
    QString m_appId;
    QMap<QString, QString> m_parameters;
};

struct IFlySpeechError {
    int errorCode = 0;  // 0: no error
    QString errorDesc;
};

class IFlySpeechRecognizerDelegate {
public:
    virtual ~IFlySpeechRecognizerDelegate() = default;
    // results: one map whose keys are the piece's result texts.
    virtual void onResults(const QVariantList& results, bool isLast) = 0;
    // Called once at the end of a session: errorCode 0 after the last piece, else the error.
    virtual void onCompleted(const IFlySpeechError& error) = 0;
    // While the microphone listens: the loudness of the last tenth of a second, 0 to 30.
    virtual void onVolumeChanged(int volume) {}
    // The microphone stopped listening (end of speech, time limit or stopListening()).
    virtual void onEndOfSpeech() {}
};

// Parameters read: "language" (zh_cn, en_us), "accent", "sample_rate" (of written audio),
// "audio_source" ("-1": written audio; otherwise the microphone, the platform's recorder at
// 8000 Hz), "vad_bos" and "vad_eos" (ms of silence before and after speech that end listening;
// 5000 and 1800 by default), "speech_timeout" (ms, 60000), "result_type" ("plain": each piece's
// key is its text and its value the confidence; otherwise the piece's JSON text) and
// "asr_audio_path" (a file name in the Caches folder where the session's samples are kept).
class IFlySpeechRecognizer final : public QObject {
    Q_OBJECT
public:
    static IFlySpeechRecognizer* sharedInstance();
    ~IFlySpeechRecognizer() override;

    void setDelegate(IFlySpeechRecognizerDelegate* delegate) { m_delegate = delegate; }
    bool setParameter(const QString& value, const QString& key);
    [[nodiscard]] QString parameterForKey(const QString& key) const { return m_parameters.value(key); }
    // False (and the error to the delegate) when the microphone is refused or missing.
    bool startListening();
    bool writeAudio(const QByteArray& samples);
    // Ends the audio and sends it; the delegate hears the pieces or the error.
    void stopListening();
    void cancel();
    [[nodiscard]] bool isListening() const { return m_listening; }

    // Error codes of the stand-in.
    static constexpr int kErrorNoUtility = 10111;
    static constexpr int kErrorNoSpeech = 10118;
    static constexpr int kErrorNetwork = 20001;
    static constexpr int kErrorBadReply = 20002;
    static constexpr int kErrorMicrophone = 20006;

private:
    friend class IFlyRecognizerView;  // the dialog runs a recogniser of its own
    IFlySpeechRecognizer() = default;
    void finish(int session, const QVariantList& pieces, const IFlySpeechError& error);
    void finishLater(int session, const IFlySpeechError& error);
    void send(int session, const QByteArray& audio, const QString& sampleRate);
    void keepAudio(const QByteArray& samples) const;
    void stopMicrophone();
    void listenTick();
    [[nodiscard]] int parameterMs(const QString& key, int fallback) const;

    IFlySpeechRecognizerDelegate* m_delegate = nullptr;
    QMap<QString, QString> m_parameters;
    QByteArray m_audio;
    bool m_listening = false;
    int m_session = 0;
    QNetworkAccessManager* m_network = nullptr;
    // Microphone listening.
    AudioRecorder* m_recorder = nullptr;
    QTimer* m_listenTimer = nullptr;
    QString m_recordPath;
    bool m_heardSpeech = false;
    int m_silentMs = 0;
    int m_listenedMs = 0;
};
