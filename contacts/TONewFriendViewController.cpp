#include "contacts/TONewFriendViewController.h"

#include "app/AppLocalizedString.h"

TONewFriendViewController::TONewFriendViewController(QObject* parent) : BaseViewController(parent) {}

void TONewFriendViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    if (title().isEmpty())
        setTitle(AppLocalizedString(QStringLiteral("新的朋友")));
}
