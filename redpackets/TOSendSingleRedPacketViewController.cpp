#include "redpackets/TOSendSingleRedPacketViewController.h"

#include "app/AppLocalizedString.h"
#include "app/JSON.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "chat/TOSingleChatViewController.h"
#include "contacts/FriendChat.h"
#include "contacts/TOContactsModel.h"
#include "messaging/TOMessageListModel.h"
#include "net/TOBusinessManager.h"
#include "redpackets/CoinTabs.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/text/Fonts.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "wallet/PayPasswordState.h"
#include "wallet/SetPayCodeVC.h"
#include "wallet/TORedPacketTypeChooseViewController.h"
#include "wallet/ZPTradeView.h"

namespace {

const QColor kSingleReady(213, 80, 71);
const QColor kSingleIdle(239, 139, 135);

}  // namespace

TOSendSingleRedPacketViewController::TOSendSingleRedPacketViewController(QObject* parent) : BaseViewController(parent) {}

void TOSendSingleRedPacketViewController::creatUI()
{
    const auto L = [](const char* text) { return AppLocalizedString(QString::fromUtf8(text)); };
    QWidget* root = view();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    const double width = Geometry::bounds(root).width();

    m_moneyTopView = new QWidget(root);
    Geometry::setFrame(m_moneyTopView, QRectF(0, 20, width, 50));
    const CoinTabs::Tabs tabs =
        CoinTabs::make(m_moneyTopView, width, this, [this] { uBiBtnClick(); }, [this] { tongBiBtnClick(); });
    m_uBiBtn = tabs.uBi;
    m_tongBiBtn = tabs.tongBi;
    m_signView = tabs.sign;

    const auto makeRow = [&](double y, Label*& label, TextField*& field, const QString& caption, const QString& placeholder,
                             const char* name) {
        auto* row = new QWidget(root);
        Geometry::setBackgroundColor(row, Qt::white);
        Geometry::setFrame(row, QRectF(10, y, width - 20, 50));
        Geometry::setCornerRadius(row, 4);
        label = new Label(QStringLiteral("    %1").arg(caption), row);
        label->setFont(Fonts::systemFont(15));
        Geometry::setFrame(label, QRectF(0, 0, 100, 50));
        field = new TextField(row);
        field->setObjectName(QLatin1String(name));
        field->setPlaceholder(placeholder);
        Geometry::setFrame(field, QRectF(100, 5, width - 140, 40));
    };
    Label* moneyLabel = nullptr;
    TextField* moneyField = nullptr;
    makeRow(85, moneyLabel, moneyField, L("金额"), L("填写金额"), "moneyTF");
    m_singleMoneyLabel = moneyLabel;
    m_moneyTF = moneyField;
    m_moneyTF->setKeyboardType(KeyInput::KeyboardType::DecimalPad);
    m_moneyL = new Label(root);
    m_moneyL->setObjectName(QStringLiteral("moneyL"));
    m_moneyL->setTextColor(QColor(153, 153, 153));
    m_moneyL->setFont(Fonts::systemFont(12));
    Geometry::setFrame(m_moneyL, QRectF(20, 138, width - 40, 18));
    Label* greetingLabel = nullptr;
    TextField* greetingField = nullptr;
    makeRow(160, greetingLabel, greetingField, L("留言"), L("恭喜发财，大吉大利！"), "hersheyTF");
    m_singleHersheyLabel = greetingLabel;
    m_hersheyTF = greetingField;

    m_showMoneyLabel = new Label(root);
    m_showMoneyLabel->setObjectName(QStringLiteral("showMoneyLabel"));
    m_showMoneyLabel->setFont(Fonts::boldSystemFont(36));
    m_showMoneyLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_showMoneyLabel, QRectF(0, 225, width, 56));
    m_plugMoneyBtn = new Button(ButtonType::Custom, root);
    m_plugMoneyBtn->setObjectName(QStringLiteral("plugMoneyBtn"));
    m_plugMoneyBtn->setTitle(L("发红包"));
    m_plugMoneyBtn->setTitleColor(Qt::white);
    m_plugMoneyBtn->setCornerRadius(4);
    Geometry::setFrame(m_plugMoneyBtn, QRectF(15, 295, width - 30, 46));
    m_plugMoneyBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapSendRedPacketBtn(); }, this);
    m_showInfoLabel = new Label(L("未领取的红包，将于24小时后退回您的账户"), root);
    m_showInfoLabel->setFont(Fonts::systemFont(12));
    m_showInfoLabel->setTextColor(QColor(153, 153, 153));
    m_showInfoLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_showInfoLabel, QRectF(0, 560, width, 20));
}

void TOSendSingleRedPacketViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("发红包")));
    QObject::connect(m_moneyTF, &TextField::editingChanged, this, [this] { textFieldTextDidChange(); });
    m_plugMoneyBtn->setEnabled(false);
    chooseCoin(1);
}

void TOSendSingleRedPacketViewController::chooseCoin(int type)
{
    m_moneyType = type;
    const double width = Geometry::bounds(m_moneyTopView).width();
    CoinTabs::choose(m_uBiBtn, m_tongBiBtn, m_signView, type, width);
    textFieldTextDidChange();
}

void TOSendSingleRedPacketViewController::uBiBtnClick()
{
    chooseCoin(1);
}

void TOSendSingleRedPacketViewController::tongBiBtnClick()
{
    chooseCoin(2);
}

