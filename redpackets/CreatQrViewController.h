#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

struct Notification;

// A payment code ("d_" + the create reply's data as JSON, type "0") or a receipt code ("c_",
// any other type) for an amount, and the payment notices while it exists, each pushed on this
// screen's navigation stack also when another screen lies over it: every payment notice (types
// 39 and 40) opens a success page, unless it names another payment (another user, amount or
// code); a payment request (type 41, from any peer)
// opens the payment screen only while this screen shows a payment code, and only for that
// code's amount.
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
    // The amount the shown code carries, else the one typed.
    [[nodiscard]] QString codeAmount() const;

    QString m_type;
    QString m_amount;
    QString m_payload;
    QVariantMap m_codeData;
    QStringList m_requesterIds;
    QPointer<Label> m_noticeView;
    QPointer<ImageView> m_qrImageView;
};
