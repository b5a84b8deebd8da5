/*
 * Declares the footer under the friend settings table and the interface through which a press on
 * its delete button reaches the screen, which joins the two with setDelegate.
 */
#pragma once

#include "platform/ui/controls/Button.h"

#include <QPointer>
#include <QWidget>

class TODetailInfoSetFooterViewDelegate {
public:
    virtual ~TODetailInfoSetFooterViewDelegate() = default;
    // Does nothing by default, so a delegate overrides it to react to the press.
    virtual void clickToDeleteFriend() {}
};

// The friend settings' footer: one red "删除" button that tells the delegate.
class TODetailInfoSetFooterView final : public QWidget {
    Q_OBJECT
public:
    explicit TODetailInfoSetFooterView(const QRectF& frame, QWidget* parent = nullptr);

    void setDelegate(TODetailInfoSetFooterViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] Button* deleteButton() const { return m_deleteButton; }
    void clickToDeleteFriend();

private:
    TODetailInfoSetFooterViewDelegate* m_delegate = nullptr;
    QPointer<Button> m_deleteButton;
};
