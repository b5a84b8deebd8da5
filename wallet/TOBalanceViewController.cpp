#include "wallet/TOBalanceViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/lists/CollectionViewFlowLayout.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "profile/TOMyManager.h"
#include "redpackets/BRSetMoneyViewController.h"
#include "wallet/ChangeArt.h"
#include "wallet/TOBalanceUseDetailsViewController.h"
#include "wallet/TOBalanceWithdrawViewController.h"
#include "wallet/TONewWalletRechargeOneViewController.h"

#include <QLinearGradient>

namespace {

const QString kRefreshBalance = QStringLiteral("NOTIFICATION_REFRESH_WALLETBALANCE");
const QString kBalanceCellId = QStringLiteral("cell");

struct BalanceGridEntry {
    const char* image;
    const char* caption;
};
constexpr BalanceGridEntry kBalanceGrid[] = {{"充值", "充值"}, {"fukuan", "付款码"}, {"shoukaun", "收款码"}};

}  // namespace

TOBalanceViewController::TOBalanceViewController(QObject* parent)
    : BaseViewController(parent)
{
}

TOBalanceViewController::~TOBalanceViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void TOBalanceViewController::viewDidLoad()
{
    setTitle(AppLocalizedString(QStringLiteral("我的钱包")));
    QPointer<TOBalanceViewController> self(this);
    NotificationCenter::defaultCenter().addObserver(this, kRefreshBalance, [self](const Notification&) {
        if (self)
            self->refreshMoney();
    });
    BaseViewController::viewDidLoad();
}

void TOBalanceViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    refreshMoney();
}

void TOBalanceViewController::creatUI()
{
    QWidget* root = view();
    const double width = Screen::bounds().width();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));

    auto* top = new QWidget(root);
    Geometry::setBackgroundColor(top, QColor(36, 120, 200));
    Geometry::setFrame(top, QRectF(0, 0, width, 150));
    m_accountYUEBtn = new Button(ButtonType::Custom, top);
    m_accountYUEBtn->setObjectName(QStringLiteral("accountYUEBtn"));
    m_accountYUEBtn->setTitle(AppLocalizedString(QStringLiteral("账户余额（元）")));
    m_accountYUEBtn->setTitleColor(QColor(220, 235, 250));
    m_accountYUEBtn->titleLabel()->setFont(Fonts::systemFont(14));
    Geometry::setFrame(m_accountYUEBtn, QRectF(0, 28, width, 24));
    m_moneyLabel = new Label(top);
    m_moneyLabel->setObjectName(QStringLiteral("moneyLabel"));
    m_moneyLabel->setText(QStringLiteral("0.00"));
    m_moneyLabel->setTextColor(Qt::white);
    m_moneyLabel->setFont(Fonts::boldSystemFont(36));
    m_moneyLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_moneyLabel, QRectF(0, 60, width, 50));

    const auto makeButton = [&](const QString& name, const QString& title, double x, bool filled) {
        auto* button = new Button(ButtonType::Custom, root);
        button->setObjectName(name);
        button->setTitle(AppLocalizedString(title));
        button->setTitleColor(filled ? Qt::white : QColor(36, 120, 200));
        button->titleLabel()->setFont(Fonts::systemFont(16));
        Geometry::setBackgroundColor(button, filled ? ChangeArt::kFormGreen : Qt::white);
        button->setCornerRadius(5);
        Geometry::setFrame(button, QRectF(x, 162, width / 2 - 22.5, 44));
        return button;
    };
    m_rechargeBtn = makeButton(QStringLiteral("rechargeBtn"), QStringLiteral("充值"), 15, true);
    m_withdrawBtn = makeButton(QStringLiteral("withdrawBtn"), QStringLiteral("提现"), width / 2 + 7.5, false);
    m_rechargeBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { rechargeBtnClicked(m_rechargeBtn); },
                             this);
    m_withdrawBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { withDrawBtnClicked(m_withdrawBtn); },
                             this);

    navigationItem()->setRightBarButtonItem(
        creatButtonOnNavigationBarWithTitle(AppLocalizedString(QStringLiteral("零钱明细")), QRectF(0, 0, 75, 30), 0));

    auto* layout = new CollectionViewFlowLayout;
    layout->setItemSize(QSizeF((width - 2) / 3, 100));
    layout->setMinimumInteritemSpacing(1);
    layout->setMinimumLineSpacing(1);
    m_collectView = new CollectionView(QRectF(0, 220, width, 100), layout, root);
    m_collectView->setObjectName(QStringLiteral("balanceGrid"));
    Geometry::setBackgroundColor(m_collectView, QColor(242, 242, 242));
    m_collectView->registerClass<CollectionViewCell>(kBalanceCellId);
    m_collectView->setDataSource(this);
    m_collectView->setDelegate(this);
}

