#include "redpackets/PaymentPanel.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOShowBalanceNotEnoughView.h"
#include "app/TOShowLoding.h"
#include "contacts/TOContactsModel.h"
#include "net/TOBusinessManager.h"
#include "net/TONetRequest.h"
#include "platform/foundation/RateLimitedLog.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "redpackets/ReceivePayViewController.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "wallet/PayPasswordState.h"
#include "wallet/ZPTradeView.h"


namespace PaymentPanel {

namespace {

const QColor kPanelBlue(0, 122, 255);

Label* panelLabel(QWidget* parent, const QString& text, const QColor& color, const char* name)
{
    auto* label = new Label(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(Fonts::systemFont(15));
    label->setTextColor(color);
    return label;
}

void layoutRow(Parts& parts)
{
    if (!parts.payView)
        return;
    const double width = Geometry::bounds(parts.payView).width();
    const double y = 90;
    const auto place = [](Label* label, double x, double y) {
        const QSizeF size = label->intrinsicContentSize();
        Geometry::setFrame(label, QRectF(x, y, size.width(), 22));
        return size.width();
    };
    const double actionWidth = parts.actionLabel->intrinsicContentSize().width();
    const double actionX = (width - actionWidth) / 2;
    place(parts.actionLabel, actionX, y);
    const double nameWidth = parts.nameLabel->intrinsicContentSize().width();
    place(parts.nameLabel, actionX - 5 - nameWidth, y);
    const double toWidth = parts.toLabel->intrinsicContentSize().width();
    place(parts.toLabel, actionX - 5 - nameWidth - 5 - toWidth, y);
    place(parts.amountLabel, actionX + actionWidth + 5, y);
}

}  // namespace

Parts build(QWidget* root, const QString& action, const QString& amount)
{
    Parts parts;
    const double width = Geometry::bounds(root).width() - 40;
    parts.payView = new QWidget(root);
    parts.payView->setObjectName(QStringLiteral("payView"));
    Geometry::setBackgroundColor(parts.payView, Qt::white);
    Geometry::setFrame(parts.payView, QRectF(20, 20, width, 180));
    parts.avatar = new ImageView(Images::named(QStringLiteral("my_placeholder_image")), parts.payView);
    parts.avatar->setObjectName(QStringLiteral("payAvatar"));
    Geometry::setFrame(parts.avatar, QRectF((width - 50) / 2, 20, 50, 50));
    parts.toLabel = panelLabel(parts.payView, QStringLiteral("向"), Qt::black, "toLabel");
    parts.nameLabel = panelLabel(parts.payView, QString(), kPanelBlue, "nameLabel");
    parts.actionLabel = panelLabel(parts.payView, action, Qt::black, "actionLabel");
    parts.amountLabel = panelLabel(parts.payView, amount, kPanelBlue, "amountLabel");
    parts.conmmitBtn = new Button(ButtonType::Custom, parts.payView);
    parts.conmmitBtn->setObjectName(QStringLiteral("conmmitBtn"));
    parts.conmmitBtn->setTitle(QStringLiteral("确定"));
    parts.conmmitBtn->setTitleColor(Qt::white);
    Geometry::setBackgroundColor(parts.conmmitBtn, kPanelBlue);
    Geometry::setFrame(parts.conmmitBtn, QRectF(20, 132, width - 40, 30));
    layoutRow(parts);
    return parts;
}

void setName(Parts& parts, const QString& name)
{
    if (!parts.nameLabel)
        return;
    parts.nameLabel->setText(name);
    layoutRow(parts);
}

void setAvatar(Parts& parts, const QString& url)
{
    if (parts.avatar && !url.isEmpty())
        parts.avatar->setImageWithURL(QUrl(url), Images::named(QStringLiteral("my_placeholder_image")));
}

void markWaiting(Parts& parts, const QString& title)
{
    if (!parts.conmmitBtn)
        return;
    parts.conmmitBtn->setTitle(title);
    parts.conmmitBtn->setTitleColor(Qt::white);
    Geometry::setBackgroundColor(parts.conmmitBtn, QColor(211, 211, 211));
    parts.conmmitBtn->setEnabled(false);
}

bool noticeSettles(const QVariantMap& notice, const QStringList& counterparts, const QString& amount, const QString& codeId)
{
    return PaymentCode::noticeSettles(notice, counterparts, amount, codeId, StringExtension::acquireUserId());
}

bool lookUpStoredUser(const QString& userId, const std::function<void(const QString& name, const QString& head)>& done)
{
    if (!isUserId(userId))
        return false;
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(userId);
    if (rows.isEmpty() || !rows.first())
        return false;
    const auto& row = rows.first();
    done(row->markName.isEmpty() ? row->nickName : row->markName, row->headUrl);
    return true;
}

void lookUpUser(const QString& userId, QObject* context, std::function<void(const QString& name, const QString& head)> done)
{
    if (!isUserId(userId) || lookUpStoredUser(userId, done))
        return;
    QPointer<QObject> guard(context);
    TOBusinessManager::POST(
        QStringLiteral("/chat/getUserById"),
        {{QStringLiteral("destId"), userId}, {QStringLiteral("userId"), StringExtension::acquireUserId()}}, {},
        [guard, done, userId](HttpOperation&, const QVariant& reply) {
            if (!guard || TOBusinessManager::replyCode(reply) != 1)
                return;
            const QVariant record = reply.toMap().value(QStringLiteral("data"));
            // A reply about another user (or none) would put a stranger's name on the payment.
            if (!TOBusinessManager::recordIsAbout(record, userId)) {
                RateLimitedLog::info(QStringLiteral("payments"),
                                     QStringLiteral("a reply about another user than %1 dropped").arg(userId));
                return;
            }
            const QVariantMap user = record.toMap();
            const QString name = Values::string(user.value(QStringLiteral("name")));
            done(name.isEmpty() ? Values::string(user.value(QStringLiteral("nickName"))) : name,
                 Values::string(user.value(QStringLiteral("headUrl"))));
        },
        [](HttpOperation&, const HttpError&) {});
}

void showPayPasswordPrompt(QWidget* view, QObject* context, std::function<void()> setPayPassword)
{
    auto* panel = new TOShowBalanceNotEnoughView;
    panel->setObjectName(QStringLiteral("setPayPasswordPanel"));
    panel->setTitleText(AppLocalizedString(QStringLiteral("提示")), AppLocalizedString(QStringLiteral("请先设置支付密码")),
                        AppLocalizedString(QStringLiteral("取消")), AppLocalizedString(QStringLiteral("确定")));
    QPointer<QObject> guard(context);
    panel->sureBtn()->addTarget(ControlEventFlag::TouchUpInside, [guard, setPayPassword](Control*) {
        if (guard)
            setPayPassword();
    });
    panel->showInView(view);
}

bool hasPayPassword()
{
    return !PayPasswordState::userRecordSaysNone();
}

void askForPayPassword(ViewController* screen, std::function<void()> setPayPassword,
                       std::function<void(const QString& digits)> pay)
{
    QPointer<ViewController> self(screen);
    if (!hasPayPassword()) {
        showPayPasswordPrompt(screen->view(), screen, [self, setPayPassword = std::move(setPayPassword)] {
            if (self)
                setPayPassword();
        });
        return;
    }
    auto* sheet = new ZPTradeView(Geometry::frame(screen->view()));
    sheet->setFinish([self, pay = std::move(pay)](const QString& digits) {
        if (self)
            pay(digits);
    });
    sheet->show();
}

void showPaid(ViewController* screen)
{
    NavigationController* navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation) {
        // The screen was left before the answer: the payment is told all the same.
        TOShowLoding::sharedInstance().showText(QStringLiteral("付款成功"));
        return;
    }
    auto* page = new ReceivePayViewController;
    page->setNoticeStr(QStringLiteral("付款成功"));
    navigation->pushViewController(page, true);
}

void postPayment(ViewController* screen, const QVariantMap& form, std::function<bool()> settle)
{
    Retained self(screen);
    TONetRequest::sharedInstance().requestDataWithApiStr(
        QStringLiteral("/transfer/postPayment"), TONetRequest::POSTMethod, form,
        [self, settle](HttpOperation&, const QVariant& reply) {
            if (!settle() || !self)
                return;
            const std::optional<qint64> code = replyCode(reply);
            if (!code) {
                TOShowLoding::sharedInstance().showText(QStringLiteral("网络异常"));
                return;
            }
            if (*code == -1) {
                TOShowLoding::sharedInstance().showText(
                    Values::string(reply.toMap().value(QStringLiteral("data")).toMap().value(QStringLiteral("info"))));
                return;
            }
            showPaid(self.get());
        },
        [self, settle](HttpOperation&, const HttpError&) {
            if (settle())
                TOShowLoding::sharedInstance().showText(QStringLiteral("网络异常"));
        });
}

}  // namespace PaymentPanel
