#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <QPointer>
#include <QVariantMap>

// A payment request (a type-41 message: "content" the amount, "fromId" the requester): the
// requester as the server knows him, the amount, and the payment after the pay password (sent
// as its MD5 only).
class TranslateMoneyViewController final : public BaseViewController {
    Q_OBJECT
public:
    explicit TranslateMoneyViewController(QObject* parent = nullptr);

    void setTranslateTitle(const QString& title) { m_translateTitle = title; }
    void setUserInfo(const QVariantMap& info) { m_userInfo = info; }
    [[nodiscard]] const QVariantMap& userInfo() const { return m_userInfo; }

    void viewDidLoad() override;
    void conmmitPay();
    void pay(const QString& digits);

    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* amountLabel() const { return m_amountLabel; }
    [[nodiscard]] Button* confirmButton() const { return m_confirmButton; }

private:
    QString m_translateTitle;
    QVariantMap m_userInfo;
    bool m_paying = false;
    QPointer<ImageView> m_avatar;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_amountLabel;
    QPointer<Button> m_confirmButton;
};