void TOBalanceViewController::refreshMoney()
{
    ++m_fetches;
    QPointer<TOBalanceViewController> self(this);
    TOMyManager::getBalance([self](int result, const QVariant& reply) {
        if (!self)
            return;
        if (result == 1)
            self->m_moneyLabel->setText(Values::string(reply.toMap().value(QStringLiteral("data"))));
        else
            self->showText(QStringLiteral("网络异常"));
    });
}

void TOBalanceViewController::rechargeBtnClicked(Button*)
{
    pushViewController(new TONewWalletRechargeOneViewController);
}

void TOBalanceViewController::withDrawBtnClicked(Button*)
{
    auto* withdraw = new TOBalanceWithdrawViewController;
    withdraw->setBalanceStr(m_moneyLabel->text());
    pushViewController(withdraw);
}

void TOBalanceViewController::tapRightNavigationBar(Button*)
{
    pushViewController(new TOBalanceUseDetailsViewController);
}

QLinearGradient TOBalanceViewController::setChangeColorWithView(QWidget* view, const QColor& startColor,
                                                                const QColor& endColor)
{
    const QRectF bounds = view ? Geometry::bounds(view) : QRectF();
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, startColor);
    gradient.setColorAt(1, endColor);
    return gradient;
}

int TOBalanceViewController::collectionViewNumberOfItemsInSection(CollectionView*, int)
{
    return 3;
}

CollectionViewCell* TOBalanceViewController::collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                                                const IndexPath& indexPath)
{
    CollectionViewCell* cell = collectionView->dequeueReusableCell(kBalanceCellId, indexPath);
    Geometry::setBackgroundColor(cell, Qt::white);
    const BalanceGridEntry& entry = kBalanceGrid[qBound(0, indexPath.item(), 2)];
    auto* image = cell->contentView()->findChild<ImageView*>();
    auto* label = cell->contentView()->findChild<Label*>();
    if (!image) {
        image = new ImageView(cell->contentView());
        label = new Label(cell->contentView());
        label->setFont(Fonts::systemFont(14));
        label->setTextColor(QColor(51, 51, 51));
        label->setTextAlignment(TextAlignment::Center);
    }
    const double w = (Screen::bounds().width() - 2) / 3;
    Geometry::setFrame(cell->contentView(), QRectF(0, 0, w, 100));
    image->setImage(ChangeArt::image(QString::fromUtf8(entry.image)));
    Geometry::setFrame(image, QRectF(w / 2 - 15, 10, 30, 30));
    label->setText(QString::fromUtf8(entry.caption));
    Geometry::setFrame(label, QRectF(0, 50, w, 20));
    return cell;
}

void TOBalanceViewController::collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView,
                                                                    const IndexPath& indexPath)
{
    collectionView->deselectItemAtIndexPath(indexPath, false);
    NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    // Grid taps keep the bottom bar as it is.
    switch (indexPath.item()) {
    case 0:
        navigation->pushViewController(new TONewWalletRechargeOneViewController, true);
        break;
    case 1:
    case 2: {
        auto* money = new BRSetMoneyViewController;
        money->setType(indexPath.item() == 1 ? QStringLiteral("0") : QStringLiteral("1"));
        navigation->pushViewController(money, true);
        break;
    }
    default:
        break;
    }
}
