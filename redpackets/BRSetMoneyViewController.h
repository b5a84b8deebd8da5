#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>

// The amount of a payment code (type "0") or a receipt code (any other type); confirming opens
// the code for the amount as typed. Only an empty amount is refused.
class BRSetMoneyViewController final : public BaseViewController, public TextFieldDelegate {
    Q_OBJECT
public:
    explicit BRSetMoneyViewController(QObject* parent = nullptr);

    void setType(const QString& type) { m_type = type; }
    [[nodiscard]] QString type() const { return m_type; }

    void viewDidLoad() override;
    void creatQrView();
    bool textFieldShouldReturn(TextField& field) override;

    [[nodiscard]] TextField* moneyView() const { return m_moneyView; }
    [[nodiscard]] Label* titleView() const { return m_titleView; }

private:
    QString m_type;
    QPointer<Label> m_titleView;
    QPointer<TextField> m_moneyView;
};
