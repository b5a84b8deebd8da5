#include "conversations/BRSessionListViewController.h"

#include "conversations/BRChatListLeftItem.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/DrawerController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/controllers/NavigationItem.h"

BRSessionListViewController::BRSessionListViewController(QObject* parent) : ViewController(parent) {}

void BRSessionListViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    makeUI();
}

void BRSessionListViewController::makeUI()
{
    setupLeftMenuItem();
    setupRightMenuItem();
    setCommonConfig();
}

void BRSessionListViewController::setupLeftMenuItem()
{
    BRChatListLeftItem* item = BRChatListLeftItem::button();
    item->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { leftButtonPress(); }, this);
    item->setTintColor(QColor(79, 74, 102));
    m_leftItem = item;
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(item, navigationItem()));
}

void BRSessionListViewController::setupRightMenuItem()
{
    auto* item = new BarButtonItem(Images::named(QStringLiteral("add_icon")), BarButtonItem::Style::Done,
                                   [this](BarButtonItem&) { rightButtonPress(); }, navigationItem());
    item->setObjectName(QStringLiteral("sessionListAdd"));
    navigationItem()->setRightBarButtonItem(item);
}

void BRSessionListViewController::setCommonConfig()
{
    auto* logo = new ImageView(Images::named(QStringLiteral("logo")));
    logo->setObjectName(QStringLiteral("sessionListLogo"));
    navigationItem()->setTitleView(logo);
}

void BRSessionListViewController::leftButtonPress()
{
    if (DrawerController* drawer = drawerController())
        drawer->toggleDrawerSide(DrawerController::Side::Left, true);
}
