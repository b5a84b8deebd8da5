#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QNetworkAccessManager;

// Stand-in of the vendor speech SDK, over HTTP to the address in "translationKit/speechSdkBase".
// The utility holds the app id ("appid=<id>"); the recogniser takes parameters, written audio
// samples (16-bit mono, no file header), and delivers result pieces with a last flag, or an
// error, to its delegate on the main queue. Nothing is logged.

class IFlySpeechUtility final {
public:
    // Parses "appid=<id>[,key=value…]"; an utility without an app id is refused.
    static IFlySpeechUtility* createUtility(const QString& parameters);
    [[nodiscard]] static IFlySpeechUtility* getUtility();
    [[nodiscard]] QString appId() const { return m_appId; }

private:
    QString m_appId;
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
};

class IFlySpeechRecognizer final : public QObject {
    Q_OBJECT
public:
    static IFlySpeechRecognizer* sharedInstance();

    void setDelegate(IFlySpeechRecognizerDelegate* delegate) { m_delegate = delegate; }
    bool setParameter(const QString& value, const QString& key);
    [[nodiscard]] QString parameterForKey(const QString& key) const { return m_parameters.value(key); }
    bool startListening();
    bool writeAudio(const QByteArray& samples);
    // Ends the audio and sends it; the delegate hears the pieces or the error.
    void stopListening();
    void cancel();
    [[nodiscard]] bool isListening() const { return m_listening; }

    // Error codes of the stand-in.
    static constexpr int kErrorNoUtility = 10111;
    static constexpr int kErrorNetwork = 20001;
    static constexpr int kErrorBadReply = 20002;

private:
    IFlySpeechRecognizer() = default;
    void finish(int session, const QVariantList& pieces, const IFlySpeechError& error);

    IFlySpeechRecognizerDelegate* m_delegate = nullptr;
    QMap<QString, QString> m_parameters;
    QByteArray m_audio;
    bool m_listening = false;
    int m_session = 0;
    QNetworkAccessManager* m_network = nullptr;
};
