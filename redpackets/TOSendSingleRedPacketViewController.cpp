#include "redpackets/TOSendSingleRedPacketViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "wallet/TORedPacketTypeChooseViewController.h"

TOSendSingleRedPacketViewController::TOSendSingleRedPacketViewController(QObject* parent)
    : BaseViewController(parent)
{
}

void TOSendSingleRedPacketViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("发红包")));
    const auto contacts = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(m_preaToId);
    const auto contact = contacts.value(0);
    const QString peer = contact ? (contact->markName.isEmpty() ? contact->nickName : contact->markName) : m_preaToId;
    m_peerLabel = new Label(view());
    m_peerLabel->setObjectName(QStringLiteral("peerLabel"));
    m_peerLabel->setFont(Fonts::systemFont(17));
    m_peerLabel->setTextAlignment(TextAlignment::Center);
    m_peerLabel->setText(peer);
    Geometry::setFrame(m_peerLabel, QRectF(0, 40, Screen::bounds().width(), 30));
}

void TOSendSingleRedPacketViewController::popViewController()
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
