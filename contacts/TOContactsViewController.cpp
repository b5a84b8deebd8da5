#include "contacts/TOContactsViewController.h"

#include "app/AppLocalizedString.h"

TOContactsViewController::TOContactsViewController(QObject* parent) : BaseViewController(parent) {}

void TOContactsViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("联系人")));
}
