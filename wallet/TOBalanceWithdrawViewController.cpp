#include "wallet/TOBalanceWithdrawViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/StringMd5.h"
#include "net/TOAccountModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/RichLabel.h"
#include "platform/ui/text/TextField.h"
#include "profile/TOMyManager.h"
#include "wallet/ChangeArt.h"
#include "wallet/PayPasswordState.h"
#include "wallet/TOBalanceAddCashCardViewController.h"
#include "wallet/TOLostPwdViewController.h"
#include "wallet/ZPTradeView.h"


namespace {

const QString kAllWithdrawLink = QStringLiteral("allWithdraw");

}  // namespace

TOBalanceWithdrawViewController::TOBalanceWithdrawViewController(QObject* parent)
    : BaseViewController(parent)
{
}

TOCashCardList TOBalanceWithdrawViewController::testData()
{
    return {TOCashCardModel::card(QStringLiteral("农业银行"), QStringLiteral("622848000000000001")),
            TOCashCardModel::card(QStringLiteral("工商银行"), QStringLiteral("622848000000000002")),
            TOCashCardModel::card(QStringLiteral("招商银行"), QStringLiteral("622848000000000003")),
            TOCashCardModel::card(TOCashCardModel::kNewCard)};
}

bool TOBalanceWithdrawViewController::isWithdrawAmount(const QString& text)
{
    return !text.isEmpty() && ChangeArt::leadingDecimal(text) > 0;
}

void TOBalanceWithdrawViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("零钱提现")));
    QWidget* root = view();
    const double width = Screen::bounds().width();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));

    QWidget* cardPanel = ChangeArt::makeFormPanel(root, 15, width, 1, 50);
    m_bankCardShowLabel = ChangeArt::makeFormLabel(
        cardPanel, QRectF(0, 0, 120, 50), QStringLiteral("    %1").arg(AppLocalizedString(QStringLiteral("到账银行卡"))));
    m_bankCardNumBtn = new Button(ButtonType::Custom, cardPanel);
    m_bankCardNumBtn->setObjectName(QStringLiteral("bankCardNumBtn"));
    m_bankCardNumBtn->setTitle(AppLocalizedString(QStringLiteral("请选择银行卡")));
    m_bankCardNumBtn->setTitleColor(QColor(0, 122, 255));
    m_bankCardNumBtn->titleLabel()->setFont(Fonts::systemFont(15));
    m_bankCardNumBtn->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    Geometry::setFrame(m_bankCardNumBtn, QRectF(125, 0, width - 140, 50));
    m_bankCardNumBtn->addTarget(ControlEventFlag::TouchUpInside,
                                [this](Control*) { chooseCashCardBtnClicked(m_bankCardNumBtn); }, this);

    auto* amountPanel = new QWidget(root);
    Geometry::setBackgroundColor(amountPanel, Qt::white);
    Geometry::setFrame(amountPanel, QRectF(0, 75, width, 130));
    m_withdrawMoneyLabel = ChangeArt::makeFormLabel(
        amountPanel, QRectF(0, 5, width, 30), QStringLiteral("    %1").arg(AppLocalizedString(QStringLiteral("提现金额"))));
    auto* yuan = ChangeArt::makeFormLabel(amountPanel, QRectF(22, 40, 30, 50), QStringLiteral("¥"));
    yuan->setFont(Fonts::boldSystemFont(30));
    m_moneyTF = ChangeArt::makeFormField(amountPanel, QRectF(55, 40, width - 70, 50), QStringLiteral("moneyTF"));
    m_moneyTF->setFont(Fonts::boldSystemFont(30));
    m_moneyTF->setKeyboardType(KeyInput::KeyboardType::DecimalPad);
    m_moneyTF->setPlaceholder(AppLocalizedString(QStringLiteral("请输入金额")));
    QObject::connect(m_moneyTF, &TextField::editingChanged, this, [this] { textFieldTextShouldChanged(m_moneyTF); });
    auto* line = new QWidget(amountPanel);
    Geometry::setBackgroundColor(line, ChangeArt::kLineGrey);
    Geometry::setFrame(line, QRectF(15, 92, width - 15, 1));

    m_smallChangeLabel = new RichLabel(amountPanel);
    m_smallChangeLabel->setObjectName(QStringLiteral("smallChangeLabel"));
    m_smallChangeLabel->setDetectors(RichLabel::DetectorFlag::None);
    const QFont font = Fonts::systemFont(14);
    AttributedString text;
    TextAttributes grey;
    grey.font = font;
    grey.foregroundColor = QColor(100, 100, 100);
    text.appendString(QStringLiteral("    %1 ¥%2, ")
                          .arg(AppLocalizedString(QStringLiteral("零钱余额")))
                          .arg(ChangeArt::leadingDecimal(m_balanceStr), 0, 'f', 2),
                      grey);
    const int linkStart = text.length();
    const QString all = AppLocalizedString(QStringLiteral("全部提现"));
    TextAttributes blue;
    blue.font = font;
    blue.foregroundColor = QColor(0, 122, 255);
    text.appendString(all, blue);
    m_smallChangeLabel->setAttributedText(text);
    m_smallChangeLabel->setLinkColor(QColor(0, 122, 255));
    m_smallChangeLabel->setActiveLinkBackgroundColor(Qt::transparent);
    m_smallChangeLabel->setActiveLinkTextColor(Qt::black);
    m_smallChangeLabel->addLink(linkStart, int(all.size()), kAllWithdrawLink);
    QPointer<TOBalanceWithdrawViewController> weakSelf(this);
    m_smallChangeLabel->setOnLinkTapped([weakSelf](const RichLabel::Link& link) {
        if (weakSelf && link.value == kAllWithdrawLink)
            weakSelf->tapAllWithdraw();
    });
    Geometry::setFrame(m_smallChangeLabel, QRectF(0, 98, width, 26));

    m_twoHoursLabel = ChangeArt::makeFormLabel(root, QRectF(15, 212, width - 30, 20),
                                               AppLocalizedString(QStringLiteral("2小时内到账")));
    m_twoHoursLabel->setFont(Fonts::systemFont(13));
    m_twoHoursLabel->setTextColor(QColor(150, 150, 150));

    m_withdrawBtn = ChangeArt::makeMainButton(root, QRectF(15, 245, width - 30, 45), QStringLiteral("withdrawBtn"),
                                              AppLocalizedString(QStringLiteral("提现")));
    m_withdrawBtn->addTarget(ControlEventFlag::TouchUpInside,
                             [this](Control*) { withdrawButtonClicked(m_withdrawBtn); }, this);
}

