#include "redpackets/TOSendGroupRedPacketViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "net/TOBusinessManager.h"
#include "redpackets/CoinTabs.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "wallet/PayPasswordState.h"
#include "wallet/SetPayCodeVC.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "wallet/TORedPacketTypeChooseViewController.h"
#include "wallet/ZPTradeView.h"

#include <utility>

TOSendGroupRedPacketViewController::TOSendGroupRedPacketViewController(QObject* parent) : BaseViewController(parent) {}

void TOSendGroupRedPacketViewController::creatUI()
{
    QWidget* root = view();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    const double width = Geometry::bounds(root).width();
    const double height = Geometry::bounds(root).height();
    const CoinTabs::Tabs tabs =
        CoinTabs::make(root, width, this, [this] { uBiBtnClick(); }, [this] { tongBiBtnClick(); });
    m_uBiBtn = tabs.uBi;
    m_tongBiBtn = tabs.tongBi;
    m_signView = tabs.sign;
    m_signView->setObjectName(QStringLiteral("signView"));
    setTitle(AppLocalizedString(QStringLiteral("发红包")));

    m_form = new TOSendGroupRedPacketView(root);
    Geometry::setFrame(m_form, QRectF(0, 50, width, height - 10));
    m_form->setDelegate(this);
    m_form->setTotalUbi(m_uBi);
    m_form->setTotalTongbi(m_tongBi);
    // The group-size line counts the members the device knows of this group.
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    if (!m_preaToId.isEmpty() && groups.hasGroupMembersWithGroupId(m_preaToId))
        m_form->setGroupMemberCount(int(groups.queryDataFromGroupMemberDataBaseWithGroupId(m_preaToId).size()));
    else
        m_form->setGroupMemberCount(std::nullopt);
    chooseCoin(1);
}

void TOSendGroupRedPacketViewController::chooseCoin(int type)
{
    m_moneyType = type;
    const double width = Geometry::bounds(view()).width();
    CoinTabs::choose(m_uBiBtn, m_tongBiBtn, m_signView, type, width);
    m_form->setMoneyType(type);
    m_form->checkText();
}

void TOSendGroupRedPacketViewController::uBiBtnClick()
{
    chooseCoin(1);
}

void TOSendGroupRedPacketViewController::tongBiBtnClick()
{
    chooseCoin(2);
}

void TOSendGroupRedPacketViewController::tapSendGroupRedPacketViewBtn(const TORedPacketModel& model)
{
    // A send in flight (or waiting for its second) takes no second press.
    if (m_sending)
        return;
    if (m_moneyType != 1 && m_moneyType != 2) {
        TOShowLoding::sharedInstance().showText(QStringLiteral("请选择钱币类型"));
        return;
    }
    if (!PayPasswordState::isSet()) {
        showText(AppLocalizedString(QStringLiteral("请先设置支付密码")));
        return;
    }
    Responder::endEditing(m_form, true);
    auto* sheet = new ZPTradeView(Geometry::frame(view()));
    QPointer<TOSendGroupRedPacketViewController> self(this);
    sheet->setFinish([self, model](const QString& digits) {
        if (!self || self->m_sending)
            return;
        self->m_passWord = digits;
        self->m_sending = true;
        Dispatch::after(kSendDelayMs, [self, model] {
            if (self)
                self->preaPushViewController(model);
        }, self);
    });
    sheet->show();
}

void TOSendGroupRedPacketViewController::preaPushViewController(const TORedPacketModel& model)
{
    // The digits are held only until the request is built. The screen sends from the chat's
    // tool panel and from the group picker alike.
    const QString password = std::exchange(m_passWord, QString());
    if (password.isEmpty()) {
        m_sending = false;
        return;
    }
    m_sending = true;
    const QVariantMap parameters{
        {QStringLiteral("money"), model.redPacketAmount},
        {QStringLiteral("num"), model.redPacketCount},
        {QStringLiteral("pay_password"), password},
        {QStringLiteral("content"), model.redpacketContent},
        {QStringLiteral("lytoken"), UserDefaults::standard().stringForKey(QStringLiteral("lyToken"))},
        {QStringLiteral("userId"), StringExtension::acquireUserId()},
        {QStringLiteral("destType"), 2},
        {QStringLiteral("destId"), m_preaToId},
        {QStringLiteral("redPacketType"), model.redPacketType},
        {QStringLiteral("sendPacketType"), m_moneyType},
    };
    Retained self(this);
    TOBusinessManager::POST(
        QStringLiteral("/chat/sendUTRedPacket"), parameters, {},
        [self](HttpOperation&, const QVariant& reply) {
            if (!self)
                return;
            self->m_sending = false;
            if (TOBusinessManager::replyCode(reply) != 1) {
                self->showText(AppLocalizedString(QStringLiteral("发送红包失败")));
                return;
            }
            self->showText(AppLocalizedString(QStringLiteral("发送红包成功")));
            self->popViewController();
        },
        [self](HttpOperation&, const HttpError&) {
            if (!self)
                return;
            self->m_sending = false;
            self->showText(AppLocalizedString(QStringLiteral("网络连接失败")));
        });
}

void TOSendGroupRedPacketViewController::setPayPassword()
{
    auto* screen = new SetPayCodeVC;
    screen->setNaviTitle(AppLocalizedString(QStringLiteral("设置支付密码")));
    if (navigationController())
        navigationController()->pushViewController(screen, true);
}

void TOSendGroupRedPacketViewController::popViewController()
{
    if (!isOnItsStack(this))
        return;
    // Back past the red-packet kind chooser when the packet was started from it.
    NavigationController* nav = navigationController();
    if (!nav) {
        BaseViewController::popViewController();
        return;
    }
    bool chooser = false;
    for (ViewController* screen : nav->viewControllers()) {
        if (dynamic_cast<TORedPacketTypeChooseViewController*>(screen)) {
            nav->popToViewController(screen, true);
            chooser = true;
        }
    }
    if (!chooser)
        popOffItsStack(this);
    else if (nav->viewControllers().size() > 1)
        nav->popViewController(true);
}
