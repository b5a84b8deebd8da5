/*
 * Shows one place from a location message on a map and turns a button press into a route link that
 * is opened outside the screen. viewDidLoad parses m_jsonStr and builds either an error label or
 * the map with its panel, so the text has to be set before the view loads. navigateClick parses
 * the same text again and sends a request through m_search; the answer comes back later in
 * onShareSearchDone, which passes the link to openURLAtSafari. A text set after loading changes
 * where the route leads but not the map or the panel.
 */
#include "places/TOShowUserLocationViewController.h"

#include "app/AppDelegate.h"
#include "places/LocationContent.h"
#include "platform/sdk/LocationManager.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QUrl>

TOShowUserLocationViewController::TOShowUserLocationViewController(QObject* parent) : BaseViewController(parent) {}

// Detaches first, so that an answer arriving during teardown can't call into an object that is
// partly destroyed. m_search is null when the view never loaded.
TOShowUserLocationViewController::~TOShowUserLocationViewController()
{
    if (m_search)
        m_search->setDelegate(nullptr);
}

void TOShowUserLocationViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    navigationItem()->setTitle(QStringLiteral("地理位置"));
    // The screen hears the route link's answer for as long as it lives, covered or not.
    m_search = new AMapSearchService(this);
    m_search->setDelegate(this);

    const QRectF bounds = Geometry::bounds(view());
    const LocationContent::Fields content = LocationContent::read(m_jsonStr);
    // The early return leaves m_mapView and m_panel null, and viewDidLayoutSubviews relies on that
    // to have nothing to place.
    if (!content.placeIsValid()) {
        m_invalid = true;
        auto* error = new Label(view());
        error->setObjectName(QStringLiteral("locationError"));
        error->setText(QStringLiteral("位置信息无效"));
        error->setFont(Fonts::systemFont(16));
        error->setTextColor(QColor(120, 120, 120));
        error->setTextAlignment(TextAlignment::Center);
        // The label's lower edge lies on the middle of the view: at 320 x 568 the frame is x 20, y
        // 244, width 280, height 40.
        Geometry::setFrame(error, QRectF(20, bounds.height() / 2 - 40, bounds.width() - 40, 40));
        error->show();
        return;
    }
    if (!m_mapView) {
        m_mapView = new AMapMapView(QRectF(0, 0, bounds.width(), bounds.height()), view());
        m_mapView->setMapType(AMapMapView::MapType::Standard);
        m_mapView->setZoomLevel(19);
        m_mapView->setShowsUserLocationAndLocate(true);
    }
    m_mapView->setCenterCoordinate({content.lat, content.lut});
    m_annotation = std::make_shared<MapPointAnnotation>();
    // The pin takes its coordinate back from the map, so it marks the centre the map reports; the
    // centre has to be set before this.
    m_annotation->coordinate = m_mapView->centerCoordinate();
    m_annotation->title = content.addr;
    m_mapView->show();
    m_mapView->addAnnotation(m_annotation);

    // This frame assumes that the whole view is visible; viewDidLayoutSubviews corrects it to the
    // part inside the window.
    auto* panel = new View(QRectF(0, bounds.height() - 150, bounds.width(), 150), view());
    m_panel = panel;
    panel->setObjectName(QStringLiteral("locationPanel"));
    panel->setBackgroundColor(Qt::white);
    auto* tag = new Label(QStringLiteral("[位置]"), panel);
    tag->setFont(Fonts::systemFont(18));
    tag->setTextColor(Qt::black);
    // The tag needs its final size here, because the address below is placed from the tag's bottom
    // edge.
    tag->sizeToFit();
    Geometry::setOrigin(tag, QPointF(10, 30));
    auto* address = new Label(content.addr, panel);
    address->setObjectName(QStringLiteral("locationAddress"));
    address->setFont(Fonts::systemFont(14));
    address->setTextColor(QColor(170, 170, 170));
    address->setNumberOfLines(0);
    // Leaves 10 points on the left and 100 on the right, where the button stands. At a width of
    // 320 the address spans 10 to 220 and the button 260 to 310.
    const double addressWidth = bounds.width() - 10 - 100;
    const double tagBottom = Geometry::frame(tag).bottom();
    address->setPreferredMaxLayoutWidth(addressWidth);
    const QSizeF fits = address->sizeThatFits(QSizeF(addressWidth, 150));
    // A long address is cut at the panel's lower edge. With a tag 22 points high its bottom is at
    // 52, so 150 - 52 - 20 leaves 78 points, and a text that needs 95 gets 78.
    Geometry::setFrame(address, QRectF(10, tagBottom + 20, addressWidth, std::min(fits.height(), 150 - tagBottom - 20)));
    auto* navigate = new Button(ButtonType::Custom, panel);
    navigate->setObjectName(QStringLiteral("navigateButton"));
    navigate->setTitle(QStringLiteral("导航"));
    navigate->setTitleColor(Qt::black);
    navigate->titleLabel()->setFont(Fonts::systemFont(14));
    Geometry::setBackgroundColor(navigate, QColor(0, 122, 255));
    Geometry::setFrame(navigate, QRectF(bounds.width() - 10 - 50, 30, 50, 50));
    navigate->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { navigateClick(); }, this);
    panel->show();
    panel->raise();
}

