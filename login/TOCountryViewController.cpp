/*
 * Lets the user pick a country from a sectioned table and reports the choice through a block.
 * viewDidLoad loads the groups before it creates the table, since the data source methods read
 * m_dataSourceArray. A section is an index into that list and a row an index into its
 * countryArray, with entryAt as the checked lookup for cells and taps. A tap runs the block first
 * and then leaves the screen.
 */
#include "login/TOCountryViewController.h"

#include "app/AppLocalizedString.h"
#include "login/TOCountryCell.h"
#include "login/TOCountryHeadView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationController.h"

namespace {
const QString kCellIdentifier = QStringLiteral("countryCell");
constexpr double kRowHeight = 44;
constexpr double kHeaderHeight = 20;
// The smallest positive height: no footer shows.
constexpr double kNoFooterHeight = 0.01;
}  // namespace

TOCountryViewController::TOCountryViewController(QObject* parent) : BaseViewController(parent) {}

// The text argument is ignored, so both constructors give the same screen.
TOCountryViewController::TOCountryViewController(const QString&, QObject* parent) : BaseViewController(parent) {}

void TOCountryViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("选择国家和地区")));
    m_dataSourceArray = TOCountryGroupModel::addDataToDataSourceArray();

    m_tableView = new TableView(TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("countryTable"));
    Geometry::setFrame(m_tableView, Geometry::bounds(view()));
    // The factory, the dequeue call and the cell itself have to use the same identifier, or
    // created cells would not be found for reuse.
    m_tableView->registerCellFactory(kCellIdentifier, [] { return new TOCountryCell(kCellIdentifier); });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->setShowsVerticalScrollIndicator(false);
    Geometry::setBackgroundColor(m_tableView, Color::rgb(235, 235, 235));
    auto* footer = new QWidget;
    Geometry::setBackgroundColor(footer, Qt::white);
    Geometry::setFrame(footer, QRectF(0, 0, 0, 0));
    m_tableView->setTableFooterView(footer);
    m_tableView->reloadData();
}

void TOCountryViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // Layout may happen before viewDidLoad has made the table, hence the check. Afterwards this
    // keeps the table as large as the view when its size changes.
    if (m_tableView)
        Geometry::setFrame(m_tableView, Geometry::bounds(view()));
}

int TOCountryViewController::numberOfSectionsInTableView(TableView*)
{
    return int(m_dataSourceArray.size());
}

int TOCountryViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    if (section < 0 || section >= m_dataSourceArray.size())
        return 0;
    return int(m_dataSourceArray.at(section).countryArray.size());
}

// Returns null for a section or row outside the list. The pointer leads into m_dataSourceArray, so
// it is valid only as long as that list is unchanged.
const TOCountryModel* TOCountryViewController::entryAt(const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= m_dataSourceArray.size())
        return nullptr;
    const QList<TOCountryModel>& rows = m_dataSourceArray.at(indexPath.section).countryArray;
    if (indexPath.row < 0 || indexPath.row >= rows.size())
        return nullptr;
    return &rows.at(indexPath.row);
}

TableViewCell* TOCountryViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOCountryCell*>(tableView->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new TOCountryCell(kCellIdentifier);
    // With an index path outside the list the cell is returned without being filled, so the caller
    // still gets a cell.
    if (const TOCountryModel* entry = entryAt(indexPath))
        cell->setCountry(*entry);
    return cell;
}

double TOCountryViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return kHeaderHeight;
}

double TOCountryViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return kNoFooterHeight;
}

QWidget* TOCountryViewController::tableViewViewForHeaderInSection(TableView* tableView, int section)
{
    TOCountryHeadView* header = TOCountryHeadView::headViewWithTableView(tableView);
    if (section >= 0 && section < m_dataSourceArray.size())
        header->setCountryGroup(m_dataSourceArray.at(section));
    return header;
}

// No view is supplied; the tiny height from tableViewHeightForFooterInSection goes with this.
QWidget* TOCountryViewController::tableViewViewForFooterInSection(TableView*, int)
{
    return nullptr;
}

void TOCountryViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell, const IndexPath&)
{
    cell->setSeparatorInset(QMarginsF(10, 0, 0, 0));
    cell->setLayoutMargins(QMarginsF(10, 0, 0, 0));
}

void TOCountryViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const TOCountryModel* entry = entryAt(indexPath);
    // Without a block a tap does nothing, and the screen stays open.
    if (!entry || !m_selectCountryBlock)
        return;
    // The block is foreign code that may destroy this controller or replace its block. Working on
    // copies keeps both the running function and its arguments alive through the call.
    const TOCountryModel chosen = *entry;
    const SelectCountryBlock block = m_selectCountryBlock;
    QPointer<TOCountryViewController> self(this);
    // Passes the name as stored, not its translation, and the prefix without a "+", which the
    // receiver has to add.
    block(chosen.country, chosen.mobile_prefix);
    // If the block destroyed this controller, no member may be touched and there is nothing left
    // to pop.
    if (!self)
        return;
    popOffItsStack(this);
}
