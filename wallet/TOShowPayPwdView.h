#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include "platform/ui/kernel/View.h"

#include <QPointer>
#include <functional>


// A full-screen pay-password prompt: a card with a title, one secure number-pad field, "取消"
// and "确定". "确定" hands the typed text to the block and removes the prompt; an empty field
// shows "请输入支付密码" and keeps it. No screen shows it at present.
class TOShowPayPwdView final : public View {
public:
    using Block = std::function<void(const QString& text)>;

    explicit TOShowPayPwdView(QWidget* parent = nullptr);

    void showPayPwdViewBlock(Block block) { m_block = std::move(block); }
    void setTitleText(const QString& title, const QString& placeHolder);
    void show();
    void showInView(QWidget* view);
    void tapCancleBtn(Button* sender);
    void tapSureBtn(Button* sender);

    [[nodiscard]] View* payPwdInfoView() const { return m_payPwdInfoView; }
    [[nodiscard]] Label* payPwdInfoLabel() const { return m_payPwdInfoLabel; }
    [[nodiscard]] TextField* payPwdTF() const { return m_payPwdTF; }
    [[nodiscard]] Button* cancleBtn() const { return m_cancleBtn; }
    [[nodiscard]] Button* sureBtn() const { return m_sureBtn; }

private:
    void dismiss();

    QPointer<View> m_payPwdInfoView;
    QPointer<Label> m_payPwdInfoLabel;
    QPointer<TextField> m_payPwdTF;
    QPointer<Button> m_cancleBtn;
    QPointer<Button> m_sureBtn;
    Block m_block;
};
