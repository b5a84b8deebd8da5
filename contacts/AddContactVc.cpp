#include "contacts/AddContactVc.h"

#include "app/AppLocalizedString.h"

AddContactVc::AddContactVc(QObject* parent) : BaseViewController(parent) {}

void AddContactVc::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    if (title().isEmpty())
        setTitle(AppLocalizedString(QStringLiteral("添加新朋友")));
}
