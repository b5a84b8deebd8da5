#include "redpackets/TONewTransferViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/StringMd5.h"
#include "chat/TOSingleChatViewController.h"
#include "contacts/TOContactsModel.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageManager.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "profile/TOMyManager.h"
#include "redpackets/TOTransferModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/lists/CollectionView.h"
#include "wallet/PayPasswordState.h"
#include "wallet/TOLostPwdViewController.h"
#include "wallet/TOWalletViewController.h"
#include "wallet/ZPTradeView.h"

#include <QtMath>

namespace {

const QColor kTransferReady(213, 80, 71);
const QColor kTransferIdle(239, 139, 135);

}  // namespace

TONewTransferViewController::TONewTransferViewController(QObject* parent) : BaseViewController(parent) {}

void TONewTransferViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("转账")));
}

void TONewTransferViewController::creatUI()
{
    QWidget* root = view();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    const double width = Geometry::bounds(root).width();

    m_avatar = new ImageView(Images::named(QStringLiteral("my_placeholder_image")), root);
    m_avatar->setObjectName(QStringLiteral("avatar"));
    Geometry::setFrame(m_avatar, QRectF((width - 60) / 2, 25, 60, 60));
    m_avatar->setCircular(true);
    m_nameLabel = new Label(root);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setTextAlignment(TextAlignment::Center);
    m_nameLabel->setFont(Fonts::systemFont(15));
    Geometry::setFrame(m_nameLabel, QRectF(0, 92, width, 22));

    auto* panel = new QWidget(root);
    Geometry::setBackgroundColor(panel, Qt::white);
    Geometry::setFrame(panel, QRectF(0, 130, width, 150));
    auto* caption = new Label(AppLocalizedString(QStringLiteral("转账金额")), panel);
    caption->setFont(Fonts::systemFont(14));
    Geometry::setFrame(caption, QRectF(15, 10, width - 30, 20));
    auto* yuan = new Label(QStringLiteral("¥"), panel);
    yuan->setFont(Fonts::boldSystemFont(30));
    Geometry::setFrame(yuan, QRectF(15, 40, 30, 50));
    m_amountField = new TextField(panel);
    m_amountField->setObjectName(QStringLiteral("amountField"));
    m_amountField->setFont(Fonts::boldSystemFont(30));
    m_amountField->setKeyboardType(KeyInput::KeyboardType::DecimalPad);
    m_amountField->setPlaceholder(AppLocalizedString(QStringLiteral("请输入转账金额")));
    Geometry::setFrame(m_amountField, QRectF(45, 40, width - 60, 50));
    QObject::connect(m_amountField, &TextField::editingChanged, this, [this] { textFieldTextDidChange(); });
    auto* line = new QWidget(panel);
    Geometry::setBackgroundColor(line, QColor(230, 230, 230));
    Geometry::setFrame(line, QRectF(15, 98, width - 30, 1));
    m_noteField = new TextField(panel);
    m_noteField->setObjectName(QStringLiteral("noteField"));
    m_noteField->setFont(Fonts::systemFont(14));
    m_noteField->setPlaceholder(AppLocalizedString(QStringLiteral("转账留言")));
    Geometry::setFrame(m_noteField, QRectF(15, 106, width - 30, 36));

    m_confirmButton = new Button(ButtonType::Custom, root);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setTitle(AppLocalizedString(QStringLiteral("确定转账")));
    m_confirmButton->setTitleColor(Qt::white);
    m_confirmButton->setCornerRadius(4);
    Geometry::setFrame(m_confirmButton, QRectF(15, 300, width - 30, 46));
    m_confirmButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapTransferButton(); }, this);
    textFieldTextDidChange();
}

void TONewTransferViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (!m_preaToId.isEmpty()) {
        const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(m_preaToId);
        m_contactModel = rows.isEmpty() ? nullptr : rows.first();
    }
    if (m_contactModel) {
        m_avatar->setImageWithURL(QUrl(m_contactModel->headUrl), Images::named(QStringLiteral("my_placeholder_image")));
        m_nameLabel->setText(m_contactModel->nickName);
    } else if (!m_preaToId.isEmpty()) {
        // The friend is no longer stored: nobody's name or face.
        m_avatar->setImageWithURL(QUrl(), Images::named(QStringLiteral("my_placeholder_image")));
        m_nameLabel->setText(QString());
    }
    refreshMoney();
}

void TONewTransferViewController::refreshMoney()
{
    QPointer<TONewTransferViewController> self(this);
    TOMyManager::getBalance([self](int result, const QVariant& reply) {
        if (self && result == 1)
            self->m_money = reply.toMap().value(QStringLiteral("data"));
    });
}

