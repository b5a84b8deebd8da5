/*
 * Puts a header of payment methods above a grid of services and opens the screen that belongs to a
 * tap. creatUI() creates both views and makes this controller their delegate. Header taps arrive
 * as a number and are matched directly, while grid taps arrive as a model whose webUrl is looked
 * up in a fixed table of makers. A new grid service therefore needs both a model entry and a maker
 * under the same name.
 */
#include "wallet/TOWalletViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOChooseFriendsViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "wallet/TOBalanceViewController.h"
#include "wallet/TORedPacketTypeChooseViewController.h"
#include "wallet/TOWalletCashCardListViewController.h"
#include "wallet/TOWalletServiceModel.h"

#include <QHash>

namespace {

constexpr double kWalletHeaderHeight = 140;

// Maps a screen name to a function that creates that screen. The table is built on the first call
// and kept for the life of the program, so returning a reference is sound.
const QHash<QString, TOWalletViewController::ScreenMaker>& walletScreenMakers()
{
    static const QHash<QString, TOWalletViewController::ScreenMaker> makers{
        {QStringLiteral("TOChooseFriendsViewController"),
         [] {
             // From the wallet the picker transfers to the picked friend.
             auto* picker = new TOChooseFriendsViewController;
             // Set before the picker is returned, so it is in place when the caller pushes the
             // screen.
             picker->setViewTag(QStringLiteral("转账"));
             return static_cast<ViewController*>(picker);
         }},
        {QStringLiteral("TORedPacketTypeChooseViewController"),
         [] { return static_cast<ViewController*>(new TORedPacketTypeChooseViewController); }},
    };
    return makers;
}

}  // namespace

TOWalletViewController::TOWalletViewController(QObject* parent)
    : BaseViewController(parent)
{
}

ViewController* TOWalletViewController::screenNamed(const QString& className)
{
    const auto& makers = walletScreenMakers();
    const auto it = makers.find(className);
    // The first call operator-like step, value(), fetches the maker and the final parentheses run
    // it, so each successful lookup creates another screen. The caller must take charge of the
    // result.
    return it == makers.end() ? nullptr : it.value()();
}

void TOWalletViewController::viewDidLoad()
{
    setTitle(AppLocalizedString(QStringLiteral("我的钱包")));
    BaseViewController::viewDidLoad();
}

void TOWalletViewController::creatUI()
{
    QWidget* root = view();
    const double width = Screen::bounds().width();
    const double height = Screen::bounds().height();
    m_headerView = new TOCustomWalletView(root);
    m_headerView->setObjectName(QStringLiteral("walletHeader"));
    Geometry::setFrame(m_headerView, QRectF(0, 0, width, kWalletHeaderHeight));
    m_headerView->setDelegate(this);
    // The grid takes the height the header leaves: on a screen 667 high it starts at 140 and is
    // 527 high.
    m_collectionView = new TOCustomWalletCollectionView(
        QRectF(0, kWalletHeaderHeight, width, height - kWalletHeaderHeight), root);
    m_collectionView->setDelegate(this);
}

// Tag 2 opens the balance and tag 3 the card list; other tags are ignored.
void TOWalletViewController::customWalletViewButtonClicked(int tag)
{
    if (tag == 2)
        pushViewController(new TOBalanceViewController);
    else if (tag == 3)
        pushViewController(new TOWalletCashCardListViewController);
}

void TOWalletViewController::customWalletCollectionViewCellClicked(const std::shared_ptr<TOWalletServiceModel>& model)
{
    // Text that is not a number converts to 0, so an empty or unreadable type is ignored like any
    // type other than 1.
    if (!model || model->modelType.toInt() != 1)
        return;
    if (model->webUrl == QStringLiteral("TOChooseFriendsViewController")) {
        // Stored and synchronised before the picker is created, so the setting is already there
        // when that screen starts. The red-packet entry leaves the setting untouched.
        UserDefaults::standard().setString(QStringLiteral("transfer"), QStringLiteral("Wallet_ServiceType"));
        UserDefaults::standard().synchronize();
    }
    // A name without a maker gives null, and the tap then has no effect.
    if (ViewController* screen = screenNamed(model->webUrl))
        pushViewController(screen);
}
