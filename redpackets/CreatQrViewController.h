#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <QPointer>
#include <QVariantMap>

struct Notification;

// A payment code ("d_" + the create reply's data as JSON, type "0") or a receipt code ("c_",
// any other type) for an amount, and the payment notices while it exists: a payment (types 39
// and 40, which only the server sends) opens one success page when it settles the shown code
// (paid to this user, for its amount, its id where the notice names one, and for a payment code
// by the requester this screen paid); a payment request (type 41, from any peer) opens the payment screen only while
// this screen shows a payment code and only for that code's amount. Nothing opens over another
// screen.
class CreatQrViewController final : public BaseViewController {
    Q_OBJECT
public:
    explicit CreatQrViewController(QObject* parent = nullptr);
    ~CreatQrViewController() override;

    void setType(const QString& type) { m_type = type; }
    void setAmount(const QString& amount) { m_amount = amount; }
    [[nodiscard]] QString type() const { return m_type; }
    [[nodiscard]] QString amount() const { return m_amount; }

    void viewDidLoad() override;
    void getPayQr();
    void getReceiveQr();
    void receiveMoney(const Notification& notification);
    void payMoney(const Notification& notification);
    // Pushes the balance payment screen with the notification's userInfo as its record;
    // registered for no notification.
    void receivePayOrReceiveMoneyNoti(const Notification& notification);
    // Whether a type 39 or 40 notice settles the shown code.
    [[nodiscard]] bool settles(const QVariantMap& notice) const;

    [[nodiscard]] Label* noticeView() const { return m_noticeView; }
    [[nodiscard]] ImageView* qrImageView() const { return m_qrImageView; }
    // The text the shown code carries; empty while there is none.
    [[nodiscard]] QString payload() const { return m_payload; }
    [[nodiscard]] bool isPaymentCode() const { return m_type == QLatin1String("0"); }

private:
    void create(const QString& path, const QString& prefix);
    [[nodiscard]] bool isOnTop() const;

    QString m_type;
    QString m_amount;
    QString m_payload;
    QVariantMap m_codeData;
    QString m_requesterId;
    QPointer<Label> m_noticeView;
    QPointer<ImageView> m_qrImageView;
};
