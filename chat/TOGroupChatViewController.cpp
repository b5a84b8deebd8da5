#include "chat/TOGroupChatViewController.h"

#include "groups/TOGroupModel.h"
#include "messaging/TOMessageListModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "storage/TOSQDBMessageDataModel.h"

TOGroupChatViewController::TOGroupChatViewController(QObject* parent) : BaseViewController(parent) {}

TOGroupChatViewController::~TOGroupChatViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void TOGroupChatViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_groupName);
    auto* info = new Button;
    info->setObjectName(QStringLiteral("groupChatInfo"));
    info->setTitle(QStringLiteral("···"));
    info->setTitleColor(Qt::white);
    Geometry::setFrame(info, QRectF(0, 0, 44, 30));
    info->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { openGroupSituation(); }, this);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(info));
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("NOTIFICATION_REFRESH_GROUPS_NAME"),
                                                    [this](const Notification& note) {
        const QString name = note.userInfo.value(QStringLiteral("name")).toString();
        const QString groupId = note.userInfo.value(QStringLiteral("groupId")).toString();
        // A rename that names its group is for that group's chat only.
        if (name.isEmpty() || (!groupId.isEmpty() && groupId != QString::number(m_destId)))
            return;
        m_groupName = name;
        setTitle(name);
    });
}

void TOGroupChatViewController::openGroupSituation()
{
    auto* page = new TOGroupSituationViewController;
    page->setFromType(m_fromType);
    page->setDestId(m_destId);
    page->setDelegate(this);
    page->setSessionId(QStringLiteral("200000") + QString::number(m_destId));
    if (navigationController())
        navigationController()->pushViewController(page, true);
}

void TOGroupChatViewController::deleteMsgHistory()
{
    if (!m_preSession)
        return;
    m_preSession->lastMsg = QString();
    m_preSession->messageType = 2;
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(*m_preSession);
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
}

void TOGroupChatViewController::popViewController()
{
    if (m_fromSaoyisaoFlag == 15 && navigationController()) {
        navigationController()->popToRootViewController(true);
        return;
    }
    BaseViewController::popViewController();
}
