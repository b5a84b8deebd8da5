#pragma once

#include "chat/TORecordView.h"
#include "chat/TOTextView.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/TextView.h"

#include <QPointer>
#include <QString>

class Button;
class TOInputFunctionView;

// What the input bar reports to its chat screen; every operation optional.
class TOInputFunctionViewDelegate {
public:
    virtual ~TOInputFunctionViewDelegate() = default;
    virtual void didClickOnVoiceButtonWithSelected(bool selected) {}
    virtual void didClickOnEmojiButtonWithSelected(bool selected) {}
    virtual void didClickOnAddButtonWithSelected(bool selected) {}
    // d: the change of the bar's height, positive when it grew.
    virtual void inputFunctionViewDidChangeHeight(TOInputFunctionView& view, double d) {}
    // The plain text to send, emoji tokens restored.
    virtual void didSendMesage(const QString& text) {}
    // Hold-to-talk: recordView is the bar's recording overlay (none until recording exists).
    virtual void didStartRecordingVoiceAction(QWidget* recordView) {}
    virtual void didCancelRecordingVoiceAction(QWidget* recordView) {}
    virtual void didFinishRecoingVoiceAction(QWidget* recordView) {}
    virtual void didDragOutsideAction(QWidget* recordView) {}
    virtual void didDragInsideAction(QWidget* recordView) {}
};

// The strip at the bottom of a chat screen: voice button, growing text view (the
// hold-to-talk button in its place in voice mode), emoji button and add button. It sends
// nothing itself: every action is reported to the delegate.
class TOInputFunctionView : public View, private TextViewDelegate, private TOTextViewDelegate, private TORecordViewDelegate {
    Q_OBJECT
public:
    static constexpr int kVoiceTag = 0;
    static constexpr int kEmojiTag = 1;
    static constexpr int kAddTag = 2;

    explicit TOInputFunctionView(const QRectF& frame, QWidget* parent = nullptr);
    ~TOInputFunctionView() override;

    void setDelegate(TOInputFunctionViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] TOInputFunctionViewDelegate* delegate() const { return m_delegate; }

    [[nodiscard]] Button* voiceButton() const { return m_voiceButton; }
    [[nodiscard]] Button* pressVoiceButton() const { return m_pressVoiceButton; }
    [[nodiscard]] Button* emojiButton() const { return m_emojiButton; }
    [[nodiscard]] Button* addButton() const { return m_addButton; }
    [[nodiscard]] TOTextView* textView() const { return m_textView; }
    // The recording overlay, made on first read: 150 × 150, centred in the main screen's bounds,
    // with the bar as its delegate. Whoever shows it gives it a parent.
    [[nodiscard]] TORecordView* recordView();

    void buttonOnClick(Button* button);
    void resetButtonState();
    // Whether the microphone may be used; when refused and alert is set, the user is told.
    bool checkAuthStatus(bool alert);
    void requetSettingForAuth();
    [[nodiscard]] bool IsRecord();

    void pressVoiceButtonTouchDown();
    void pressVoiceButtonTouchUpOutside();
    void pressVoiceButtonTouchUpInside();
    void pressVoiceButtonTouchDragExit();
    void pressVoiceButtonTouchDragEnter();

private:
    // TOTextViewDelegate
    void textViewDidChangeHeight(TOTextView& view, double height) override;
    // TextViewDelegate
    void textViewDidBeginEditing(TextView& view) override;
    bool textViewShouldChangeText(TextView& view, int location, int length, const QString& replacement) override;
    void textViewDidChangeSelection(TextView& view) override;
    // TORecordViewDelegate: the limit is reported as a cancel.
    void recordViewReachMaxRecordTime() override;

    TOInputFunctionViewDelegate* m_delegate = nullptr;
    Button* m_voiceButton = nullptr;
    Button* m_pressVoiceButton = nullptr;
    Button* m_emojiButton = nullptr;
    Button* m_addButton = nullptr;
    TOTextView* m_textView = nullptr;
    QPointer<TORecordView> m_recordView;
};
