#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "redpackets/PaymentPanel.h"

#include <QVariantMap>

struct Notification;

// A payment request (a type-41 message: "content" the amount, "fromId" the requester, "destId"
// this user), shown on the payment panel with the requester as the friend store or the server
// knows him and the amount as it comes. Titled "付款" it pays after the pay password (sent as
// its MD5 only), once per press; any other title is the collecting form, whose "确定" only
// marks the screen as waiting. Every payment notice opens "收款成功" unless it names another
// payment. A request from no other user, or to another user than this one, gets no working
// "确定".
class TranslateMoneyViewController final : public BaseViewController {
    Q_OBJECT
public:
    explicit TranslateMoneyViewController(QObject* parent = nullptr);
    ~TranslateMoneyViewController() override;

    void setTranslateTitle(const QString& title) { m_translateTitle = title; }
    [[nodiscard]] QString translateTitle() const { return m_translateTitle; }
    void setUserInfo(const QVariantMap& info) { m_userInfo = info; }
    [[nodiscard]] const QVariantMap& userInfo() const { return m_userInfo; }
    // A numeric requester other than this user, and this user as "destId".
    [[nodiscard]] static bool isValidRequest(const QVariantMap& request);

    void viewDidLoad() override;
    void creatUI() override;
    void conmmitPay();
    void pay(const QString& digits);
    void setPayPassword();
    void moneyTransferNoti(const Notification& notification);

    [[nodiscard]] Label* nameLabel() const { return m_panel.nameLabel; }
    [[nodiscard]] Label* amountLabel() const { return m_panel.amountLabel; }
    [[nodiscard]] Label* actionLabel() const { return m_panel.actionLabel; }
    [[nodiscard]] Button* confirmButton() const { return m_panel.conmmitBtn; }
    [[nodiscard]] bool isPaying() const { return m_paying; }

private:
    [[nodiscard]] bool paysForm() const { return m_translateTitle == QStringLiteral("付款"); }

    QString m_translateTitle;
    QVariantMap m_userInfo;
    bool m_valid = false;
    bool m_paying = false;
    PaymentPanel::Parts m_panel;
};
