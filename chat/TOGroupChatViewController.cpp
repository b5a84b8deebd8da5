#include "chat/TOGroupChatViewController.h"

#include "groups/TOGroupModel.h"
#include "messaging/TOMessageListModel.h"
#include "platform/ui/controllers/NavigationController.h"

TOGroupChatViewController::TOGroupChatViewController(QObject* parent) : BaseViewController(parent) {}

void TOGroupChatViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_groupName);
}

void TOGroupChatViewController::popViewController()
{
    if (m_fromSaoyisaoFlag == 15 && navigationController()) {
        navigationController()->popToRootViewController(true);
        return;
    }
    BaseViewController::popViewController();
}
