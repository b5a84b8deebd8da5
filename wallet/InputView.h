#pragma once

#include "platform/ui/text/Label.h"

#include "platform/ui/kernel/View.h"
#include "wallet/PasswordView.h"

#include <QPointer>


// A tip line above one six-box entry, with a simple handle on it: tip, change block, clear,
// focus.
class InputView final : public View {
public:
    explicit InputView(QWidget* parent = nullptr);

    [[nodiscard]] PasswordView* passwordView();
    [[nodiscard]] Label* tipLabel();
    [[nodiscard]] QString tip() const { return m_tip; }
    void setTip(const QString& tip);
    void setTextChangeBlock(PasswordView::TextChanged block);
    void clear();
    bool becomeFirstResponder();
    [[nodiscard]] bool canBecomeFirstResponder() const override { return true; }

protected:
    void layoutSubviews() override;

private:
    QPointer<PasswordView> m_passwordView;
    QPointer<Label> m_tipLabel;
    QString m_tip;
};
