/*
 * Declares the account list's footer view and the interface it reports taps through; the view
 * decides nothing itself, so the effect of a tap is wholly the delegate's.
 */
#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include <QPointer>
#include <QWidget>


// Answers of the account list's footer.
class TOAccountManagerFooterViewDelegate {
public:
    virtual ~TOAccountManagerFooterViewDelegate() = default;
    // The answers have empty bodies, so an implementer overrides just the ones it needs.
    virtual void addNewAccount() {}
    virtual void exitCurrentAccount() {}
};

// The footer of the account list: "添加账号" and "退出当前账号".
class TOAccountManagerFooterView : public QWidget {
    Q_OBJECT
public:
    explicit TOAccountManagerFooterView(QWidget* parent = nullptr);

    // The pointer is neither owned nor tracked: the delegate must outlive the view or be replaced
    // by null before it goes.
    void setDelegate(TOAccountManagerFooterViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] TOAccountManagerFooterViewDelegate* delegate() const { return m_delegate; }

    [[nodiscard]] Button* tapAccountManagerBtn() const { return m_tapAccountManagerBtn; }
    [[nodiscard]] Button* exitCurrentAccountBtn() const { return m_exitCurrentAccountBtn; }
    [[nodiscard]] Label* addAccountLabel() const { return m_addAccountLabel; }

    void tapAddAccountButton();
    void tapExitCurrentAccountButton();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TOAccountManagerFooterViewDelegate* m_delegate = nullptr;
    QPointer<Button> m_tapAccountManagerBtn;
    QPointer<Button> m_exitCurrentAccountBtn;
    QPointer<Label> m_addAccountLabel;
};
