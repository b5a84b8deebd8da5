#include "wallet/TONewWalletRechargeOneViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOShowBalanceNotEnoughView.h"
#include "app/TOWebViewSecondViewController.h"
#include "net/TOAccountModel.h"
#include "net/TOBusinessManager.h"
#include "net/TONetRequest.h"
#include "places/TOAddressDetailCellTableViewCell.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/sdk/PaymentService.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "profile/TOMyManager.h"
#include "wallet/ChangeArt.h"
#include "wallet/PayPasswordState.h"
#include "wallet/TONewWalletCheckIdentityViewController.h"
#include "wallet/TORechargeEWShowViewController.h"

#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kNoticeCellId = QStringLiteral("cellID");
const QString kReturnScheme = QStringLiteral("briselPay");

}  // namespace

TONewWalletRechargeOneViewController::TONewWalletRechargeOneViewController(QObject* parent)
    : BaseViewController(parent)
{
}

TONewWalletRechargeOneViewController::~TONewWalletRechargeOneViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    delete m_noticeView.data();
}

namespace {

// C formatting: the exact binary value rounded to nearest, halves to even.
QString cFormat(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromLatin1(buffer);
}

}  // namespace

QString TONewWalletRechargeOneViewController::orderAmount(const QString& typed)
{
    return cFormat("%.2f", ChangeArt::leadingDecimal(typed));
}

QString TONewWalletRechargeOneViewController::totalFee(const QString& typed)
{
    // Single precision, whole cents to the nearest (halves to the even neighbour).
    const float cents = ChangeArt::leadingFloat(typed) * 100.0f;
    return cFormat("%.f", double(cents));
}

bool TONewWalletRechargeOneViewController::isRechargeAmount(const QString& typed)
{
    return !typed.isEmpty() && ChangeArt::leadingDecimal(typed) > 0 && typed.split(QLatin1Char('.')).size() < 3;
}

void TONewWalletRechargeOneViewController::viewDidLoad()
{
    QPointer<TONewWalletRechargeOneViewController> self(this);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("NOTIFICATION_REFRESH_SETPAYPWDSUCCESS"),
                                                    [self](const Notification&) {
                                                        if (self)
                                                            self->setPayPwdSuccess();
                                                    });
    BaseViewController::viewDidLoad();
}

void TONewWalletRechargeOneViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (m_preaRechargeType.toInt() != 1)
        return;
    QPointer<TONewWalletRechargeOneViewController> self(this);
    TOMyManager::userWChatLogincompleted([self](int, const QVariant& data) {
        if (self)
            self->m_token = Values::string(data.toMap().value(QStringLiteral("token")));
    });
}

void TONewWalletRechargeOneViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("充值")));
    QWidget* root = view();
    const double width = Screen::bounds().width();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    QWidget* panel = ChangeArt::makeFormPanel(root, 15, width, 1, 55);
    const QString format = m_preaRechargeType.toInt() == 2 ? QStringLiteral("  %1  $") : QStringLiteral("  %1  ¥");
    m_moneyLabel = ChangeArt::makeFormLabel(panel, QRectF(0, 0, 90, 55), format.arg(AppLocalizedString(QStringLiteral("金额"))));
    m_rechargeMoneyTF = ChangeArt::makeFormField(panel, QRectF(95, 0, width - 110, 55), QStringLiteral("rechargeMoneyTF"));
    m_rechargeMoneyTF->setKeyboardType(KeyInput::KeyboardType::DecimalPad);
    m_rechargeMoneyTF->setPlaceholder(AppLocalizedString(QStringLiteral("建议充值100元以上金额")));
    QObject::connect(m_rechargeMoneyTF, &TextField::editingChanged, this,
                     [this] { rechargeMoneyTFTextChanged(m_rechargeMoneyTF); });
    m_nextButton = new Button(ButtonType::Custom, root);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setTitle(AppLocalizedString(QStringLiteral("下一步")));
    m_nextButton->setTitleColor(Qt::white);
    m_nextButton->setCornerRadius(5);
    Geometry::setFrame(m_nextButton, QRectF(15, 100, width - 30, 45));
    m_nextButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapNextButton(m_nextButton); }, this);
    rechargeMoneyTFTextChanged(m_rechargeMoneyTF);
}

