#include "discover/BRScanningViewController.h"

#include "app/AppLocalizedString.h"

BRScanningViewController::BRScanningViewController(QObject* parent) : BaseViewController(parent) {}

void BRScanningViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    if (title().isEmpty())
        setTitle(AppLocalizedString(QStringLiteral("扫一扫")));
}
