/*
 * Declares a form screen that builds its views in creatUI and keeps guarded pointers to them,
 * through which its handlers and getters reach the fields and the button.
 */
#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include "app/BaseViewController.h"

#include <QPointer>


// "添加银行卡": card holder and card number, then the pay-password sheet. Nothing is validated
// beyond non-empty, stored or sent.
class TOBalanceAddCashCardViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOBalanceAddCashCardViewController(QObject* parent = nullptr);

    void creatUI() override;
    void textFieldTextShouldChanged(TextField* field);
    void nextStepBtnClicked(Button* sender);

    [[nodiscard]] Label* addCashCardShowTextLabel() const { return m_addCashCardShowTextLabel; }
    [[nodiscard]] TextField* cardHolderTF() const { return m_cardHolderTF; }
    [[nodiscard]] TextField* cardNumberTF() const { return m_cardNumberTF; }
    [[nodiscard]] Button* nextStepBtn() const { return m_nextStepBtn; }

private:
    // The widget tree owns these views. The pointers are null until creatUI has run and become
    // null again when the views are destroyed, so callers of the getters must allow for null.
    QPointer<Label> m_addCashCardShowTextLabel;
    QPointer<Label> m_keepCashCardLabel;
    QPointer<Label> m_cashCardNumberLabel;
    QPointer<TextField> m_cardHolderTF;
    QPointer<TextField> m_cardNumberTF;
    QPointer<Button> m_nextStepBtn;
};
