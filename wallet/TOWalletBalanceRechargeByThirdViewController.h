/*
 * Declares a two-way chooser whose whole state is one number, written by a tap on a row and read
 * when the next screen is opened.
 */
#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

#include "app/BaseViewController.h"

#include <QPointer>


// "充值方式": mainland (tag 1) or overseas (tag 2) top-up; "下一步" opens the top-up screen
// with the chosen region.
class TOWalletBalanceRechargeByThirdViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOWalletBalanceRechargeByThirdViewController(QObject* parent = nullptr);

    void creatUI() override;
    // Expects a sender whose tag is 1 or 2; a null sender leaves the choice as it was.
    void tapRechargeSelectedBtn(Button* sender);
    void tapCertainBtn(Button* sender);

    [[nodiscard]] qint64 btnInteger() const { return m_btnInteger; }
    [[nodiscard]] Button* rechargeBtn1() const { return m_rechargeBtn1; }
    [[nodiscard]] Button* rechargeBtn2() const { return m_rechargeBtn2; }
    [[nodiscard]] Button* selectedBtn1() const { return m_selectedBtn1; }
    [[nodiscard]] Button* selectedBtn2() const { return m_selectedBtn2; }
    [[nodiscard]] Button* rechargeBtn() const { return m_rechargeBtn; }

private:
    // Tag of the chosen row. It starts at 1, so going on without touching a row passes the first
    // choice.
    qint64 m_btnInteger = 1;
    // These pointers turn null when their widgets are destroyed, and the accessors return null
    // before creatUI() has run.
    QPointer<Label> m_chooseRechargeInfoLabel;
    QPointer<Button> m_rechargeBtn1;
    QPointer<Button> m_rechargeBtn2;
    QPointer<Button> m_selectedBtn1;
    QPointer<Button> m_selectedBtn2;
    QPointer<Button> m_rechargeBtn;
};
