#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include "app/BaseViewController.h"

#include <QPointer>


// The least form of the amount screen of a payment code (type "0": "付款", "付款金额") or a
// receipt code (any other type: "收款", "收款金额"): an empty amount shows "金额不能为空".
class BRSetMoneyViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit BRSetMoneyViewController(QObject* parent = nullptr);

    void creatUI() override;
    void tapSureButton(Button* sender);

    [[nodiscard]] QString type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    [[nodiscard]] TextField* moneyTF() const { return m_moneyTF; }
    [[nodiscard]] Label* captionLabel() const { return m_captionLabel; }
    [[nodiscard]] Button* sureButton() const { return m_sureButton; }

private:
    QString m_type;
    QPointer<TextField> m_moneyTF;
    QPointer<Label> m_captionLabel;
    QPointer<Button> m_sureButton;
};
