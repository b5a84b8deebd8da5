#pragma once

#include "app/BaseViewController.h"
#include "platform/sdk/AMapKit.h"

#include <QPointer>
#include <QString>

class Label;

// The place of a location message on a map, with its name in a panel and "导航", which asks
// the map service for a route link and opens it. The content is peer input: a place off the
// earth shows an error instead of a map. The route starts at the sender's position the content
// carries ("oriLat", "oriLut"); content without one starts at this phone's position, and with
// neither the screen says the position is unknown instead of routing from 0,0.
class TOShowUserLocationViewController final : public BaseViewController, public AMapSearchDelegate {
    Q_OBJECT
public:
    explicit TOShowUserLocationViewController(QObject* parent = nullptr);
    ~TOShowUserLocationViewController() override;

    void setJsonStr(const QString& jsonStr) { m_jsonStr = jsonStr; }
    [[nodiscard]] QString jsonStr() const { return m_jsonStr; }

    void viewDidLoad() override;
    // The panel sits on the bottom of the part of the view the screen shows.
    void viewDidLayoutSubviews() override;

    void navigateClick();
    // Opens an http(s) link with the app's URL opener; anything else is not opened.
    bool openURLAtSafari(const QString& text);

    void onShareSearchDone(AMapSearchService& search, const AMapShareRequest& request,
                           const AMapShareResponse& response) override;

    [[nodiscard]] AMapMapView* mapView() const { return m_mapView; }
    [[nodiscard]] MapAnnotationPtr annotation() const { return m_annotation; }
    [[nodiscard]] bool showsError() const { return m_invalid; }

private:
    QString m_jsonStr;
    QPointer<AMapMapView> m_mapView;
    AMapSearchService* m_search = nullptr;
    MapAnnotationPtr m_annotation;
    QPointer<View> m_panel;
    bool m_invalid = false;
};
