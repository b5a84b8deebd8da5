/*
 * Lists the library's albums in a table and pushes a photo grid for the one tapped. viewDidLoad
 * builds the table, makes this object its data source and delegate, then calls groups(), which
 * starts the enumeration once. Albums arrive later on the main queue, one by one, each appended to
 * m_groups and followed by a reload. The table methods read that same list, so a row number is an
 * index into it.
 */
#include "media/SGAssetsGroupController.h"

#include "app/AppLocalizedString.h"
#include "media/SGCollectionController.h"
#include "media/SGGroupCell.h"
#include "media/SGImagePickerController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/Label.h"

namespace {

// Given both to setRowHeight and as the delegate's per-row answer, so the two agree. SGGroupCell
// sizes its poster from the cell's height: 108 gives a square of 88.
constexpr double kSGGroupRowHeight = 108;

}  // namespace

SGAssetsGroupController::SGAssetsGroupController(QObject* parent)
    : ViewController(parent)
{
}

void SGAssetsGroupController::viewDidLoad()
{
    ViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), Qt::white);
    auto* title = new Label(AppLocalizedString(QStringLiteral("选择相册")));
    title->setTextColor(Qt::white);
    title->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(title, QRectF(0, 0, 120, 30));
    navigationItem()->setTitleView(title);
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(AppLocalizedString(QStringLiteral("取消")), BarButtonItem::Style::Plain,
                                                             [this](BarButtonItem&) {
                                                                 // Inside the picker its own dismiss decides, which
                                                                 // closes only a picker that was presented; under
                                                                 // another host this controller dismisses itself.
                                                                 if (auto* picker = qobject_cast<SGImagePickerController*>(navigationController()))
                                                                     picker->dismiss();
                                                                 else
                                                                     dismissViewController(true);
                                                             },
                                                             this));
    navigationItem()->setBackBarButtonItem(new BarButtonItem(AppLocalizedString(QStringLiteral("返回相册")), BarButtonItem::Style::Plain, {}, this));

    m_tableView = new TableView(Geometry::bounds(view()), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("sgGroupTable"));
    m_tableView->setRowHeight(kSGGroupRowHeight);
    m_tableView->setSeparatorInset(QMarginsF());
    m_tableView->setTableFooterView(new QWidget);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    groups();
}

// Returns the live list, still empty on the first call because the enumeration itself is queued.
// m_listed is set before queuing, so a second call in the meantime does not list the albums twice.
const QList<PhotoAlbum>& SGAssetsGroupController::groups()
{
    if (m_listed)
        return m_groups;
    m_listed = true;
    QPointer<SGAssetsGroupController> self(this);
    Dispatch::asyncMain([self] {
        if (!self)
            return;
        PhotoLibrary::enumerateGroups(
            [self](const PhotoAlbum& group) {
                if (!self || !group.isValid())
                    return;
                self->m_groups.append(group);
                // groups() is public and may run before viewDidLoad has made the table, which then
                // finds the gathered albums in m_groups.
                if (self->m_tableView)
                    self->m_tableView->reloadData();
            },
            [self](const QString&) {
                if (!self)
                    return;
                auto* alert = new AlertController(AppLocalizedString(QStringLiteral("提示")), AppLocalizedString(QStringLiteral("访问相册失败")));
                alert->addAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Cancel);
                self->presentViewController(alert, true);
            });
    });
    return m_groups;
}

int SGAssetsGroupController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_groups.size());
}

TableViewCell* SGAssetsGroupController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    SGGroupCell* cell = SGGroupCell::groupCell(tableView);
    if (indexPath.row >= 0 && indexPath.row < m_groups.size())
        cell->setGroup(m_groups.at(indexPath.row));
    return cell;
}

double SGAssetsGroupController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return kSGGroupRowHeight;
}

void SGAssetsGroupController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    openGroupAtRow(indexPath.row);
}

// Does nothing for a row outside the list or without a navigation stack to push on. Each opening
// makes a new grid that counts down its own limit: with m_maxCount 9, three checked photos bring
// that grid to 6, and the next one opened starts at 9 again.
void SGAssetsGroupController::openGroupAtRow(int row)
{
    if (row < 0 || row >= m_groups.size() || !navigationController())
        return;
    auto* grid = new SGCollectionController;
    grid->setMaxCount(m_maxCount);
    grid->setGroup(m_groups.at(row));
    navigationController()->pushViewController(grid, true);
}
