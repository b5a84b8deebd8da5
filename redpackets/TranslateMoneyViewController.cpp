#include "redpackets/TranslateMoneyViewController.h"

#include "app/StringExtension.h"
#include "app/StringMd5.h"
#include "app/TOShowLoding.h"
#include "net/TOAccountModel.h"
#include "net/TOBusinessManager.h"
#include "net/TONetRequest.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "redpackets/ReceivePayViewController.h"
#include "wallet/ZPTradeView.h"

TranslateMoneyViewController::TranslateMoneyViewController(QObject* parent) : BaseViewController(parent) {}

void TranslateMoneyViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_translateTitle);
    QWidget* root = view();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    const double width = Geometry::bounds(root).width();
    m_avatar = new ImageView(Images::named(QStringLiteral("my_placeholder_image")), root);
    Geometry::setFrame(m_avatar, QRectF((width - 60) / 2, 30, 60, 60));
    m_avatar->setCircular(true);
    m_nameLabel = new Label(root);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_nameLabel, QRectF(0, 98, width, 22));
    m_amountLabel = new Label(QStringLiteral("¥") + Values::string(m_userInfo.value(QStringLiteral("content"))), root);
    m_amountLabel->setObjectName(QStringLiteral("amountLabel"));
    m_amountLabel->setFont(Fonts::boldSystemFont(32));
    m_amountLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_amountLabel, QRectF(0, 130, width, 46));
    m_confirmButton = new Button(ButtonType::Custom, root);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setTitle(QStringLiteral("确定"));
    m_confirmButton->setTitleColor(Qt::white);
    m_confirmButton->setCornerRadius(4);
    Geometry::setBackgroundColor(m_confirmButton, QColor(9, 187, 7));
    Geometry::setFrame(m_confirmButton, QRectF(15, 200, width - 30, 46));
    m_confirmButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { conmmitPay(); }, this);
    // The requester's name and avatar come from the server, not from the message.
    QPointer<TranslateMoneyViewController> self(this);
    TOBusinessManager::POST(
        QStringLiteral("/chat/getUserById"),
        {{QStringLiteral("destId"), Values::string(m_userInfo.value(QStringLiteral("fromId")))},
         {QStringLiteral("userId"), StringExtension::acquireUserId()}},
        {},
        [self](HttpOperation&, const QVariant& reply) {
            if (!self || TOBusinessManager::replyCode(reply) != 1)
                return;
            const QVariantMap user = reply.toMap().value(QStringLiteral("data")).toMap();
            const QString name = Values::string(user.value(QStringLiteral("name")));
            self->m_nameLabel->setText(name.isEmpty() ? Values::string(user.value(QStringLiteral("nickName"))) : name);
            const QString head = Values::string(user.value(QStringLiteral("headUrl")));
            if (!head.isEmpty())
                self->m_avatar->setImageWithURL(QUrl(head), Images::named(QStringLiteral("my_placeholder_image")));
        },
        [](HttpOperation&, const HttpError&) {});
}

void TranslateMoneyViewController::conmmitPay()
{
    if (m_paying)
        return;
    const TOAccountModel me = TOAccountModel::myself();
    if (!me.payInfo.isNull() && me.payInfo.isEmpty()) {
        showText(QStringLiteral("请先设置支付密码"));
        return;
    }
    auto* sheet = new ZPTradeView(Geometry::frame(view()));
    QPointer<TranslateMoneyViewController> self(this);
    sheet->setFinish([self](const QString& digits) {
        if (self)
            self->pay(digits);
    });
    sheet->show();
}

void TranslateMoneyViewController::pay(const QString& digits)
{
    if (m_paying)
        return;
    m_paying = true;
    QPointer<TranslateMoneyViewController> self(this);
    TONetRequest::sharedInstance().requestDataWithApiStr(
        QStringLiteral("/transfer/postPayment"), TONetRequest::POSTMethod,
        {{QStringLiteral("amount"), Values::string(m_userInfo.value(QStringLiteral("content")))},
         {QStringLiteral("destId"), Values::string(m_userInfo.value(QStringLiteral("fromId")))},
         {QStringLiteral("payPwd"), StringMd5::md5(digits)},
         {QStringLiteral("userId"), StringExtension::acquireUserId()}},
        [self](HttpOperation&, const QVariant& reply) {
            if (!self)
                return;
            self->m_paying = false;
            if (Values::integer(reply.toMap().value(QStringLiteral("code"))) != 1) {
                TOShowLoding::sharedInstance().showText(
                    Values::string(reply.toMap().value(QStringLiteral("data")).toMap().value(QStringLiteral("info"))));
                return;
            }
            auto* page = new ReceivePayViewController;
            page->setNoticeStr(QStringLiteral("付款成功"));
            if (self->navigationController())
                self->navigationController()->pushViewController(page, true);
        },
        [self](HttpOperation&, const HttpError&) {
            if (!self)
                return;
            self->m_paying = false;
            TOShowLoding::sharedInstance().showText(QStringLiteral("网络异常"));
        });
}
