#include "moments/BRFriendFieldViewController.h"

#include "app/AppLocalizedString.h"

BRFriendFieldViewController::BRFriendFieldViewController(QObject* parent) : BaseViewController(parent) {}

void BRFriendFieldViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("Brisel友圈")));
}
