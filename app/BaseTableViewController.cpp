#include "app/BaseTableViewController.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"

BaseTableViewController::BaseTableViewController(QObject* parent) : BaseViewController(parent) {}

void BaseTableViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    creatWithTableViewStyle(TableViewStyle::Plain);
}

void BaseTableViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (m_tableView)
        Geometry::setUserInteractionEnabled(m_tableView, true);
}

void BaseTableViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (m_tableView && isViewLoaded())
        Geometry::setFrame(m_tableView, Geometry::bounds(view()));
}

void BaseTableViewController::creatWithTableViewStyle(TableViewStyle style)
{
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
        m_tableView->hide();
        m_tableView->deleteLater();
        m_tableView = nullptr;
    }
    auto* table = new TableView(Geometry::bounds(view()), style, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setDataSource(this);
    table->setDelegate(this);
    Geometry::setBackgroundColor(table, Color::rgb(243, 246, 247));
    table->setShowsVerticalScrollIndicator(false);
    table->registerClass<TableViewCell>(QStringLiteral("Cell"));
    table->setSeparatorStyle(TableViewCellSeparatorStyle::SingleLine);
    auto* footer = new QWidget;
    Geometry::setFrame(footer, QRectF());
    table->setTableFooterView(footer);
    table->show();
    m_tableView = table;
}

void BaseTableViewController::supportSearchBar()
{
    if (!m_tableView)
        return;
    if (m_searchController)
        m_searchController->deleteLater();
    auto* controller = new SearchController(nullptr, this);
    SearchBar* bar = controller->searchBar();
    bar->setObjectName(QStringLiteral("searchBar"));
    Geometry::setFrame(bar, QRectF(0, 0, 0, SearchBar::kHeight));
    m_tableView->setTableHeaderView(bar);
    bar->sizeToFit();
    bar->setTintColor(Color::rgb(37, 171, 39));
    bar->setBackgroundImage(QImage());
    controller->setSearchResultsUpdater(this);
    controller->setDelegate(this);
    auto* footer = new QWidget;
    Geometry::setFrame(footer, QRectF());
    m_tableView->setTableFooterView(footer);
    m_searchController = controller;
}

void BaseTableViewController::tableViewSepatorSet()
{
    if (!m_tableView)
        return;
    m_tableView->setSeparatorInset(QMarginsF());
    m_tableView->setContentsMargins(0, 0, 0, 0);
}

int BaseTableViewController::numberOfSectionsInTableView(TableView*)
{
    return 1;
}

int BaseTableViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 24;
}

TableViewCell* BaseTableViewController::tableViewCellForRowAtIndexPath(TableView*, const IndexPath&)
{
    return new TableViewCell(TableViewCellStyle::Value1, QStringLiteral("Cell"));
}

void BaseTableViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void BaseTableViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell,
                                                                        const IndexPath&)
{
    if (!cell)
        return;
    cell->setSeparatorInset(QMarginsF(m_rowInset, 0, 0, 0));
    cell->setLayoutMargins(QMarginsF(m_rowInset, 0, 0, 0));
}

void BaseTableViewController::scrollViewDidScroll(ScrollView*)
{
    Responder::endEditing(view(), true);
}

namespace {

// The status bar's look is the style the app last set: a refresh draws it again from that style.
void refreshStatusBarLook()
{
    Screen& screen = Screen::main();
    screen.setStatusBarStyle(screen.statusBarStyle());
}

}  // namespace

bool BaseTableViewController::searchBarShouldBeginEditing(SearchBar* searchBar)
{
    refreshStatusBarLook();
    searchBar->setShowsCancelButton(true, true);
    return true;
}

void BaseTableViewController::searchBarCancelButtonClicked(SearchBar* searchBar)
{
    refreshStatusBarLook();
    searchBar->resignFirstResponder();
}