void TOSendSingleRedPacketViewController::textFieldTextDidChange()
{
    const QString text = m_moneyTF->text();
    const bool valid = !text.isEmpty() && Values::doubleValue(text) > 0;
    Geometry::setBackgroundColor(m_plugMoneyBtn, valid ? kSingleReady : kSingleIdle);
    m_plugMoneyBtn->setEnabled(valid);
    m_showMoneyLabel->setText(QString::asprintf("%.2f", Values::doubleValue(text)) + CoinTabs::coinName(m_moneyType));
    m_moneyL->setText(CoinTabs::balanceLine(m_moneyType, m_moneyType == 1 ? m_uBi : m_tongBi));
}

void TOSendSingleRedPacketViewController::tapSendRedPacketBtn()
{
    Responder::endEditing(view(), true);
    if (m_sending)
        return;
    const QString text = m_moneyTF->text();
    if (text.isEmpty() || Values::doubleValue(text) == 0) {
        showText(QStringLiteral("请输入正确的金额"));
        return;
    }
    if (!PayPasswordState::isSet()) {
        showText(QStringLiteral("请先设置支付密码"));
        return;
    }
    if (m_moneyType != 1 && m_moneyType != 2) {
        TOShowLoding::sharedInstance().showText(QStringLiteral("请选择钱币类型"));
        return;
    }
    auto* sheet = new ZPTradeView(Geometry::frame(view()));
    QPointer<TOSendSingleRedPacketViewController> self(this);
    sheet->setFinish([self](const QString& digits) {
        if (!self || self->m_sending)
            return;
        self->m_passWord = digits;
        // Taken: a second tap waits for this send.
        self->m_sending = true;
        Dispatch::after(kSendDelayMs, [self] {
            if (self)
                self->preaPushViewController();
        }, self);
    });
    sheet->show();
}

void TOSendSingleRedPacketViewController::preaPushViewController()
{
    // The digits are held only until the request is built.
    const QString password = std::exchange(m_passWord, QString());
    if (!m_pushVC && !m_returnRedPacketBlock) {
        m_sending = false;
        return;
    }
    m_sending = true;
    const QString greeting = m_hersheyTF->text().isEmpty() ? AppLocalizedString(QStringLiteral("恭喜发财，大吉大利！"))
                                                            : m_hersheyTF->text();
    const int coin = m_moneyType;
    const QVariantMap parameters{
        {QStringLiteral("money"), m_moneyTF->text()},
        {QStringLiteral("num"), 1},
        {QStringLiteral("pay_password"), password},
        {QStringLiteral("content"), greeting},
        {QStringLiteral("lytoken"), UserDefaults::standard().stringForKey(QStringLiteral("lyToken"))},
        {QStringLiteral("userId"), StringExtension::acquireUserId()},
        {QStringLiteral("destType"), 1},
        {QStringLiteral("destId"), m_preaToId},
        {QStringLiteral("redPacketType"), 2},
        {QStringLiteral("sendPacketType"), coin},
    };
    Retained self(this);
    TOBusinessManager::POST(
        QStringLiteral("/chat/sendUTRedPacket"), parameters, {},
        [self, greeting, coin](HttpOperation&, const QVariant& reply) {
            if (!self)
                return;
            self->m_sending = false;
            const QVariant packetId = reply.toMap().value(QStringLiteral("data")).toMap().value(QStringLiteral("lypacketId"));
            // A success without a packet id names nothing anyone could open.
            if (TOBusinessManager::replyCode(reply) != 1 || Values::isMissing(packetId)) {
                self->showText(QStringLiteral("发送红包失败"));
                return;
            }
            self->showText(QStringLiteral("支付成功"));
            self->handOver(JSON::stringWithObject(QVariantMap{{QStringLiteral("msg"), greeting},
                                                              {QStringLiteral("lypacketId"), packetId},
                                                              {QStringLiteral("sendPacketType"), coin}}));
        },
        [self](HttpOperation&, const HttpError&) {
            if (!self)
                return;
            self->m_sending = false;
            self->showText(QStringLiteral("网络连接失败"));
        });
}

void TOSendSingleRedPacketViewController::handOver(const QString& content)
{
    if (!m_pushVC) {
        m_returnRedPacketBlock(content);
        popViewController();
        return;
    }
    // Opened from the friend picker: the chat with the friend sends the packet, and the form
    // stays below it as it was filled, as the transfer's does.
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(m_preaToId);
    const auto friendRow = rows.isEmpty() ? nullptr : rows.first();
    const QString name = !friendRow ? QString() : friendRow->markName.isEmpty() ? friendRow->nickName : friendRow->markName;
    const auto session = FriendChat::session(m_preaToId, name, friendRow ? friendRow->headUrl : QString());
    auto* chat = new TOSingleChatViewController;
    chat->setFromType(1);
    chat->setDestId(m_preaToId.toLongLong());
    chat->setPreSession(session);
    chat->setName(name);
    chat->setHeadImage(session->headImg);
    chat->setShouldSendMsgModel(content);
    chat->setShouldSendMessageType(17);
    chat->setShouldSendMessage(true);
    chat->pushOrSendUnshown(navigationController());
}

void TOSendSingleRedPacketViewController::setPayPassword()
{
    auto* screen = new SetPayCodeVC;
    screen->setNaviTitle(AppLocalizedString(QStringLiteral("设置支付密码")));
    if (navigationController())
        navigationController()->pushViewController(screen, true);
}

void TOSendSingleRedPacketViewController::popViewController()
{
    if (!isOnItsStack(this))
        return;
    // Back to the wallet's red-packet chooser when the packet was started from it.
    if (NavigationController* nav = navigationController()) {
        for (ViewController* screen : nav->viewControllers()) {
            if (dynamic_cast<TORedPacketTypeChooseViewController*>(screen)) {
                nav->popToViewController(screen, true);
                return;
            }
        }
    }
    BaseViewController::popViewController();
}
