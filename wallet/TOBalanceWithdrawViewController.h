#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/RichLabel.h"
#include "platform/ui/text/TextField.h"

#include "app/BaseViewController.h"
#include "wallet/TOCashCardPickerView.h"

#include <QPointer>


// "零钱提现": a card from the picker, an amount (or "全部提现"), then the pay-password sheet;
// the server checks the password's MD5 and then takes the withdrawal, the amount as typed.
// Presses are ignored while a withdrawal runs; a user who left the screen before the password
// was verified withdraws nothing.
class TOBalanceWithdrawViewController : public BaseViewController, public TOCashCardPickerViewDelegate {
    Q_OBJECT
public:
    explicit TOBalanceWithdrawViewController(QObject* parent = nullptr);

    void creatUI() override;

    void setBalanceStr(const QString& balanceStr) { m_balanceStr = balanceStr; }
    [[nodiscard]] QString balanceStr() const { return m_balanceStr; }

    void textFieldTextShouldChanged(TextField* field);
    void chooseCashCardBtnClicked(Button* sender);
    void cashCardPickerViewPickData(const std::shared_ptr<TOCashCardModel>& model) override;
    void withdrawButtonClicked(Button* sender);
    void preaPushViewController();
    void setPayPassword();
    // Fills the amount with the whole balance, as a tap on "全部提现" does.
    void tapAllWithdraw();
    [[nodiscard]] static TOCashCardList testData();
    // Whether the text passes the amount check: not empty and reading as a number above 0 (a text
    // that does not start with a number reads as 0).
    [[nodiscard]] static bool isWithdrawAmount(const QString& text);

    [[nodiscard]] TextField* moneyTF() const { return m_moneyTF; }
    [[nodiscard]] Button* withdrawBtn() const { return m_withdrawBtn; }
    [[nodiscard]] Button* bankCardNumBtn() const { return m_bankCardNumBtn; }
    [[nodiscard]] RichLabel* smallChangeLabel() const { return m_smallChangeLabel; }
    [[nodiscard]] TOCashCardPickerView* cashCardPickerView() const { return m_cashCardPickerView; }
    [[nodiscard]] std::shared_ptr<TOCashCardModel> cashCardModel() const { return m_cashCardModel; }
    [[nodiscard]] bool isWithdrawing() const { return m_withdrawing; }

private:
    void finishWithPassword(const QString& digits);

    QString m_balanceStr;
    QPointer<Label> m_bankCardShowLabel;
    QPointer<Button> m_bankCardNumBtn;
    QPointer<Label> m_withdrawMoneyLabel;
    QPointer<TextField> m_moneyTF;
    QPointer<RichLabel> m_smallChangeLabel;
    QPointer<Label> m_twoHoursLabel;
    QPointer<Button> m_withdrawBtn;
    QPointer<TOCashCardPickerView> m_cashCardPickerView;
    std::shared_ptr<TOCashCardModel> m_cashCardModel;
    bool m_withdrawing = false;
};
