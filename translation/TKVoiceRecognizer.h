#pragma once

#include "platform/sdk/SpeechSDK.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Turns a stored voice message (a WAV file of 16-bit mono samples at 8000 or 16000 Hz)
// into text. Chinese ("CHS") and English ("ENG") go to the speech SDK; other languages to the
// platform recogniser, which this device lacks: they are refused clearly. Every request is answered exactly once on the main thread: the text, or
// a failure with a reason the caller can show. Main thread.
class TKVoiceRecognizer final {
public:
    using CallBack = std::function<void(const QString& text)>;
    using Failure = std::function<void(const QString& reason)>;

    static TKVoiceRecognizer& sharedRecognizer();

    // Creates the SDK utility with "appid=<id>" (the "translationKit/speechAppId" setting
    // when id is empty). No SDK log is written.
    static void initIFlyVoiceRecognizerWithAppid(const QString& appId = {});

    void recognizeWithLanguageCode(const QString& languageCode, const QString& voiceUrlString, CallBack callBack,
                                   Failure failure = {});

    // The samples of a WAV file and its declared rate; empty samples and a reason when the
    // file is missing, AMR, not 16-bit mono PCM, or at another rate than 8000 or 16000 Hz.
    struct Samples {
        QByteArray samples;
        int sampleRate = 0;
        QString error;
    };
    [[nodiscard]] static Samples readVoiceFile(const QString& path);

private:
    TKVoiceRecognizer() = default;
};

// The SDK engine for Chinese and English; one recognition at a time (a new request answers
// the unfinished one with a failure first).
class TKIFlyVoiceRecognizer final : public IFlySpeechRecognizerDelegate {
public:
    static TKIFlyVoiceRecognizer& sharedRecognizer();

    void recognizeWithLanguage(const QString& languageCode, const QString& voiceUrl, TKVoiceRecognizer::CallBack callBack,
                               TKVoiceRecognizer::Failure failure);

    void onResults(const QVariantList& results, bool isLast) override;
    void onCompleted(const IFlySpeechError& error) override;

    [[nodiscard]] QString result() const { return m_result; }

private:
    TKIFlyVoiceRecognizer() = default;
    void fail(const QString& reason);

    TKVoiceRecognizer::CallBack m_callBack;
    TKVoiceRecognizer::Failure m_failure;
    QString m_languageCode;
    QString m_result;
    int m_pieces = 0;
    bool m_answered = true;
};

// The platform's own recogniser, for the languages the SDK does not serve (by their platform
// language, the row's apple_flag). A desktop has none: each request is answered once, on the
// main thread, with a failure.
class TKAppleVoiceRecognizer final {
public:
    static TKAppleVoiceRecognizer& sharedRecognizer();

    void recognizeWithLanguage(const QString& language, const QString& voiceUrl, TKVoiceRecognizer::CallBack callBack,
                               TKVoiceRecognizer::Failure failure = {});

    [[nodiscard]] QString languageCode() const { return m_languageCode; }

private:
    TKAppleVoiceRecognizer() = default;

    TKVoiceRecognizer::CallBack m_callBack;
    QString m_languageCode;
};
