#pragma once

#include "platform/ui/kernel/View.h"

#include <QPointer>

class Button;
class Label;

// The two-button confirm panel over the whole screen: callers add their action to sureBtn();
// either button removes the panel.
class TOShowBalanceNotEnoughView final : public View {
public:
    TOShowBalanceNotEnoughView();

    void setTitleText(const QString& title, const QString& messageInfo, const QString& cancleBtnTitle,
                      const QString& sureBtnTitle);
    [[nodiscard]] Button* sureBtn() const { return m_sureBtn; }
    [[nodiscard]] Button* cancleBtn() const { return m_cancleBtn; }
    [[nodiscard]] Label* InfoLabel() const { return m_infoLabel; }
    [[nodiscard]] Label* MessageInfoLabel() const { return m_messageInfoLabel; }
    [[nodiscard]] QWidget* NotEnoughView() const { return m_notEnoughView; }

    void show();
    void showInView(QWidget* view);
    void tapCancleBtn(Button* button);
    void tapSureBtn(Button* button);

private:
    void awakeFromNib();

    Label* m_infoLabel = nullptr;
    Label* m_messageInfoLabel = nullptr;
    Button* m_cancleBtn = nullptr;
    QWidget* m_notEnoughView = nullptr;
    QPointer<Button> m_sureBtn;
};
