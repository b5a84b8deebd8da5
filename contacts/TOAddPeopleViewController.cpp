#include "contacts/TOAddPeopleViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsNewFriendViewController.h"
#include "contacts/TOGroupMembersTableViewCell.h"
#include "contacts/TOSearchPeopleViewController.h"
#include "contacts/TOSearchTELTableViewCell.h"
#include "discover/VideoPreviewView.h"
#include "platform/media/CaptureSession.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

namespace {
const QString kAddPeoplePersonCellId = QStringLiteral("cell");
const QString kAddPeopleSearchCellId = QStringLiteral("search");
}  // namespace

TOAddPeopleViewController::TOAddPeopleViewController(QObject* parent) : BaseTableViewController(parent) {}

TOAddPeopleViewController::~TOAddPeopleViewController()
{
    // A preview no view has taken in goes with the screen that held it.
    if (m_previewLayer && !m_previewLayer->parent())
        delete m_previewLayer.data();
}

void TOAddPeopleViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), Qt::white);
    creatTableview();
    settingNavBar();
}

void TOAddPeopleViewController::creatTableview()
{
    TableView* table = tableView();
    table->setObjectName(QStringLiteral("addPeopleTable"));
    table->registerCellFactory(kAddPeoplePersonCellId,
                               [] { return new TOGroupMembersTableViewCell(kAddPeoplePersonCellId); });
    table->registerCellFactory(kAddPeopleSearchCellId,
                               [] { return new TOSearchTELTableViewCell(kAddPeopleSearchCellId); });
    table->raise();
    auto* footer = new QWidget;
    Geometry::setBackgroundColor(footer, Qt::white);
    table->setTableFooterView(footer);
}

void TOAddPeopleViewController::settingNavBar()
{
    setTitle(AppLocalizedString(QStringLiteral("添加联系人")));
}

void TOAddPeopleViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

void TOAddPeopleViewController::setSession(CaptureSession* session)
{
    // Held strongly: a session nobody owns yet is kept alive by the screen.
    if (session && !session->parent())
        session->setParent(this);
    m_session = session;
}

void TOAddPeopleViewController::setPreviewLayer(VideoPreviewView* previewLayer)
{
    if (m_previewLayer == previewLayer)
        return;
    // The preview given up was the screen's alone when no view has taken it in.
    if (m_previewLayer && !m_previewLayer->parent())
        delete m_previewLayer.data();
    m_previewLayer = previewLayer;
}

void TOAddPeopleViewController::maskToTap(GestureRecognizer& recognizer)
{
    if (QWidget* mask = recognizer.view()) {
        mask->hide();
        mask->deleteLater();
    }
    Geometry::setAlpha(view(), 1);
}

int TOAddPeopleViewController::numberOfSectionsInTableView(TableView*)
{
    return 2;
}

int TOAddPeopleViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 1;
}

TableViewCell* TOAddPeopleViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                          const IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto* cell = tableView->dequeueReusableCell(kAddPeopleSearchCellId);
        return cell ? cell : new TOSearchTELTableViewCell(kAddPeopleSearchCellId);
    }
    auto* cell = dynamic_cast<TOGroupMembersTableViewCell*>(tableView->dequeueReusableCell(kAddPeoplePersonCellId));
    if (!cell)
        cell = new TOGroupMembersTableViewCell(kAddPeoplePersonCellId);
    cell->nameLable()->setText(AppLocalizedString(QStringLiteral("添加手机联系人")));
    cell->hearImage()->setImage(Images::named(QStringLiteral("phone_Contact")));
    return cell;
}

double TOAddPeopleViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    return indexPath.section == 0 ? 44 : 55;
}

double TOAddPeopleViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 10;
}

double TOAddPeopleViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 0;
}

void TOAddPeopleViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (indexPath.section == 1) {
        if (NavigationController* navigation = navigationController())
            navigation->pushViewController(new TOContactsNewFriendViewController, true);
        return;
    }
    QPointer<TOAddPeopleViewController> self(this);
    Dispatch::asyncMain([self] {
        if (!self)
            return;
        auto* navigation = new NavigationController(new TOSearchPeopleViewController);
        self->presentViewController(navigation, true);
    });
}
