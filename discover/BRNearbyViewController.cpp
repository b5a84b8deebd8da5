/*
 * Lists people near the phone in a paged table, with the first request held back until the
 * location manager has answered. creatUI() builds the table and starts the location manager;
 * either delegate call ends in locationSettled(), which starts the refresh header, and the
 * header's block leads to refresh() and requestPage(). The pull-up footer goes through loadMore()
 * to the same requestPage(), which replaces or extends m_peopleArr in its reply and reloads the
 * table. m_page and m_totalCount together decide whether a further page is asked for.
 */
#include "discover/BRNearbyViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "discover/NearbyPeopleCell.h"
#include "net/TOAccountModel.h"
#include "net/TOBusinessManager.h"
#include "net/TONetRequest.h"
#include "platform/media/CapturePermission.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/LoadMoreFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/overlays/ProgressHUD.h"

#include <QTimer>
#include <QUrl>

namespace {

const QColor kNearbyBackground(244, 244, 244);

}  // namespace

BRNearbyViewController::BRNearbyViewController(QObject* parent) : BaseViewController(parent) {}

BRNearbyViewController::~BRNearbyViewController() = default;

void BRNearbyViewController::creatUI()
{
    const auto status = LocationManager::authorizationStatus();
    if (status == LocationManager::Restricted || status == LocationManager::Denied) {
        auto* alert = new AlertController(QStringLiteral("提示"), QStringLiteral("是否打开定位权限"));
        alert->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
        alert->addAction(QStringLiteral("确定"), AlertAction::Style::Default, [](AlertAction&) { (void)CapturePermission::openSettings(); });
        // Presented from the event loop, after this set-up has returned. With this as the timer's
        // context, the call is dropped if the controller is destroyed before then.
        QTimer::singleShot(0, this, [this, alert] { presentViewController(alert, true); });
    }
    m_userId = TOAccountModel::myself().uid;
    m_page = 1;
    setTitle(AppLocalizedString(QStringLiteral("附近的人")));
    view()->setAutoFillBackground(true);
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, kNearbyBackground);
    view()->setPalette(palette);

    m_tableView = new TableView(TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("nearbyTable"));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setRowHeight(60);
    m_tableView->setTableFooterView(new QWidget);
    Geometry::setFrame(m_tableView, Geometry::bounds(view()));
    m_tableView->setRefreshHeader(RefreshHeader::headerWithRefreshingBlock([this] { refresh(); }));
    m_tableView->setLoadMoreFooter(LoadMoreFooter::footerWithRefreshingBlock([this] { loadMore(); }));

    m_locationManager = std::make_unique<LocationManager>();
    m_locationManager->setDelegate(this);
    m_locationManager->setDesiredAccuracy(LocationManager::kAccuracyBest);
    m_locationManager->setDistanceFilter(10);
    m_locationManager->requestAlwaysAuthorization();
    // The first load waits for the fix (or its failure).
    m_refreshPending = true;
    // Started last, so that a delegate call, however early, finds the table, its header and the
    // pending flag in place.
    m_locationManager->startUpdatingLocation();
}

void BRNearbyViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (m_tableView)
        Geometry::setFrame(m_tableView, Geometry::bounds(view()));
}

void BRNearbyViewController::locationManagerDidUpdateLocations(LocationManager& manager, const QList<Location>& locations)
{
    manager.stopUpdatingLocation();
    if (locations.isEmpty())
        return;
    m_currentLocation = locations.last();
    // Six decimals, the default of this format: 31.2 is sent as 31.200000. Until a fix arrives
    // both texts stay empty, and requestPage() sends them so.
    m_usertLat = QString::asprintf("%lf", m_currentLocation->latitude);
    m_usertLng = QString::asprintf("%lf", m_currentLocation->longitude);
    // Not waited for: both handlers are empty, so a failed report neither delays nor changes the
    // list.
    TOBusinessManager::POST(QStringLiteral("/geo/updateGeo"),
                            {{QStringLiteral("userId"), StringExtension::acquireUserId()},
                             {QStringLiteral("longitude"), m_usertLng},
                             {QStringLiteral("latitude"), m_usertLat}},
                            {}, [](HttpOperation&, const QVariant&) {}, [](HttpOperation&, const HttpError&) {});
    locationSettled();
}

void BRNearbyViewController::locationManagerDidFailWithError(LocationManager& manager, const QString&)
{
    manager.stopUpdatingLocation();
    locationSettled();
}

// Opens the gate for list requests once, whether a fix came or not. The flag has to be set before
// the header starts, because refresh() turns back while it is false. Later calls return at once,
// so a second fix does not reload the list.
void BRNearbyViewController::locationSettled()
{
    if (m_locationSettled)
        return;
    m_locationSettled = true;
    if (m_refreshPending && m_tableView && m_tableView->refreshHeader())
        m_tableView->refreshHeader()->beginRefreshing();
}

// Starts again from page 1. Before the location has settled it just notes the wish and ends the
// header's refreshing; locationSettled() starts the header again later.
void BRNearbyViewController::refresh()
{
    if (!m_locationSettled) {
        m_refreshPending = true;
        if (m_tableView && m_tableView->refreshHeader())
            m_tableView->refreshHeader()->endRefreshing();
        return;
    }
    m_refreshPending = false;
    m_page = 1;
    requestPage(1, true);
}

