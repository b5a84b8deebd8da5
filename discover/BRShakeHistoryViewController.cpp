/*
 * Lists the matches kept in the local database after one attempt to learn the phone's position.
 * viewDidLoad starts the location manager; its success and failure callbacks both stop it and call
 * loadHistory, so there are no rows until one of them arrives. loadHistory rebuilds m_people,
 * which the row count and the cells are read from. Whether m_currentLocation is set decides if a
 * cell gets the present position or shows the distance stored with the match.
 */
#include "discover/BRShakeHistoryViewController.h"

#include "contacts/TOContactsModel.h"
#include "discover/NearbyPeopleCell.h"
#include "discover/TOShakeFineUserView.h"
#include "platform/ui/lists/TableView.h"
#include "storage/BRDBManager.h"

BRShakeHistoryViewController::BRShakeHistoryViewController(QObject* parent) : BaseTableViewController(parent) {}

BRShakeHistoryViewController::~BRShakeHistoryViewController() = default;

void BRShakeHistoryViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(QStringLiteral("摇一摇历史"));
    tableView()->setObjectName(QStringLiteral("shakeHistoryTable"));
    m_locationManager = std::make_unique<LocationManager>();
    // The delegate is set before updates start, so the first answer, fix or failure, reaches this
    // controller.
    m_locationManager->setDelegate(this);
    m_locationManager->setDesiredAccuracy(LocationManager::kAccuracyBest);
    m_locationManager->setDistanceFilter(10);
    m_locationManager->requestAlwaysAuthorization();
    m_locationManager->startUpdatingLocation();
}

void BRShakeHistoryViewController::locationManagerDidUpdateLocations(LocationManager& manager,
                                                                    const QList<Location>& locations)
{
    // Stopping at once keeps this to a single fix. An empty list still loads the history, with the
    // position left unset.
    manager.stopUpdatingLocation();
    if (!locations.isEmpty()) {
        m_currentLocation = locations.last();
        // "%lf" prints six decimals, so a latitude of 31.2304 becomes "31.230400".
        m_usertLat = QString::asprintf("%lf", m_currentLocation->latitude);
        m_usertLng = QString::asprintf("%lf", m_currentLocation->longitude);
    }
    loadHistory();
}

void BRShakeHistoryViewController::locationManagerDidFailWithError(LocationManager& manager, const QString&)
{
    manager.stopUpdatingLocation();
    loadHistory();
}

void BRShakeHistoryViewController::loadHistory()
{
    m_people.clear();
    for (const BRDBManager::Model& model : BRDBManager::shareIntance().selectFromDB(QStringLiteral("TOContactsModel"))) {
        auto stored = std::dynamic_pointer_cast<TOContactsModel>(model);
        if (!stored)
            continue;
        // A stored match carries its nickname and where it was made; the row reads name and
        // position.
        auto row = std::make_shared<TOContactsModel>(*stored);
        // The fallbacks change only the copy, and only empty fields: with name empty and nickName
        // "abc" the row reads "abc", while a name already present is kept.
        if (row->name.isEmpty())
            row->name = row->nickName;
        if (row->latitude.isEmpty())
            row->latitude = row->lat;
        if (row->longitude.isEmpty())
            row->longitude = row->lng;
        m_people << row;
    }
    dataArray().clear();
    for (int i = 0; i < m_people.size(); ++i)
        dataArray() << i;
    tableView()->reloadData();
}

int BRShakeHistoryViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_people.size());
}

double BRShakeHistoryViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

TableViewCell* BRShakeHistoryViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                           const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<NearbyPeopleCell*>(tableView->dequeueReusableCell(QStringLiteral("shakeHistoryCell")));
    if (!cell)
        cell = new NearbyPeopleCell(QStringLiteral("shakeHistoryCell"));
    if (indexPath.row < 0 || indexPath.row >= m_people.size())
        return cell;
    const std::shared_ptr<TOContactsModel>& person = m_people.at(indexPath.row);
    if (m_currentLocation) {
        // The position goes in before the person, so the cell holds both ends of the distance once
        // setContacts runs.
        cell->setUserLat(m_usertLat);
        cell->setUserLng(m_usertLng);
        cell->setContacts(person);
    } else {
        cell->setContacts(person);
        // Set after setContacts, so the stored distance is the text that remains.
        cell->describeView()->setText(TOShakeFineUserView::distanceText(person->distance));
    }
    return cell;
}