// Runs on each layout pass, so the panel follows changes of the view's size; before loading and on
// the error screen there is no panel and nothing happens.
void TOShowUserLocationViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (!m_panel)
        return;
    const QRectF bounds = Geometry::bounds(view());
    double bottom = bounds.height();
    // A view that starts below the window's top can reach past its bottom. With a view and a
    // window both 568 high and the view at y 64, the visible bottom is 568 - 64 = 504 and the
    // panel starts at 354. A view that is itself the window keeps its own height.
    if (QWidget* window = view()->window(); window && window != view())
        bottom = std::min(bottom, Geometry::bounds(window).height() - Geometry::convertPoint(QPointF(), view(), window).y());
    Geometry::setFrame(m_panel, QRectF(0, bottom - 150, bounds.width(), 150));
}

// Needs viewDidLoad to have run, since that creates m_search. It only sends the request; the link
// is opened when the answer comes.
void TOShowUserLocationViewController::navigateClick()
{
    const LocationContent::Fields content = LocationContent::read(m_jsonStr);
    if (!content.placeIsValid())
        return;
    // The route starts where the sender's phone was; content without a usable origin starts
    // at this phone.
    std::optional<MapCoordinate> start = content.origin;
    // The phone's own position is only the second choice, so a usable origin in the message wins
    // even when the map already knows where this phone is.
    if (!start && m_mapView && m_mapView->userLocation())
        start = m_mapView->userLocation();
    if (!start) {
        showText(QStringLiteral("无法获取当前位置"));
        return;
    }
    // The route's ends travel in single precision (about seven significant digits).
    const auto single = [](const MapCoordinate& c) {
        // For a longitude near 116 neighbouring float values are about 0.0000076 degrees apart, so
        // rounding moves an end of the route by less than half a metre.
        return MapCoordinate{double(float(c.latitude)), double(float(c.longitude))};
    };
    AMapShareRequest request;
    request.start = single(*start);
    request.destination = single({content.lat, content.lut});
    m_search->shareSearch(request);
}

// The request is not compared with the last one sent, so two taps that are both answered lead to
// two links being handed on.
void TOShowUserLocationViewController::onShareSearchDone(AMapSearchService&, const AMapShareRequest&,
                                                         const AMapShareResponse& response)
{
    openURLAtSafari(response.shareURL);
}

bool TOShowUserLocationViewController::openURLAtSafari(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Both a host and a web scheme are required: "tel:123" fails on the scheme, and "https:page"
    // fails because it has no host. An empty text is not a valid URL and is refused too.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return AppDelegate::sharedInstance().openURL(url);
}
