#include "groups/TOCreatGroupViewController.h"

#include "app/AppLocalizedString.h"

TOCreatGroupViewController::TOCreatGroupViewController(QObject* parent) : BaseViewController(parent) {}

void TOCreatGroupViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    if (title().isEmpty())
        setTitle(AppLocalizedString(QStringLiteral("选择联系人")));
}
