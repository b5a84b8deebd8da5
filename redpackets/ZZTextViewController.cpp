#include "redpackets/ZZTextViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/StringMd5.h"
#include "app/TOShowLoding.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOAccountModel.h"
#include "net/TONetRequest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Pasteboard.h"
#include "redpackets/ReceivePayViewController.h"
#include "translation/TKLanguageModel.h"
#include "wallet/TONewWalletCheckIdentityViewController.h"
#include "wallet/ZPTradeView.h"

#include <QDateTime>

#include <algorithm>

namespace {

// The plain text starts this far below the view's top.
constexpr double kTextTop = 64;

}  // namespace

ZZTextViewController::ZZTextViewController(QObject* parent) : ViewController(parent) {}

ZZTextViewController::~ZZTextViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ZZTextViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("RECEIVE_OR_PAY_SUC_NOTI"),
                                                    [this](const Notification& n) { receivePay(n); });
    Geometry::setBackgroundColor(view(), QColor(242, 242, 242));
    auto* copy = new Button;
    copy->setObjectName(QStringLiteral("copyScanText"));
    copy->setTitle(QStringLiteral("一键复制"));
    Geometry::setFrame(copy, QRectF(0, 0, 80, 30));
    copy->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { copyAllData(); }, this);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(copy));

    // The scanned text is outside input: act only on a well-formed code.
    const PaymentCode::Reading code = PaymentCode::read(m_contentStr, StringExtension::acquireUserId());
    const QString prefix = code.prefix;
    m_jsonDic = code.json;
    m_valid = code.valid;
    if (!m_valid) {
        setupUI();
        return;
    }
    setTitle(prefix == QLatin1String("d_") ? QStringLiteral("收款") : QStringLiteral("付款"));
    addPayView();
}

bool ZZTextViewController::collects() const
{
    return PaymentCode::collects(m_jsonDic);
}

QString ZZTextViewController::otherUserId() const
{
    return PaymentCode::otherUserId(m_jsonDic);
}

void ZZTextViewController::addPayView()
{
    const QString amount = PaymentPanel::text(m_jsonDic.value(QStringLiteral("amount")));
    m_panel = PaymentPanel::build(view(), collects() ? QStringLiteral("收款") : QStringLiteral("付款"), QStringLiteral("¥%1").arg(amount));
    m_panel.conmmitBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { conmmitPay(); }, this);
    QPointer<ZZTextViewController> self(this);
    PaymentPanel::lookUpUser(otherUserId(), this, [self](const QString& name, const QString& head) {
        if (!self)
            return;
        PaymentPanel::setName(self->m_panel, name);
        PaymentPanel::setAvatar(self->m_panel, head);
    });
}

void ZZTextViewController::setupUI()
{
    setTitle(QStringLiteral("扫描结果"));
    setAutomaticallyAdjustsScrollViewInsets(false);
    Geometry::setBackgroundColor(view(), Qt::white);
    m_textView = new TextView(textFrame(), view());
    m_textView->setObjectName(QStringLiteral("scanText"));
    m_textView->setEditable(false);
    m_textView->setFont(Fonts::systemFont(20));
    m_textView->setTextColor(Qt::black);
    m_textView->setText(m_contentStr);
}

QRectF ZZTextViewController::textFrame()
{
    const QRectF bounds = Geometry::bounds(view());
    return QRectF(0, kTextTop, bounds.width(), std::max(0.0, bounds.height() - kTextTop));
}

void ZZTextViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    if (m_textView)
        Geometry::setFrame(m_textView, textFrame());
}

void ZZTextViewController::conmmitPay()
{
    if (!m_valid || m_requestSent || m_paying)
        return;
    if (collects()) {
        // The payment request: the payer confirms it on his own phone.
        const TOAccountModel me = TOAccountModel::myself();
        auto message = std::make_shared<TOMessageModel>();
        message->fromId = StringExtension::acquireUserId();
        message->destId = otherUserId();
        message->fromType = QStringLiteral("1");
        message->sendTime = QString::number(QDateTime::currentMSecsSinceEpoch());
        message->messageType = QStringLiteral("41");
        message->content = PaymentPanel::text(m_jsonDic.value(QStringLiteral("amount")));
        message->msgId = createUUID();
        message->fromName = me.name;
        message->imageIconUrl = me.headUrl;
        message->language_type = TKLanguageModel::queryLanguagesWithAppleCode(
            UserDefaults::standard().stringForKey(QStringLiteral("appLanguage"))).language_id;
        message->version = QStringLiteral("-1");
        message->status = QStringLiteral("0");
        message->sessionId = QStringLiteral("100000") + message->destId;
        TOChatMessageManager manager;
        manager.sendMessageWithMessage(message, [](const std::shared_ptr<TOMessageModel>&) {});
        m_requestSent = true;
        PaymentPanel::markWaiting(m_panel, QStringLiteral("等待对方确认付款"));
        return;
    }
    PaymentPanel::askForPayPassword(this, [this] { setPayPassword(); },
                                    [this](const QString& digits) { pay(digits); });
}

void ZZTextViewController::pay(const QString& digits)
{
    if (m_paying || !m_valid || collects())
        return;
    m_paying = true;
    m_panel.conmmitBtn->setEnabled(false);
    QPointer<ZZTextViewController> self(this);
    const QVariantMap form{{QStringLiteral("amount"), PaymentPanel::text(m_jsonDic.value(QStringLiteral("amount")))},
                           {QStringLiteral("destId"), otherUserId()},
                           {QStringLiteral("payPwd"), StringMd5::md5(digits)},
                           {QStringLiteral("userId"), StringExtension::acquireUserId()}};
    const auto settle = [self] {
        if (!self)
            return false;
        self->m_paying = false;
        self->m_panel.conmmitBtn->setEnabled(true);
        return true;
    };
    PaymentPanel::postPayment(this, form, settle);
}

void ZZTextViewController::copyAllData()
{
    Pasteboard::general().setString(m_contentStr);
    auto* hud = new ProgressHUD(view());
    hud->setMode(ProgressHUD::Mode::Success);
    hud->setLabelText(QStringLiteral("复制成功"));
    hud->setRemoveFromSuperviewOnHide(true);
    hud->show(true);
    hud->hide(true, 1500);
    ProgressHUD::setDefaultMask(ProgressHUD::Mask::Gradient);
}

void ZZTextViewController::receivePay(const Notification& notification)
{
    // Every notice counts, also before "确定", unless it names another payment.
    const QVariantMap notice = notification.object.toMap();
    if (!m_valid
        || !PaymentPanel::noticeSettles(notice, {otherUserId()}, PaymentPanel::text(m_jsonDic.value(QStringLiteral("amount"))),
                                        PaymentPanel::text(m_jsonDic.value(QStringLiteral("id")))))
        return;
    auto* page = new ReceivePayViewController;
    page->setNoticeStr(QStringLiteral("%1成功").arg(title()));
    page->setUserInfo(notice);
    if (navigationController())
        navigationController()->pushViewController(page, true);
}

void ZZTextViewController::setPayPassword()
{
    if (navigationController())
        navigationController()->pushViewController(new TONewWalletCheckIdentityViewController, true);
}

QString ZZTextViewController::createUUID()
{
    return StringExtension::createUUID();
}
