#include "redpackets/TranslateMoneyViewController.h"

#include "app/StringExtension.h"
#include "app/StringMd5.h"
#include "app/TOShowLoding.h"
#include "net/TONetRequest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "redpackets/ReceivePayViewController.h"
#include "wallet/TONewWalletCheckIdentityViewController.h"
#include "wallet/ZPTradeView.h"

TranslateMoneyViewController::TranslateMoneyViewController(QObject* parent) : BaseViewController(parent) {}

TranslateMoneyViewController::~TranslateMoneyViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

bool TranslateMoneyViewController::isValidRequest(const QVariantMap& request)
{
    const QString me = StringExtension::acquireUserId();
    const QString from = PaymentPanel::text(request.value(QStringLiteral("fromId")));
    return PaymentPanel::isUserId(from) && from != me && PaymentPanel::text(request.value(QStringLiteral("destId"))) == me;
}

void TranslateMoneyViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), QColor(242, 242, 242));
    setTitle(m_translateTitle);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"),
                                                    [this](const Notification& n) { moneyTransferNoti(n); });
}

void TranslateMoneyViewController::creatUI()
{
    m_valid = isValidRequest(m_userInfo);
    // The amount is shown and paid as it comes; the server decides.
    const QString amount = PaymentPanel::text(m_userInfo.value(QStringLiteral("content")));
    m_panel = PaymentPanel::build(view(), paysForm() ? QStringLiteral("付款") : QStringLiteral("收款"), amount);
    m_panel.conmmitBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { conmmitPay(); }, this);
    if (!m_valid) {
        m_panel.conmmitBtn->setEnabled(false);
        return;
    }
    // The requester's name and avatar come from the friend store or the server, not from the message.
    QPointer<TranslateMoneyViewController> self(this);
    PaymentPanel::lookUpUser(PaymentPanel::text(m_userInfo.value(QStringLiteral("fromId"))), this,
                             [self](const QString& name, const QString& head) {
                                 if (!self)
                                     return;
                                 PaymentPanel::setName(self->m_panel, name);
                                 PaymentPanel::setAvatar(self->m_panel, head);
                             });
}

void TranslateMoneyViewController::conmmitPay()
{
    if (m_paying || !m_valid)
        return;
    if (!paysForm()) {
        PaymentPanel::markWaiting(m_panel, QStringLiteral("等待对方付款"));
        return;
    }
    PaymentPanel::askForPayPassword(this, [this] { setPayPassword(); },
                                    [this](const QString& digits) { pay(digits); });
}

void TranslateMoneyViewController::pay(const QString& digits)
{
    if (m_paying || !m_valid || !paysForm())
        return;
    m_paying = true;
    m_panel.conmmitBtn->setEnabled(false);
    QPointer<TranslateMoneyViewController> self(this);
    const auto settle = [self] {
        if (!self)
            return false;
        self->m_paying = false;
        self->m_panel.conmmitBtn->setEnabled(true);
        return true;
    };
    PaymentPanel::postPayment(
        this,
        {{QStringLiteral("amount"), PaymentPanel::text(m_userInfo.value(QStringLiteral("content")))},
         {QStringLiteral("destId"), PaymentPanel::text(m_userInfo.value(QStringLiteral("fromId")))},
         {QStringLiteral("payPwd"), StringMd5::md5(digits)},
         {QStringLiteral("userId"), PaymentPanel::text(m_userInfo.value(QStringLiteral("destId")))}},
        settle);
}

void TranslateMoneyViewController::setPayPassword()
{
    if (navigationController())
        navigationController()->pushViewController(new TONewWalletCheckIdentityViewController, true);
}

void TranslateMoneyViewController::moneyTransferNoti(const Notification& notification)
{
    // Every payment notice counts, in either form, unless it names another payment.
    const QVariantMap notice = notification.object.toMap();
    if (!PaymentPanel::noticeSettles(notice, {PaymentPanel::text(m_userInfo.value(QStringLiteral("fromId")))},
                                     PaymentPanel::text(m_userInfo.value(QStringLiteral("content")))))
        return;
    auto* page = new ReceivePayViewController;
    page->setNoticeStr(QStringLiteral("收款成功"));
    page->setUserInfo(notice);
    if (navigationController())
        navigationController()->pushViewController(page, true);
}
