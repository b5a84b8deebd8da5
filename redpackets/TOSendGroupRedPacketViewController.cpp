#include "redpackets/TOSendGroupRedPacketViewController.h"

#include "app/AppLocalizedString.h"
#include "groups/TOGroupModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "wallet/TORedPacketTypeChooseViewController.h"

TOSendGroupRedPacketViewController::TOSendGroupRedPacketViewController(QObject* parent)
    : BaseViewController(parent)
{
}

void TOSendGroupRedPacketViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("发红包")));
    const auto groups = TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(m_preaToId);
    const auto group = groups.value(0);
    const QString peer = group ? group->name : m_preaToId;
    m_peerLabel = new Label(view());
    m_peerLabel->setObjectName(QStringLiteral("peerLabel"));
    m_peerLabel->setFont(Fonts::systemFont(17));
    m_peerLabel->setTextAlignment(TextAlignment::Center);
    m_peerLabel->setText(peer);
    Geometry::setFrame(m_peerLabel, QRectF(0, 40, Screen::bounds().width(), 30));
}

void TOSendGroupRedPacketViewController::popViewController()
{
    if (NavigationController* navigation = navigationController()) {
        for (ViewController* screen : navigation->viewControllers())
            if (qobject_cast<TORedPacketTypeChooseViewController*>(screen)) {
                navigation->popToViewController(screen, true);
                return;
            }
    }
    BaseViewController::popViewController();
}
