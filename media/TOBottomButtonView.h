#pragma once

#include "platform/ui/controls/Button.h"
#include "media/TOSendButton.h"

#include <QPointer>
#include <QWidget>

class Button;
class TOBottomButtonView;
class TOSendButton;

class TOBottomButtonViewDelegate {
public:
    virtual ~TOBottomButtonViewDelegate() = default;
    virtual void bottomButtonViewDidClickOnPreviewButton(TOBottomButtonView* view, Button* button) {}
    virtual void bottomButtonViewDidClickOnSendButton(TOBottomButtonView* view, Button* button) {}
};

// The photo grid's bottom bar: "预览" at the left, the send button at the right.
class TOBottomButtonView final : public QWidget {
    Q_OBJECT
public:
    explicit TOBottomButtonView(QWidget* parent = nullptr);

    [[nodiscard]] Button* previewButton() const { return m_previewButton; }
    [[nodiscard]] TOSendButton* sendButton() const { return m_sendButton; }
    [[nodiscard]] qint64 photosCount() const { return m_photosCount; }
    // Passes the count to the send button; the preview button works exactly when it is not 0.
    void setPhotosCount(qint64 count);
    void setDelegate(TOBottomButtonViewDelegate* delegate) { m_delegate = delegate; }

    void buttonOnClick(Button* button);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<Button> m_previewButton;
    QPointer<TOSendButton> m_sendButton;
    qint64 m_photosCount = 0;
    TOBottomButtonViewDelegate* m_delegate = nullptr;
};