// The division is in whole numbers. With a total of 45 the quotient is 2, so pages 2 and 3 are
// asked for, and at page 3 the test 2 < 3 ends it. With a total of 15 the quotient is 0 and page 1
// is already the last.
void BRNearbyViewController::loadMore()
{
    // Nothing more once the whole pages of the total lie behind (a total of 40 still asks for
    // a third page, which comes back empty).
    if (m_totalCount / kPageSize < m_page) {
        if (m_tableView && m_tableView->loadMoreFooter())
            m_tableView->loadMoreFooter()->endRefreshing();
        return;
    }
    ++m_page;
    requestPage(m_page, false);
}

// Asks for one page and ends the control that started it: the header when replacing, the footer
// when adding. Both handlers also clear m_loading and take down the HUD; a new way out of them
// must do the same, or the screen stays covered.
void BRNearbyViewController::requestPage(int page, bool replacing)
{
    m_loading = true;
    ++m_requestsSent;
    ProgressHUD* hud = ProgressHUD::showAddedTo(view(), true);
    if (replacing)
        hud->setMask(ProgressHUD::Mask::Black);
    else
        hud->setLabelText(QStringLiteral("正在加载"));
    // Every value written, an absent one as the empty text ("latitude=&longitude=&…"); the
    // encoding leaves decimals and digit ids as they are.
    const auto value = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    // All four values go into one arg() call, which fills the markers in a single pass. Chained
    // calls would search the text already filled in, where a percent-encoded value such as %2C
    // could be taken for a marker.
    const QString address = QStringLiteral("/geo/findNearby?latitude=%1&longitude=%2&pageNo=%3&userId=%4")
                                .arg(value(m_usertLat), value(m_usertLng), QString::number(page), value(m_userId));
    // The reply can arrive after the screen is closed, so the handlers hold a QPointer and leave
    // when it has turned null.
    QPointer<BRNearbyViewController> self(this);
    TONetRequest::sharedInstance().requestDataWithApiStr(
        address, TONetRequest::POSTMethod, {},
        [self, replacing](HttpOperation&, const QVariant& reply) {
            if (!self)
                return;
            self->m_loading = false;
            // Missing parts read as an empty map, an empty list or 0, so a refresh whose reply
            // lacks them empties the table. loadMore() then asks for nothing, as 0 / 20 is below
            // page 1.
            const QVariantMap data = reply.toMap().value(QStringLiteral("data")).toMap();
            QList<std::shared_ptr<TOContactsModel>> people;
            for (const QVariant& entry : data.value(QStringLiteral("list")).toList())
                people << TOContactsModel::initWithNearByPeopleDic(entry.toMap());
            if (replacing) {
                self->m_peopleArr = people;
                self->m_totalCount = data.value(QStringLiteral("totalCount")).toInt();
                if (self->m_tableView->refreshHeader())
                    self->m_tableView->refreshHeader()->endRefreshing();
            } else {
                self->m_peopleArr += people;
                if (self->m_tableView->loadMoreFooter())
                    self->m_tableView->loadMoreFooter()->endRefreshing();
            }
            self->m_tableView->reloadData();
            ProgressHUD::hideAllFor(self->view(), true);
        },
        [self, replacing](HttpOperation&, const HttpError&) {
            if (!self)
                return;
            self->m_loading = false;
            ProgressHUD::hideAllFor(self->view(), true);
            if (replacing) {
                if (self->m_tableView->refreshHeader())
                    self->m_tableView->refreshHeader()->endRefreshing();
            } else {
                // The failed page is asked for again by the next pull-up.
                --self->m_page;
                if (self->m_tableView->loadMoreFooter())
                    self->m_tableView->loadMoreFooter()->endRefreshing();
            }
        });
}

int BRNearbyViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_peopleArr.size());
}

double BRNearbyViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

TableViewCell* BRNearbyViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<NearbyPeopleCell*>(tableView->dequeueReusableCell(QStringLiteral("nearbyPeopleCell")));
    if (!cell)
        cell = new NearbyPeopleCell(QStringLiteral("nearbyPeopleCell"));
    cell->setUserLat(QString::asprintf("%lf", m_currentLocation ? m_currentLocation->latitude : 0.0));
    cell->setUserLng(QString::asprintf("%lf", m_currentLocation ? m_currentLocation->longitude : 0.0));
    if (indexPath.row >= 0 && indexPath.row < m_peopleArr.size())
        cell->setContacts(m_peopleArr.at(indexPath.row));
    return cell;
}

void BRNearbyViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_peopleArr.size() || !navigationController())
        return;
    // A copy of the shared pointer, so the person stays alive even if a refresh replaces the list.
    const std::shared_ptr<TOContactsModel> person = m_peopleArr.at(indexPath.row);
    auto* page = new TODetailViewController;
    // toLongLong() gives 0 for an id that is not a number; the text form is handed over as well.
    page->setUserId(person->contactId.toLongLong());
    page->setName(person->name);
    page->setContactId(person->contactId);
    page->setPreFriend(person);
    navigationController()->pushViewController(page, false);
}