void TOBalanceWithdrawViewController::tapAllWithdraw()
{
    m_moneyTF->setText(QString::number(ChangeArt::leadingDecimal(m_balanceStr), 'f', 2));
}

void TOBalanceWithdrawViewController::textFieldTextShouldChanged(TextField* field)
{
    const QString text = field->text();
    ChangeArt::setFormButtonOn(m_withdrawBtn, !text.isEmpty() && ChangeArt::leadingDecimal(text) != 0, ChangeArt::kFormPaleGreen);
}

void TOBalanceWithdrawViewController::chooseCashCardBtnClicked(Button*)
{
    m_cashCardPickerView = TOCashCardPickerView::showOver(view(), testData(), this);
}

void TOBalanceWithdrawViewController::cashCardPickerViewPickData(const std::shared_ptr<TOCashCardModel>& model)
{
    if (!model)
        return;
    m_cashCardModel = model;
    if (model->isNewCardEntry())
        m_bankCardNumBtn->setTitle(AppLocalizedString(TOCashCardModel::kNewCard));
    else
        m_bankCardNumBtn->setTitle(QStringLiteral("%1(%2)").arg(AppLocalizedString(model->cashCardName),
                                                               model->cashCardNumber.right(4)));
    TOCashCardPickerView::remove(m_cashCardPickerView);
}

void TOBalanceWithdrawViewController::withdrawButtonClicked(Button*)
{
    if (m_withdrawing)
        return;
    if (!isWithdrawAmount(m_moneyTF->text())) {
        showText(QStringLiteral("请输入正确的金额"));
        return;
    }
    if (PayPasswordState::userRecordSaysNone()) {
        showText(QStringLiteral("请先设置支付密码"));
        return;
    }
    auto* sheet = new ZPTradeView(Geometry::frame(view()));
    QPointer<TOBalanceWithdrawViewController> weakSelf(this);
    sheet->setFinish([weakSelf](const QString& digits) {
        if (weakSelf)
            weakSelf->finishWithPassword(digits);
    });
    sheet->show();
}

void TOBalanceWithdrawViewController::finishWithPassword(const QString& digits)
{
    if (m_withdrawing)
        return;
    m_withdrawing = true;
    Retained self(this);
    TOMyManager::validatePayPwd(StringMd5::md5(digits), [self](int result, const QVariant&) {
        if (!self)
            return;
        self->m_withdrawing = false;
        if (result != 1) {
            self->showText(QStringLiteral("密码错误，支付失败"));
            return;
        }
        // The reply holds the screen: a password verified after the user left still withdraws.
        self->preaPushViewController();
    });
}

void TOBalanceWithdrawViewController::preaPushViewController()
{
    m_withdrawing = true;
    if (m_cashCardModel && m_cashCardModel->isNewCardEntry()) {
        m_withdrawing = false;
        pushViewController(new TOBalanceAddCashCardViewController);
        return;
    }
    Retained self(this);
    TOMyManager::userWalletUpdateWithUserId(
        StringExtension::acquireUserId(), QStringLiteral("desc"), m_moneyTF->text(),
        [self](int result, const QVariant&) {
            if (!self)
                return;
            self->m_withdrawing = false;
            if (result != 1) {
                self->showText(QStringLiteral("提现失败"));
                return;
            }
            self->showText(QStringLiteral("提现成功"));
            Dispatch::after(500, [] {
                NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_WALLETBALANCE"));
            });
        });
}

void TOBalanceWithdrawViewController::setPayPassword()
{
    auto* reset = new TOLostPwdViewController;
    reset->setIsPayPwd(true);
    reset->setTitle(AppLocalizedString(QStringLiteral("设置支付密码")));
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(reset, true);
}
