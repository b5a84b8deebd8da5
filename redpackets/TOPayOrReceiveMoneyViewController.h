#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/text/Label.h"
#include "redpackets/PaymentPanel.h"

#include <QPointer>
#include <QVariantMap>

struct Notification;

// A second screen for paying a payment request, with the change balance under the panel. Its
// record: "message" (the request's message dictionary: "fromId" the requester, "destId" this
// user, "content" the amount) and "type" (2: the action word "付款"). The panel is built at load
// from a record set before, and again for each "NOTIFICATION_ACQUIRE_MESSAGE" carrying a
// complete record. "确定" asks for the pay password and pays once per press (the password only
// as its MD5); "FINISH_PAY_NOTI" with the amount follows a payment the server accepted.
class TOPayOrReceiveMoneyViewController final : public BaseViewController {
    Q_OBJECT
public:
    explicit TOPayOrReceiveMoneyViewController(QObject* parent = nullptr);
    ~TOPayOrReceiveMoneyViewController() override;

    void setUserInfo(const QVariantMap& info) { m_userInfo = info; }
    [[nodiscard]] const QVariantMap& userInfo() const { return m_userInfo; }
    // A record with "message" and "type" whose message is a valid request to this user.
    [[nodiscard]] static bool isCompleteRecord(const QVariantMap& record);

    void viewDidLoad() override;
    void acquireNewMessage(const Notification& notification);
    void creatPayView();
    void conmmitPay();
    void pay(const QString& digits);
    void setPayPassword();

    [[nodiscard]] const PaymentPanel::Parts& panel() const { return m_panel; }
    [[nodiscard]] Label* money() const { return m_money; }
    [[nodiscard]] bool isPaying() const { return m_paying; }

private:
    [[nodiscard]] QVariantMap message() const { return m_userInfo.value(QStringLiteral("message")).toMap(); }

    QVariantMap m_userInfo;
    bool m_paying = false;
    PaymentPanel::Parts m_panel;
    QPointer<Label> m_money;
};
