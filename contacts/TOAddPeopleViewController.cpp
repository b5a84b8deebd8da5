#include "contacts/TOAddPeopleViewController.h"

#include "app/AppLocalizedString.h"

TOAddPeopleViewController::TOAddPeopleViewController(QObject* parent) : BaseViewController(parent) {}

void TOAddPeopleViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    if (title().isEmpty())
        setTitle(AppLocalizedString(QStringLiteral("添加联系人")));
}
