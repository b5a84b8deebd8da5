#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/text/TextView.h"
#include "redpackets/PaymentPanel.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

struct Notification;

// A scanned text that is no card or address. A code whose "qrcodeType" is 2 is collected: "确定"
// sends its payer ("paymentId") a payment request (a type-41 message with the amount) and waits
// for his payment notice. Any other code is paid to its "receiptId" from the change after the
// pay password ("/transfer/postPayment", the password only as its MD5). A code gets the panel
// when it is "c_" or "d_" and a JSON object with a positive amount and another user's id to
// collect from or to pay; the other user's name and avatar come from the friend store or the
// server, never from the code. Every other text is shown as plain text. "一键复制" copies it.
// A payment notice opens "%@成功" of the title unless it names another payment.
class ZZTextViewController : public ViewController {
    Q_OBJECT
public:
    explicit ZZTextViewController(QObject* parent = nullptr);
    ~ZZTextViewController() override;

    void viewDidLoad() override;

    [[nodiscard]] QString contentStr() const { return m_contentStr; }
    void setContentStr(const QString& text) { m_contentStr = text; }
    // The JSON object after the prefix; empty when there is none.
    [[nodiscard]] QVariantMap payload() const { return m_jsonDic; }
    [[nodiscard]] QVariantMap jsonDic() const { return m_jsonDic; }
    // Whether the text is a payment or receipt code this screen acts on.
    [[nodiscard]] bool isPaymentCode() const { return m_valid; }

    void addPayView();
    void setupUI();
    void viewDidLayoutSubviews() override;
    void conmmitPay();
    void pay(const QString& digits);
    void copyAllData();
    void receivePay(const Notification& notification);
    void setPayPassword();
    [[nodiscard]] static QString createUUID();

    [[nodiscard]] const PaymentPanel::Parts& panel() const { return m_panel; }
    [[nodiscard]] Button* conmmitBtn() const { return m_panel.conmmitBtn; }
    [[nodiscard]] TextView* textView() const { return m_textView; }
    [[nodiscard]] bool isPaying() const { return m_paying; }

private:
    [[nodiscard]] QRectF textFrame();
    [[nodiscard]] bool collects() const;
    [[nodiscard]] QString otherUserId() const;

    QString m_contentStr;
    QVariantMap m_jsonDic;
    bool m_valid = false;
    bool m_requestSent = false;
    bool m_paying = false;
    PaymentPanel::Parts m_panel;
    QPointer<TextView> m_textView;
};
