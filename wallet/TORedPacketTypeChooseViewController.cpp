#include "wallet/TORedPacketTypeChooseViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOChooseFriendsViewController.h"
#include "groups/TOChooseGroupsViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

namespace {

const QString kRedPacketMode = QStringLiteral("红包");

}  // namespace

TORedPacketTypeChooseViewController::TORedPacketTypeChooseViewController(QObject* parent)
    : BaseViewController(parent)
{
}

void TORedPacketTypeChooseViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), QColor(255, 51, 0));
    setNavigationBarTintColor(QColor(213, 80, 71));
    setTitle(AppLocalizedString(QStringLiteral("发红包")));
}

void TORedPacketTypeChooseViewController::creatUI()
{
    QWidget* root = view();
    const double width = Screen::bounds().width();
    const auto makeKind = [&](int tag, const QString& name, const QString& title, double y) {
        auto* button = new Button(ButtonType::Custom, root);
        button->setObjectName(name);
        button->setTag(tag);
        button->setTitle(AppLocalizedString(title));
        button->setTitleColor(QColor(255, 51, 0));
        button->titleLabel()->setFont(Fonts::boldSystemFont(18));
        Geometry::setBackgroundColor(button, QColor(255, 226, 177));
        button->setCornerRadius(8);
        Geometry::setFrame(button, QRectF(40, y, width - 80, 60));
        button->addTarget(ControlEventFlag::TouchUpInside, [this, button](Control*) { typeButtonClicked(button); },
                          this);
        return button;
    };
    m_single = makeKind(1, QStringLiteral("singleRedPacketBtn"), QStringLiteral("单个红包"), 120);
    m_group = makeKind(2, QStringLiteral("groupRedPacketBtn"), QStringLiteral("群红包"), 210);
}

void TORedPacketTypeChooseViewController::typeButtonClicked(Button* sender)
{
    if (!sender)
        return;
    // The chooser hands its kind to the picker as the picker's mode, so a pick leads on.
    if (sender->tag() == 1) {
        UserDefaults::standard().setString(QStringLiteral("RedPacket"), QStringLiteral("Wallet_ServiceType"));
        UserDefaults::standard().synchronize();
        auto* picker = new TOChooseFriendsViewController;
        picker->setViewTag(kRedPacketMode);
        pushViewController(picker);
    } else if (sender->tag() == 2) {
        auto* picker = new TOChooseGroupsViewController;
        picker->setViewTag(kRedPacketMode);
        pushViewController(picker);
    }
}