void TONewTransferViewController::textFieldTextDidChange()
{
    const QString text = m_amountField->text();
    const bool valid = !text.isEmpty() && Values::doubleValue(text) > 0;
    Geometry::setBackgroundColor(m_confirmButton, valid ? kTransferReady : kTransferIdle);
    m_confirmButton->setEnabled(valid);
}

bool TONewTransferViewController::balanceCovers(const QVariant& balance, const QString& amount)
{
    // Both read as 32-bit floating point; a balance not arrived yet is 0.
    const float have = Values::isMissing(balance) ? 0.0f : float(Values::doubleValue(balance));
    return !(have < float(Values::doubleValue(amount)));
}

void TONewTransferViewController::tapTransferButton()
{
    Responder::endEditing(view(), true);
    if (m_sending)
        return;
    const QString amount = m_amountField->text();
    if (amount.isEmpty() || Values::doubleValue(amount) == 0) {
        showText(QStringLiteral("金额不能为0或空"));
        return;
    }
    if (!balanceCovers(m_money, amount)) {
        showText(QStringLiteral("金额不足，请先充值！"));
        return;
    }
    if (PayPasswordState::userRecordSaysNone()) {
        showText(QStringLiteral("请先设置支付密码"));
        return;
    }
    auto* sheet = new ZPTradeView(Geometry::frame(view()));
    QPointer<TONewTransferViewController> self(this);
    sheet->setFinish([self](const QString& digits) {
        if (self)
            self->preaPushViewController(digits);
    });
    sheet->show();
}

void TONewTransferViewController::preaPushViewController(const QString& digits)
{
    if (m_sending || (!m_pushVC && !m_returnTransferModelBlock))
        return;
    const QString note = m_noteField->text().isEmpty() ? AppLocalizedString(QStringLiteral("转账")) : m_noteField->text();
    m_sending = true;
    Retained self(this);
    TOMessageManager::tranferToUserWithdestId(m_preaToId, m_amountField->text(), note, StringMd5::md5(digits),
                                              StringExtension::acquireUserId(), [self](int result, const QVariant& data) {
        if (!self)
            return;
        self->m_sending = false;
        if (result != 1) {
            self->showText(QStringLiteral("转账失败"));
            return;
        }
        // Taken, yet named by no id: no bubble anyone could open; the money may have moved, so
        // neither success nor failure is claimed.
        const QString content = TOTransferModel::sentContentWithData(data.toMap());
        if (content.isEmpty()) {
            self->showText(QStringLiteral("转账结果未知，请到零钱明细查看"));
            return;
        }
        self->succeeded(content);
    });
}

void TONewTransferViewController::succeeded(const QString& content)
{
    if (!m_pushVC) {
        m_returnTransferModelBlock(content);
        popViewController();
        return;
    }
    // The form stays below the chat as it was filled.
    const QString sessionId = QStringLiteral("100000") + m_preaToId;
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(sessionId);
    std::shared_ptr<TOMessageListModel> session = rows.isEmpty() ? nullptr : rows.first();
    const QString contactId = m_contactModel ? m_contactModel->contactId : m_preaToId;
    const QString name = !m_contactModel ? QString()
                         : m_contactModel->markName.isEmpty() ? m_contactModel->nickName : m_contactModel->markName;
    const QString headUrl = m_contactModel ? m_contactModel->headUrl : QString();
    if (!session) {
        session = std::make_shared<TOMessageListModel>();
        session->name = name;
        session->destId = contactId;
        session->headImg = headUrl;
        session->fromType = QStringLiteral("1");
        session->sessionId = QStringLiteral("100000") + contactId;
    }
    auto* chat = new TOSingleChatViewController;
    chat->setFromType(1);
    chat->setDestId(contactId.toLongLong());
    chat->setPreSession(session);
    chat->setName(name);
    chat->setShouldSendMsgModel(content);
    chat->setShouldSendMessageType(18);
    chat->setShouldSendMessage(true);
    chat->setHeadImage(headUrl);
    chat->pushOrSendUnshown(navigationController());
}

void TONewTransferViewController::setPayPassword()
{
    auto* screen = new TOLostPwdViewController;
    screen->setIsPayPwd(true);
    screen->setTitle(AppLocalizedString(QStringLiteral("设置支付密码")));
    if (navigationController())
        navigationController()->pushViewController(screen, true);
}

void TONewTransferViewController::popViewController()
{
    if (!isOnItsStack(this))
        return;
    NavigationController* nav = navigationController();
    if (!nav) {
        BaseViewController::popViewController();
        return;
    }
    NavigationBar* bar = nav->navigationBar();
    bar->setBarTintColor(standardBarTint());
    bar->setTranslucent(false);
    // Straight back to the wallet home when the transfer started there.
    for (ViewController* screen : nav->viewControllers()) {
        if (dynamic_cast<TOWalletViewController*>(screen)) {
            nav->popToViewController(screen, true);
            return;
        }
    }
    BaseViewController::popViewController();
}
