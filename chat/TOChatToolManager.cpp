#include "chat/TOChatToolManager.h"

#include "contacts/TOChooseFriendsViewController.h"
#include "platform/ui/controllers/NavigationController.h"

void TOChatToolManager::sendNameCardWithController(ViewController* controller,
                                                   std::function<void(const QString& card)> completed)
{
    NavigationController* navigation = controller ? controller->navigationController() : nullptr;
    if (!navigation)
        return;
    auto* picker = new TOChooseFriendsViewController;
    picker->returnChooseFriendsBlock([completed = std::move(completed)](const QString& card) {
        if (completed)
            completed(card);
    });
    navigation->pushViewController(picker, true);
}
