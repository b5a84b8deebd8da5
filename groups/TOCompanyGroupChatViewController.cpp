#include "groups/TOCompanyGroupChatViewController.h"

#include "app/AppLocalizedString.h"

TOCompanyGroupChatViewController::TOCompanyGroupChatViewController(QObject* parent) : BaseViewController(parent) {}

void TOCompanyGroupChatViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    if (title().isEmpty())
        setTitle(AppLocalizedString(QStringLiteral("群聊")));
}
