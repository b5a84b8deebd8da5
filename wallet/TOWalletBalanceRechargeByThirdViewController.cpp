/*
 * Offers two exclusive top-up choices and carries the chosen number to the next screen. creatUI()
 * builds two rows, each a wide button with a small mark button at its right, and taps on either
 * part reach tapRechargeSelectedBtn(). That method repaints both marks and stores the row's tag in
 * m_btnInteger, which tapCertainBtn() turns into text for the screen it pushes. The marks and
 * m_btnInteger must change together, or the screen would show one choice and pass on the other.
 */
#include "wallet/TOWalletBalanceRechargeByThirdViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "wallet/ChangeArt.h"
#include "wallet/TONewWalletRechargeOneViewController.h"

TOWalletBalanceRechargeByThirdViewController::TOWalletBalanceRechargeByThirdViewController(QObject* parent)
    : BaseViewController(parent)
{
}

void TOWalletBalanceRechargeByThirdViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("充值方式")));
    QWidget* root = view();
    const double width = Screen::bounds().width();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    m_chooseRechargeInfoLabel = ChangeArt::makeFormLabel(
        root, QRectF(0, 5, width, 40), QStringLiteral("  %1").arg(AppLocalizedString(QStringLiteral("请选择充值方式"))));
    m_chooseRechargeInfoLabel->setTextColor(QColor(130, 130, 130));
    QWidget* panel = ChangeArt::makeFormPanel(root, 45, width, 2, 55);
    // Builds one row at height y in the panel. The row button is the return value and the mark
    // comes back through the reference, so one call fills both members. The tags 1 and 2 are the
    // values that end up in m_btnInteger.
    const auto choice = [&](int tag, const QString& name, const QString& text, double y, QPointer<Button>& mark) {
        auto* button = new Button(ButtonType::Custom, panel);
        button->setObjectName(name);
        button->setTag(tag);
        button->setTitle(QStringLiteral("         %1").arg(AppLocalizedString(text)));
        button->setTitleColor(QColor(51, 51, 51));
        button->titleLabel()->setFont(Fonts::systemFont(16));
        button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
        Geometry::setFrame(button, QRectF(0, y, width, 55));
        // The button pointer is captured by value because the tap comes long after this local
        // variable is gone.
        button->addTarget(ControlEventFlag::TouchUpInside, [this, button](Control*) { tapRechargeSelectedBtn(button); },
                          this);
        mark = new Button(ButtonType::Custom, panel);
        mark->setObjectName(name + QStringLiteral("Mark"));
        mark->setTag(tag);
        // The mark is 22 wide and starts 40 from the right edge, which leaves 18 free: at a width
        // of 375 it spans x 335 to 357. The offset of 16 roughly centres it in the 55-high row.
        Geometry::setFrame(mark, QRectF(width - 40, y + 16, 22, 22));
        // The mark passes the row button as sender, so both parts of a row are handled alike.
        mark->addTarget(ControlEventFlag::TouchUpInside, [this, button](Control*) { tapRechargeSelectedBtn(button); },
                        this);
        return button;
    };
    m_rechargeBtn1 = choice(1, QStringLiteral("rechargeBtn1"), QStringLiteral("大陆充值"), 0, m_selectedBtn1);
    m_rechargeBtn2 = choice(2, QStringLiteral("rechargeBtn2"), QStringLiteral("Overseas top-up"), 55, m_selectedBtn2);
    // The partial image stands for the chosen row. This first painting must agree with the 1
    // stored in m_btnInteger at the end of this method.
    m_selectedBtn1->setBackgroundImage(ChangeArt::image(QStringLiteral("checkbox_partial")));
    m_selectedBtn2->setBackgroundImage(ChangeArt::image(QStringLiteral("checkbox_unchecked")));
    m_rechargeBtn = new Button(ButtonType::Custom, root);
    m_rechargeBtn->setObjectName(QStringLiteral("rechargeBtn"));
    m_rechargeBtn->setTitle(AppLocalizedString(QStringLiteral("下一步")));
    m_rechargeBtn->setTitleColor(Qt::white);
    m_rechargeBtn->setCornerRadius(5);
    Geometry::setBackgroundColor(m_rechargeBtn, ChangeArt::kBlue);
    Geometry::setFrame(m_rechargeBtn, QRectF(15, 190, width - 30, 45));
    m_rechargeBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapCertainBtn(m_rechargeBtn); }, this);
    m_btnInteger = 1;
}

void TOWalletBalanceRechargeByThirdViewController::tapRechargeSelectedBtn(Button* sender)
{
    if (!sender)
        return;
    // Any tag other than 1 paints the second row as chosen, so a third row would need its own case
    // here.
    const bool mainland = sender->tag() == 1;
    m_selectedBtn1->setBackgroundImage(
        ChangeArt::image(mainland ? QStringLiteral("checkbox_partial") : QStringLiteral("checkbox_unchecked")));
    m_selectedBtn2->setBackgroundImage(
        ChangeArt::image(mainland ? QStringLiteral("checkbox_unchecked") : QStringLiteral("checkbox_partial")));
    m_btnInteger = sender->tag();
}

void TOWalletBalanceRechargeByThirdViewController::tapCertainBtn(Button*)
{
    auto* recharge = new TONewWalletRechargeOneViewController;
    // The choice travels as the text "1" or "2" and is set before the push, so the new screen has
    // it before it is put on the stack.
    recharge->setPreaRechargeType(QString::number(m_btnInteger));
    pushViewController(recharge);
}
