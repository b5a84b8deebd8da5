#include "discover/BRDiscoveryViewController.h"

#include "app/AppLocalizedString.h"

BRDiscoveryViewController::BRDiscoveryViewController(QObject* parent) : BaseViewController(parent) {}

void BRDiscoveryViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("发现")));
}
