#include "redpackets/BRSetMoneyViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/Fonts.h"
#include "redpackets/CreatQrViewController.h"

namespace {

void setMoneyHud(QWidget* view, const QString& text)
{
    QWidget* host = Window::keyWindow() ? static_cast<QWidget*>(Window::keyWindow()) : view;
    // One notice at a time.
    ProgressHUD::hideAllFor(host, false);
    ProgressHUD* hud = ProgressHUD::showAddedTo(host, true);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setLabelText(text);
    hud->setRemoveFromSuperviewOnHide(true);
    hud->hide(true, 2000);
}

}  // namespace

BRSetMoneyViewController::BRSetMoneyViewController(QObject* parent) : BaseViewController(parent) {}

void BRSetMoneyViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QWidget* root = view();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    const bool pay = m_type == QLatin1String("0");
    setTitle(pay ? QStringLiteral("付款") : QStringLiteral("收款"));
    const double width = Geometry::bounds(root).width();
    auto* panel = new QWidget(root);
    Geometry::setBackgroundColor(panel, Qt::white);
    Geometry::setFrame(panel, QRectF(0, 15, width, 110));
    m_titleView = new Label(pay ? QStringLiteral("付款金额") : QStringLiteral("收款金额"), panel);
    m_titleView->setObjectName(QStringLiteral("titleView"));
    m_titleView->setFont(Fonts::systemFont(14));
    Geometry::setFrame(m_titleView, QRectF(15, 10, width - 30, 20));
    auto* yuan = new Label(QStringLiteral("¥"), panel);
    yuan->setFont(Fonts::boldSystemFont(30));
    Geometry::setFrame(yuan, QRectF(15, 45, 30, 50));
    m_moneyView = new TextField(panel);
    m_moneyView->setObjectName(QStringLiteral("moneyView"));
    m_moneyView->setFont(Fonts::boldSystemFont(30));
    m_moneyView->setDelegate(this);
    m_moneyView->setKeyboardType(KeyInput::KeyboardType::NumbersAndPunctuation);
    Geometry::setFrame(m_moneyView, QRectF(45, 45, width - 60, 50));
    auto* confirm = new Button(ButtonType::Custom, root);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setTitle(AppLocalizedString(QStringLiteral("确定")));
    confirm->setTitleColor(Qt::white);
    confirm->setCornerRadius(4);
    Geometry::setBackgroundColor(confirm, QColor(9, 187, 7));
    Geometry::setFrame(confirm, QRectF(15, 145, width - 30, 46));
    confirm->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { creatQrView(); }, this);
}

bool BRSetMoneyViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void BRSetMoneyViewController::creatQrView()
{
    const QString amount = m_moneyView->text();
    if (amount.isEmpty()) {
        setMoneyHud(view(), QStringLiteral("金额不能为空"));
        return;
    }
    auto* qr = new CreatQrViewController;
    qr->setType(m_type == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1"));
    // As typed: the server decides what it takes for an amount.
    qr->setAmount(amount);
    if (navigationController())
        navigationController()->pushViewController(qr, true);
}
