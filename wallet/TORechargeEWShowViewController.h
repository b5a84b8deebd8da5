#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"

#include "app/BaseViewController.h"

#include <QPointer>


// The QR image of a partner order: recorded with the partner on load, saved to the photo
// album on the button.
class TORechargeEWShowViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TORechargeEWShowViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void creatUI() override;
    void pressBtn();

    void setImgUrl(const QString& imgUrl) { m_imgUrl = imgUrl; }
    void setOutTradeNo(const QString& outTradeNo) { m_outTradeNo = outTradeNo; }
    void setMoney(const QString& money) { m_money = money; }
    [[nodiscard]] ImageView* imgView() const { return m_imgView; }
    [[nodiscard]] Button* button() const { return m_button; }

private:
    QString m_imgUrl;
    QString m_outTradeNo;
    QString m_money;
    QPointer<ImageView> m_imgView;
    QPointer<Button> m_button;
};
