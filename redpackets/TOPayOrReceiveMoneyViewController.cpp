#include "redpackets/TOPayOrReceiveMoneyViewController.h"

#include "app/StringExtension.h"
#include "app/StringMd5.h"
#include "app/TOShowLoding.h"
#include "net/TONetRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "redpackets/ReceivePayViewController.h"
#include "redpackets/TranslateMoneyViewController.h"
#include "wallet/TONewWalletCheckIdentityViewController.h"
#include "wallet/ZPTradeView.h"

TOPayOrReceiveMoneyViewController::TOPayOrReceiveMoneyViewController(QObject* parent) : BaseViewController(parent) {}

TOPayOrReceiveMoneyViewController::~TOPayOrReceiveMoneyViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

bool TOPayOrReceiveMoneyViewController::isCompleteRecord(const QVariantMap& record)
{
    return record.contains(QStringLiteral("message")) && record.contains(QStringLiteral("type"))
           && TranslateMoneyViewController::isValidRequest(record.value(QStringLiteral("message")).toMap());
}

void TOPayOrReceiveMoneyViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), QColor(242, 242, 242));
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("NOTIFICATION_ACQUIRE_MESSAGE"),
                                                    [this](const Notification& n) { acquireNewMessage(n); });
    if (isCompleteRecord(m_userInfo))
        creatPayView();
}

void TOPayOrReceiveMoneyViewController::acquireNewMessage(const Notification& notification)
{
    // Stored chat messages carry no record: only a complete one rebuilds the panel.
    if (!isCompleteRecord(notification.userInfo))
        return;
    m_userInfo = notification.userInfo;
    creatPayView();
}

void TOPayOrReceiveMoneyViewController::creatPayView()
{
    const QVariantMap request = message();
    const bool pays = Values::integer(m_userInfo.value(QStringLiteral("type"))) == 2;
    if (m_panel.payView)
        m_panel.payView->deleteLater();
    m_panel = PaymentPanel::build(view(), pays ? QStringLiteral("付款") : QString(),
                                  PaymentPanel::text(request.value(QStringLiteral("content"))));
    m_panel.conmmitBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { conmmitPay(); }, this);
    QWidget* panel = m_panel.payView;
    const QRectF bounds = Geometry::bounds(panel);
    auto* caption = new Label(QStringLiteral("余额:"), panel);
    caption->setFont(Fonts::systemFont(12));
    caption->setTextColor(QColor(170, 170, 170));
    const QSizeF captionSize = caption->intrinsicContentSize();
    Geometry::setFrame(caption, QRectF(bounds.width() - 100 - captionSize.width(), bounds.height() - 10 - 16, captionSize.width(), 16));
    m_money = new Label(QStringLiteral("0.0"), panel);
    m_money->setObjectName(QStringLiteral("money"));
    m_money->setFont(Fonts::systemFont(12));
    m_money->setTextColor(QColor(170, 170, 170));
    Geometry::setFrame(m_money, QRectF(bounds.width() - 95, bounds.height() - 26, 90, 16));
    Geometry::setFrame(m_panel.conmmitBtn, QRectF(20, 120, bounds.width() - 40, 30));

    QPointer<TOPayOrReceiveMoneyViewController> self(this);
    PaymentPanel::lookUpUser(PaymentPanel::text(request.value(QStringLiteral("fromId"))), this,
                             [self](const QString& name, const QString& head) {
                                 if (!self)
                                     return;
                                 PaymentPanel::setName(self->m_panel, name);
                                 PaymentPanel::setAvatar(self->m_panel, head);
                             });
    QPointer<Label> money = m_money;
    TONetRequest::sharedInstance().requestDataWithApiStr(
        QStringLiteral("/wallet/getBalance"), TONetRequest::POSTMethod, {{QStringLiteral("userId"), StringExtension::acquireUserId()}},
        [money](HttpOperation&, const QVariant& reply) {
            const QString balance = PaymentPanel::text(reply.toMap().value(QStringLiteral("data")));
            Dispatch::asyncMain([money, balance] {
                if (money && !balance.isEmpty())
                    money->setText(QStringLiteral("%1元").arg(balance));
            });
        },
        [](HttpOperation&, const HttpError&) {});
}

void TOPayOrReceiveMoneyViewController::conmmitPay()
{
    if (m_paying || !isCompleteRecord(m_userInfo))
        return;
    PaymentPanel::askForPayPassword(this, [this] { setPayPassword(); },
                                    [this](const QString& digits) { pay(digits); });
}

void TOPayOrReceiveMoneyViewController::pay(const QString& digits)
{
    if (m_paying || !isCompleteRecord(m_userInfo))
        return;
    m_paying = true;
    m_panel.conmmitBtn->setEnabled(false);
    const QVariantMap request = message();
    const QString amount = PaymentPanel::text(request.value(QStringLiteral("content")));
    Retained self(this);
    const auto settle = [self] {
        if (!self)
            return false;
        self->m_paying = false;
        if (self->m_panel.conmmitBtn)
            self->m_panel.conmmitBtn->setEnabled(true);
        return true;
    };
    TONetRequest::sharedInstance().requestDataWithApiStr(
        QStringLiteral("/transfer/postPayment"), TONetRequest::POSTMethod,
        {{QStringLiteral("amount"), amount},
         {QStringLiteral("destId"), PaymentPanel::text(request.value(QStringLiteral("fromId")))},
         {QStringLiteral("payPwd"), StringMd5::md5(digits)},
         {QStringLiteral("userId"), PaymentPanel::text(request.value(QStringLiteral("destId")))}},
        [self, settle, amount](HttpOperation&, const QVariant& reply) {
            if (!settle())
                return;
            const std::optional<qint64> code = PaymentPanel::replyCode(reply);
            if (!code) {
                TOShowLoding::sharedInstance().showText(QStringLiteral("网络异常"));
                return;
            }
            if (*code != 1) {
                TOShowLoding::sharedInstance().showText(
                    Values::string(reply.toMap().value(QStringLiteral("data")).toMap().value(QStringLiteral("info"))));
                return;
            }
            NotificationCenter::defaultCenter().post(QStringLiteral("FINISH_PAY_NOTI"), amount);
            PaymentPanel::showPaid(self.get());
        },
        [settle](HttpOperation&, const HttpError&) {
            if (settle())
                TOShowLoding::sharedInstance().showText(QStringLiteral("网络异常"));
        });
}

void TOPayOrReceiveMoneyViewController::setPayPassword()
{
    if (navigationController())
        navigationController()->pushViewController(new TONewWalletCheckIdentityViewController, true);
}
