/*
 * Declares the footer and the interface through which it reports a tap, so the footer needs to
 * know nothing about the screen that holds it.
 */
#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

#include "platform/ui/kernel/View.h"

#include <QPointer>


// Receives the footer's tap. The method has an empty body, so an implementer may leave it out.
class TOWalletCashCardListViewFooterViewDelegate {
public:
    virtual ~TOWalletCashCardListViewFooterViewDelegate() = default;
    virtual void cashCardAddBtnClicked() {}
};

// The card list's footer: "添加银行卡" as one button.
class TOWalletCashCardListViewFooterView final : public View {
public:
    explicit TOWalletCashCardListViewFooterView(QWidget* parent = nullptr);

    void setDelegate(TOWalletCashCardListViewFooterViewDelegate* delegate) { m_delegate = delegate; }
    void addBankCardBtnClicked(Button* sender);

    [[nodiscard]] Label* addCashCardLabel() const { return m_addCashCardLabel; }
    [[nodiscard]] Button* addButton() const { return m_addButton; }

    void resizeEvent(QResizeEvent* event) override;

private:
    void awakeFromNib();

    // Not owned. The delegate must outlive the footer or be replaced with null through
    // setDelegate() first.
    TOWalletCashCardListViewFooterViewDelegate* m_delegate = nullptr;
    QPointer<Label> m_addCashCardLabel;
    QPointer<Button> m_addButton;
};
