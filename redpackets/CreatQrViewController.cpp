#include "redpackets/CreatQrViewController.h"

#include "app/JSON.h"
#include "discover/QRCodeGenerator.h"
#include "net/TOAccountModel.h"
#include "net/TOBusinessManager.h"
#include "net/TONetRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "redpackets/PaymentPanel.h"
#include "redpackets/ReceivePayViewController.h"
#include "redpackets/TOPayOrReceiveMoneyViewController.h"
#include "redpackets/TranslateMoneyViewController.h"


CreatQrViewController::CreatQrViewController(QObject* parent) : BaseViewController(parent) {}

CreatQrViewController::~CreatQrViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void CreatQrViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QWidget* root = view();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    const double width = Geometry::bounds(root).width();
    auto* panel = new QWidget(root);
    Geometry::setBackgroundColor(panel, Qt::white);
    Geometry::setCornerRadius(panel, 6);
    Geometry::setFrame(panel, QRectF(20, 30, width - 40, 400));
    m_noticeView = new Label(panel);
    m_noticeView->setObjectName(QStringLiteral("noticeView"));
    m_noticeView->setFont(Fonts::systemFont(14));
    m_noticeView->setTextColor(QColor(102, 102, 102));
    m_noticeView->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_noticeView, QRectF(0, 20, width - 40, 22));
    auto* amount = new Label(QStringLiteral("¥") + m_amount, panel);
    amount->setObjectName(QStringLiteral("amountLabel"));
    amount->setFont(Fonts::boldSystemFont(26));
    amount->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(amount, QRectF(0, 50, width - 40, 36));
    m_qrImageView = new ImageView(panel);
    m_qrImageView->setObjectName(QStringLiteral("qrImageView"));
    Geometry::setFrame(m_qrImageView, QRectF((width - 40 - 260) / 2, 100, 260, 260));
    if (isPaymentCode()) {
        m_noticeView->setText(QStringLiteral("无需加好友吗,扫二维码向我收钱"));
        setTitle(QStringLiteral("付款码"));
        getPayQr();
    } else {
        m_noticeView->setText(QStringLiteral("无需加好友吗,扫二维码向我付钱"));
        setTitle(QStringLiteral("收款码"));
        getReceiveQr();
    }
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("RECEIVE_FROM_OTHERS_NOTI"), [this](const Notification& n) { receiveMoney(n); });
    center.addObserver(this, QStringLiteral("PAY_TO_OTHERS_NOTI"), [this](const Notification& n) { payMoney(n); });
    center.addObserver(this, QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"), [this](const Notification& n) { receiveMoney(n); });
}

void CreatQrViewController::getPayQr()
{
    create(QStringLiteral("/transfer/createPayment"), QStringLiteral("d_"));
}

void CreatQrViewController::getReceiveQr()
{
    create(QStringLiteral("/transfer/createReceipt"), QStringLiteral("c_"));
}

void CreatQrViewController::create(const QString& path, const QString& prefix)
{
    QPointer<CreatQrViewController> self(this);
    TONetRequest::sharedInstance().requestDataWithApiStr(
        path, TONetRequest::POSTMethod,
        {{QStringLiteral("amount"), m_amount}, {QStringLiteral("userId"), TOAccountModel::myself().uid}},
        [self, prefix](HttpOperation&, const QVariant& reply) {
            Dispatch::asyncMain([self, prefix, reply] {
                if (!self)
                    return;
                const QVariant data = reply.toMap().value(QStringLiteral("data"));
                // A refused create names no code: nothing is drawn.
                if (TOBusinessManager::replyCode(reply) != 1 || !Values::isMap(data))
                    return;
                self->m_codeData = data.toMap();
                self->m_payload = prefix + JSON::stringWithObject(data);
                self->m_qrImageView->setImage(
                    QRCodeGenerator::qrImageForString(self->m_payload, Geometry::frame(self->m_qrImageView).width()));
            });
        },
        [](HttpOperation&, const HttpError&) {});
}

QString CreatQrViewController::codeAmount() const
{
    const QString amount = PaymentPanel::text(m_codeData.value(QStringLiteral("amount")));
    return amount.isEmpty() ? m_amount : amount;
}

bool CreatQrViewController::settles(const QVariantMap& notice) const
{
    // A payment code deals with the requesters it answered; a receipt code with whoever pays it.
    return PaymentPanel::noticeSettles(notice, isPaymentCode() ? m_requesterIds : QStringList(), codeAmount(),
                                       PaymentPanel::text(m_codeData.value(QStringLiteral("id"))));
}

void CreatQrViewController::receiveMoney(const Notification& notification)
{
    // Pushed on this screen's stack also when another screen lies over it.
    if (!navigationController() || !settles(notification.object.toMap()))
        return;
    auto* page = new ReceivePayViewController;
    page->setNoticeStr(QStringLiteral("收款成功"));
    navigationController()->pushViewController(page, true);
}

void CreatQrViewController::payMoney(const Notification& notification)
{
    if (!isPaymentCode() || m_payload.isEmpty() || !navigationController())
        return;
    const QVariantMap request = notification.object.toMap();
    // Only a request for this code's amount, from another user, to this user.
    if (!PaymentPanel::sameAmount(PaymentPanel::text(request.value(QStringLiteral("content"))), codeAmount())
        || !TranslateMoneyViewController::isValidRequest(request))
        return;
    const QString requester = PaymentPanel::text(request.value(QStringLiteral("fromId")));
    if (!m_requesterIds.contains(requester))
        m_requesterIds << requester;
    auto* pay = new TranslateMoneyViewController;
    pay->setTranslateTitle(QStringLiteral("付款"));
    pay->setUserInfo(request);
    navigationController()->pushViewController(pay, true);
}

void CreatQrViewController::receivePayOrReceiveMoneyNoti(const Notification& notification)
{
    if (!navigationController())
        return;
    auto* pay = new TOPayOrReceiveMoneyViewController;
    pay->setUserInfo(notification.userInfo);
    navigationController()->pushViewController(pay, true);
}
