#pragma once

#include "platform/ui/kernel/View.h"

#include <QPointer>

class Button;

// What the SG alert tells its delegate.
class SGAlertViewDelegate {
public:
    virtual ~SGAlertViewDelegate() = default;
    virtual void didSelectedSureButtonClick() {}
};

// A pop-up alert over the key window: a dimmed cover, a white 280-point panel with a title,
// a message and one ("确定") or two ("取消", "确定") buttons. Only the second kind's "确定"
// tells the delegate, after the alert has gone.
class SGAlertView final : public View {
    Q_OBJECT
public:
    SGAlertView(const QString& title, SGAlertViewDelegate* delegate, QObject* delegateOwner, const QString& contentTitle,
                unsigned alertViewBottomViewType);
    [[nodiscard]] static SGAlertView* alertViewWithTitle(const QString& title, SGAlertViewDelegate* delegate,
                                                         QObject* delegateOwner, const QString& contentTitle,
                                                         unsigned alertViewBottomViewType);

    static constexpr double kPopDuration = 0.15;

    void show();
    void dismiss();
    void sureButtonClick();
    [[nodiscard]] static QSizeF sizeWithText(const QString& text, const QFont& font, const QSizeF& maxSize);

    [[nodiscard]] QWidget* bgView() const { return m_bgView; }
    [[nodiscard]] Button* sureButton() const { return m_sureButton; }
    [[nodiscard]] Button* cancelButton() const { return m_cancelButton; }

private:
    void setupAlertView();

    QString m_messageTitle;
    QString m_contentTitle;
    unsigned m_type = 0;
    SGAlertViewDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateOwner;
    QPointer<QWidget> m_coverView;
    QPointer<QWidget> m_bgView;
    QPointer<Button> m_sureButton;
    QPointer<Button> m_cancelButton;
};