void TONewWalletRechargeOneViewController::rechargeMoneyTFTextChanged(TextField* field)
{
    const bool on = isRechargeAmount(field->text());
    m_nextButton->setEnabled(on);
    Geometry::setBackgroundColor(m_nextButton, on ? ChangeArt::kBlue : QColor(220, 220, 220));
}

void TONewWalletRechargeOneViewController::tapNextButton(Button*)
{
    Responder::endEditing(view(), true);
    if (PayPasswordState::userRecordSaysNone()) {
        auto* panel = new TOShowBalanceNotEnoughView;
        panel->setObjectName(QStringLiteral("setPayPasswordPanel"));
        panel->setTitleText(AppLocalizedString(QStringLiteral("提示")), AppLocalizedString(QStringLiteral("请先设置支付密码")),
                            AppLocalizedString(QStringLiteral("取消")), AppLocalizedString(QStringLiteral("确定")));
        QPointer<TONewWalletRechargeOneViewController> self(this);
        panel->sureBtn()->addTarget(ControlEventFlag::TouchUpInside, [self](Control*) {
            if (self)
                self->setPayPassword();
        });
        panel->showInView(window());
        return;
    }
    aliPay();
}

void TONewWalletRechargeOneViewController::setPayPassword()
{
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(new TONewWalletCheckIdentityViewController, true);
}

void TONewWalletRechargeOneViewController::aliPay()
{
    requestSign();
}

void TONewWalletRechargeOneViewController::requestSign()
{
    if (m_rechargeMoneyTF->text().isEmpty())
        m_rechargeMoneyTF->setText(QStringLiteral("0"));
    const QVariantMap form{{QStringLiteral("userId"), TOAccountModel::myself().uid},
                           {QStringLiteral("amount"), orderAmount(m_rechargeMoneyTF->text())}};
    Retained self(this);
    TONetRequest::sharedInstance().requestDataWithApiStr(
        QStringLiteral("/wallet/unionOrder"), TONetRequest::POSTMethod, form,
        [self](HttpOperation&, const QVariant& reply) {
            if (self && TOBusinessManager::replyCode(reply) == 1)
                self->gotoPayWithSign(reply.toMap().value(QStringLiteral("data")));
        },
        [](HttpOperation&, const HttpError&) {});
}

void TONewWalletRechargeOneViewController::gotoPayWithSign(const QVariant& sign)
{
    const QString order = Values::string(sign);
    if (order.isEmpty())
        return;
    Retained self(this);
    PaymentService::defaultService().payOrder(order, kReturnScheme, [self](const QVariantMap& result) {
        if (!self)
            return;
        if (Values::string(result.value(QStringLiteral("resultStatus"))) == PaymentService::kSucceeded)
            self->addNoticeView();
        else
            // Not paid: no payment service is reachable here, and nothing was charged.
            self->showText(QStringLiteral("支付失败，本设备没有可用的支付服务"));
    });
}

void TONewWalletRechargeOneViewController::addNoticeView()
{
    Window* key = Window::keyWindow();
    if (!key || m_noticeView)
        return;
    const QRectF bounds = Screen::bounds();
    m_noticeView = new QWidget(key);
    m_noticeView->setObjectName(QStringLiteral("rechargeNotice"));
    Geometry::setFrame(m_noticeView, bounds);
    Geometry::setBackgroundColor(m_noticeView, QColor::fromRgbF(0.3, 0.3, 0.3, 0.4));
    m_tableView = new TableView(TableViewStyle::Plain, m_noticeView);
    Geometry::setBackgroundColor(m_tableView, Qt::white);
    Geometry::setFrame(m_tableView, QRectF(50, bounds.height() / 2 - 75, bounds.width() - 100, 150));
    m_tableView->setTableFooterView(new QWidget);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_noticeView->show();
    m_noticeView->raise();
    m_tableView->reloadData();
}

void TONewWalletRechargeOneViewController::removeNotice()
{
    if (m_noticeView) {
        m_noticeView->hide();
        m_noticeView->deleteLater();
    }
}

int TONewWalletRechargeOneViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 3;
}

TableViewCell* TONewWalletRechargeOneViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                                   const IndexPath& indexPath)
{
    Q_UNUSED(tableView);
    // Three fixed rows, each made anew: the amount row's labels never reach another row.
    auto* cell = new TOAddressDetailCellTableViewCell(kNoticeCellId);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    if (indexPath.row == 0) {
        cell->textLabel()->setText(QStringLiteral("继续充值"));
    } else if (indexPath.row == 1) {
        cell->textLabel()->setText(QStringLiteral("返回我的钱包"));
    } else {
        auto* caption = new Label(cell->contentView());
        caption->setText(QStringLiteral("成功充值:"));
        caption->setFont(Fonts::systemFont(17));
        caption->setTextColor(Qt::black);
        Geometry::setFrame(caption, QRectF(15, 0, 85, 50));
        auto* amount = new Label(cell->contentView());
        amount->setObjectName(QStringLiteral("noticeAmount"));
        amount->setText(m_rechargeMoneyTF ? m_rechargeMoneyTF->text() : QString());
        amount->setFont(Fonts::systemFont(14));
        amount->setTextColor(QColor(160, 160, 160));
        Geometry::setFrame(amount, QRectF(105, 0, 150, 50));
        cell->removeSelectedView();
    }
    return cell;
}

double TONewWalletRechargeOneViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 50;
}

void TONewWalletRechargeOneViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView,
                                                                           const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOAddressDetailCellTableViewCell*>(tableView->cellForRowAtIndexPath(indexPath));
    if (cell) {
        if (cell->selectedView())
            cell->selectedView()->setImage(ChangeArt::image(QStringLiteral("CellGraySelected")));
        cell->setSelectionStyle(TableViewCellSelectionStyle::Default);
    }
    const int row = indexPath.row;
    QPointer<TONewWalletRechargeOneViewController> self(this);
    Dispatch::after(500, [self, row] {
        if (!self || row > 1)
            return;
        self->removeNotice();
        if (row == 1)
            self->popViewController();
    });
}

void TONewWalletRechargeOneViewController::setPayPwdSuccess()
{
    if (m_preaRechargeType.toInt() != 1)
        payPalPay();
}

QString TONewWalletRechargeOneViewController::checkoutAddress() const
{
    const QString base = Config::string(QStringLiteral("change/checkoutBase"), QStringLiteral("http://127.0.0.1:8088"));
    const double price = double(ChangeArt::leadingFloat(m_rechargeMoneyTF->text()));
    return base + QStringLiteral("/Checkout/api.php?uid=%1&name=VUV&price=%2&num=1&total=%3")
                      .arg(StringExtension::acquireUserId(), cFormat("%.2f", price), cFormat("%.2f", price));
}

void TONewWalletRechargeOneViewController::payPalPay()
{
    auto* web = new TOWebViewSecondViewController;
    web->setUrl(checkoutAddress());
    web->setTitle(QStringLiteral("PayPal"));
    pushViewController(web);
}

void TONewWalletRechargeOneViewController::WChatPay()
{
    if (m_token.isEmpty())
        return;
    QPointer<TONewWalletRechargeOneViewController> self(this);
    const QString token = m_token;
    TOMyManager::userWChatGetAppListWithtoken(token, [self, token](int result, const QVariant& reply) {
        if (!self)
            return;
        if (result != 1) {
            self->showText(QStringLiteral("提交失败，请重试"));
            return;
        }
        const QVariantList apps = reply.toMap().value(QStringLiteral("data")).toList();
        if (apps.isEmpty())
            return;
        const QString appId = Values::string(apps.first().toMap().value(QStringLiteral("app_id")));
        const QString money = self->m_rechargeMoneyTF->text();
        TOMyManager::userWChatGetPayCodeWithtoken(
            token, totalFee(money), appId, [self, money](int codeResult, const QVariant& data) {
                if (!self)
                    return;
                if (codeResult != 1) {
                    self->showText(QStringLiteral("提交失败，请重试"));
                    return;
                }
                auto* qr = new TORechargeEWShowViewController;
                qr->setImgUrl(Values::string(data.toMap().value(QStringLiteral("native_code_url"))));
                qr->setOutTradeNo(Values::string(data.toMap().value(QStringLiteral("out_trade_no"))));
                qr->setMoney(money);
                if (NavigationController* navigation = self->navigationController())
                    navigation->pushViewController(qr, true);
            });
    });
}

QString TONewWalletRechargeOneViewController::generateTradeNO()
{
    static const QString kSource = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    std::srand(unsigned(QDateTime::currentSecsSinceEpoch()));
    QString result;
    for (int i = 0; i < 15; ++i)
        result += kSource.at(std::rand() % 36);
    return result;
}
