#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include "app/BaseViewController.h"
#include "wallet/TOCashCardPickerView.h"

#include <QPointer>


// "零钱充值" by debit card: a sample card from the picker, an amount and the pay-password
// sheet; it sends nothing, and leads to adding a card when the new-card entry was picked.
class TOBalanceRechargeViewController : public BaseViewController, public TOCashCardPickerViewDelegate {
    Q_OBJECT
public:
    explicit TOBalanceRechargeViewController(QObject* parent = nullptr);

    void creatUI() override;
    void textFieldShouldChanged(TextField* field);
    void chooseCashCardBtnClicked(Button* sender);
    void cashCardPickerViewPickData(const std::shared_ptr<TOCashCardModel>& model) override;
    void nextStepButtonClicked(Button* sender);
    [[nodiscard]] static TOCashCardList testData();

    [[nodiscard]] TextField* rechargeTF() const { return m_rechargeTF; }
    [[nodiscard]] Button* nextStepBtn() const { return m_nextStepBtn; }
    [[nodiscard]] Button* chooseCardButton() const { return m_chooseCardButton; }
    [[nodiscard]] TOCashCardPickerView* cashCardPickerView() const { return m_cashCardPickerView; }
    [[nodiscard]] std::shared_ptr<TOCashCardModel> cashCardModel() const { return m_cashCardModel; }

private:
    QPointer<Label> m_cashCardLabel;
    QPointer<Label> m_bankCardLabel;
    QPointer<Label> m_amountLabel;
    QPointer<Label> m_showTextLabel;
    QPointer<TextField> m_rechargeTF;
    QPointer<Button> m_nextStepBtn;
    QPointer<Button> m_chooseCardButton;
    QPointer<TOCashCardPickerView> m_cashCardPickerView;
    std::shared_ptr<TOCashCardModel> m_cashCardModel;
};
