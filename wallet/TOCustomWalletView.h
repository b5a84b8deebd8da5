/*
 * Declares the payment header and the interface that receives its taps. Both buttons report
 * through the same method, so the tag number is all the delegate has to tell them apart. Labels
 * and buttons are reachable through accessors, so their text can be changed from outside.
 */
#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

#include "platform/ui/kernel/View.h"

#include <QPointer>


class TOCustomWalletViewDelegate {
public:
    virtual ~TOCustomWalletViewDelegate() = default;
    // Tag 2: the change entry; tag 3: the bank-card entry.
    virtual void customWalletViewButtonClicked(int tag) {}
};

// The wallet home's header of payment methods: a "付款" caption over two entries, change
// (tag 2) and bank cards (tag 3).
class TOCustomWalletView final : public View {
public:
    explicit TOCustomWalletView(QWidget* parent = nullptr);

    // Not owned: the delegate must outlive the view or be reset to null.
    void setDelegate(TOCustomWalletViewDelegate* delegate) { m_delegate = delegate; }
    // Does nothing when the sender is null or no delegate is set.
    void tapViewButton(Button* sender);

    [[nodiscard]] Label* paymentLabel() const { return m_paymentLabel; }
    [[nodiscard]] Label* samllChangeLabel() const { return m_samllChangeLabel; }
    [[nodiscard]] Label* bankCardLabel() const { return m_bankCardLabel; }
    [[nodiscard]] Label* moneyLabel() const { return m_moneyLabel; }
    [[nodiscard]] Button* changeButton() const { return m_changeButton; }
    [[nodiscard]] Button* bankCardButton() const { return m_bankCardButton; }

    void resizeEvent(QResizeEvent* event) override;

private:
    TOCustomWalletViewDelegate* m_delegate = nullptr;
    // These controls belong to their Qt parents, this view or one of its buttons; the QPointers
    // turn null when they are deleted.
    QPointer<Label> m_paymentLabel;
    QPointer<Label> m_samllChangeLabel;
    QPointer<Label> m_bankCardLabel;
    QPointer<Label> m_moneyLabel;
    QPointer<Button> m_changeButton;
    QPointer<Button> m_bankCardButton;
    QPointer<QWidget> m_changeIcon;
    QPointer<QWidget> m_cardIcon;
};
