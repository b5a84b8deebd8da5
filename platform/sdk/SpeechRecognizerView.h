#pragma once

#include "platform/sdk/SpeechSDK.h"

#include "platform/ui/kernel/View.h"

#include <QPointF>
#include <QPointer>

class Button;
class Label;

class IFlyRecognizerViewDelegate {
public:
    virtual ~IFlyRecognizerViewDelegate() = default;
    // results: one map whose keys are the piece's texts (see the recogniser's "result_type").
    virtual void onResult(const QVariantList& results, bool isLast) = 0;
    // Once at the end of a session: errorCode 0 after the last piece, else the error.
    virtual void onCompleted(const IFlySpeechError& error) = 0;
};

// The SDK's recognition dialog: a panel centred on a point of the key window that listens to
// the microphone with a recogniser of its own (same parameters as IFlySpeechRecognizer),
// shows the loudness while listening, "说完了" to end the speech and "取消" to drop it. After
// the results it shows the text a moment, without buttons, and closes itself; after an error
// it shows the error until "关闭". Main thread.
class IFlyRecognizerView final : public View, private IFlySpeechRecognizerDelegate {
public:
    explicit IFlyRecognizerView(const QPointF& center);
    ~IFlyRecognizerView() override;

    void setDelegate(IFlyRecognizerViewDelegate* delegate) { m_delegate = delegate; }
    bool setParameter(const QString& value, const QString& key);
    // Shows the dialog in the key window and starts listening; false when it cannot listen
    // (the delegate hears the error, which the dialog shows).
    bool start();
    // Drops the session and closes the dialog; the delegate hears nothing more. ("取消" also
    // tells the delegate, with kErrorCancelled.)
    void cancel();
    [[nodiscard]] IFlySpeechRecognizer* recognizer() const { return m_recognizer; }

    // The user's "取消": the delegate hears this error.
    static constexpr int kErrorCancelled = 20017;
    // What the dialog says for a failure, in words (the code follows in brackets).
    [[nodiscard]] static QString failureText(int errorCode);
    static constexpr double kWidth = 260;
    static constexpr double kHeight = 200;

private:
    void onResults(const QVariantList& results, bool isLast) override;
    void onCompleted(const IFlySpeechError& error) override;
    void onVolumeChanged(int volume) override;
    void onEndOfSpeech() override;
    void showState(const QString& title, const QString& detail, bool listening, bool failed);
    void close();

    IFlyRecognizerViewDelegate* m_delegate = nullptr;
    IFlySpeechRecognizer* m_recognizer = nullptr;
    QPointF m_center;
    QString m_heard;
    Label* m_title = nullptr;
    Label* m_detail = nullptr;
    View* m_volumeTrack = nullptr;
    View* m_volumeBar = nullptr;
    View* m_line = nullptr;
    Button* m_done = nullptr;
    Button* m_cancel = nullptr;
    Button* m_close = nullptr;
};
