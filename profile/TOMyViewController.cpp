#include "profile/TOMyViewController.h"

#include "app/AppLocalizedString.h"

TOMyViewController::TOMyViewController(QObject* parent) : BaseViewController(parent) {}

void TOMyViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("我的")));
}
