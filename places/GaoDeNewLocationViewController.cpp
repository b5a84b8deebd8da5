#include "places/GaoDeNewLocationViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/sdk/MapServices.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

GaoDeNewLocationViewController::GaoDeNewLocationViewController(QObject* parent) : BaseViewController(parent) {}

void GaoDeNewLocationViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("位置")));
    if (AMapServices::sharedServices().isMapReachable())
        return;
    auto* note = new Label(view());
    note->setObjectName(QStringLiteral("mapUnavailable"));
    note->setText(AppLocalizedString(QStringLiteral("地图服务暂不可用")));
    note->setTextAlignment(TextAlignment::Center);
    note->setTextColor(Color::rgb(136, 136, 136));
    Geometry::setFrame(note, QRectF(20, 180, 335, 30));
}

void GaoDeNewLocationViewController::confirmLocation(const QString& json, const QImage& snapshot)
{
    if (m_block)
        m_block(json, snapshot);
    if (navigationController())
        navigationController()->popViewController(true);
}
