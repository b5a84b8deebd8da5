#pragma once

#include "platform/sdk/SpeechSDK.h"
#include "platform/sdk/SpeechSynthesizer.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class IFlyRecognizerView;
class QWidget;

// A small wrapper of the speech SDK: speaks a text with the service's cloud voice, and listens
// to the microphone, in the SDK's dialog or without it, answering the recognised text with the
// confidence of each piece ("text(置信度:n)\n"). One shared instance; plain creation makes
// independent ones. Every recognition answers its block once: the text, or a null text after
// an error, no speech, or a newer recognition. Main thread.
class ZCiFLYTEK final : public IFlySpeechSynthesizerDelegate {
public:
    using ResultBlock = std::function<void(const QString& text)>;

    // Sets up the SDK's utility with the app id of "translationKit/speechAppId".
    ZCiFLYTEK();
    ~ZCiFLYTEK() override;
    static ZCiFLYTEK& shareManager();

    // Speaks text with the cloud voice "xiaoyan".
    void playStart(const QString& text);
    // Listens: with a view, in the SDK's dialog centred on it; without, on the shared recogniser.
    void discernShowView(QWidget* view, ResultBlock block);

    // As the recogniser's delegate.
    void onResults(const QVariantList& results, bool isLast);
    void onError(const IFlySpeechError& error);
    // As the synthesiser's delegate: the speech needs no answer; only the progress of the
    // speaking is printed ("play progress:%d").
    void onSpeakBegin() override {}
    void onBufferProgress(int, const QString&) override {}
    void onSpeakProgress(int progress) override;
    void onSpeakPaused() override {}
    void onSpeakResumed() override {}
    void onCompleted(const IFlySpeechError&) override {}
    void onSpeakCancel() override {}

    [[nodiscard]] IFlySpeechSynthesizer* iFlySynthesizerView() const { return m_synthesizer; }
    [[nodiscard]] IFlyRecognizerView* iFlyRecognizerView() const;
    [[nodiscard]] IFlySpeechRecognizer* iFlyRecognizer() const { return m_recognizer; }
    // The text recognised in the running (or last) recognition.
    [[nodiscard]] QString result() const { return m_result; }

private:
    class Listener;
    void answer(const QString& text);
    void setListeningParameters(const std::function<void(const QString&, const QString&)>& set) const;

    IFlySpeechSynthesizer* m_synthesizer = nullptr;
    QPointer<IFlyRecognizerView> m_recognizerView;
    IFlySpeechRecognizer* m_recognizer = nullptr;
    QString m_result;
    ResultBlock m_onResult;
    bool m_answered = true;
    std::unique_ptr<Listener> m_listener;
};
