/*
 * Turns edits in a search bar into a results table laid over another controller's view. The bar's
 * callbacks switch m_active, and placeResults() works out from m_active and the bar's text whether
 * the table shows and where. The table is made lazily, so its data source and delegate are kept in
 * fields, handed over on creation and passed on at once when set later. Calls from the bar also go
 * on to a second bar delegate, whose answers to the two "should" questions are used when it is
 * set.
 */
#include "platform/ui/lists/SearchDisplayController.h"

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"

// The contents controller becomes the QObject parent and so owns this object. Both arguments must
// be non-null.
SearchDisplayController::SearchDisplayController(SearchBar* searchBar, ViewController* contentsController)
    : QObject(contentsController), m_searchBar(searchBar), m_contents(contentsController)
{
    Q_ASSERT(searchBar && contentsController);
    searchBar->setDelegate(this);
}

SearchDisplayController::~SearchDisplayController()
{
    // The bar may have died first, or may have been given another delegate since; that delegate
    // must not be cleared.
    if (m_searchBar && m_searchBar->delegate() == this)
        m_searchBar->setDelegate(nullptr);
}

TableView* SearchDisplayController::searchResultsTableView()
{
    if (!m_results && m_contents) {
        m_results = new TableView(TableViewStyle::Plain, m_contents->view());
        m_results->setObjectName(QStringLiteral("searchResultsTable"));
        Geometry::setBackgroundColor(m_results, Qt::white);
        // A footer without a frame takes no height in the table, yet it ends the separators below
        // the last result.
        m_results->setTableFooterView(new QWidget);
        m_results->setDataSource(m_resultsDataSource);
        m_results->setDelegate(m_resultsDelegate);
        m_results->hide();
    }
    return m_results;
}

void SearchDisplayController::setSearchResultsDataSource(TableViewDataSource* dataSource)
{
    m_resultsDataSource = dataSource;
    if (m_results)
        m_results->setDataSource(dataSource);
}

void SearchDisplayController::setSearchResultsDelegate(TableViewDelegate* delegate)
{
    m_resultsDelegate = delegate;
    if (m_results)
        m_results->setDelegate(delegate);
}

void SearchDisplayController::setActive(bool active, bool)
{
    // Repeated calls stop here, so the delegate hears one begin for a search although both editing
    // and typing activate the display.
    if (active == m_active)
        return;
    if (active) {
        if (m_delegate)
            m_delegate->searchDisplayControllerWillBeginSearch(this);
        m_active = true;
        placeResults();
        return;
    }
    m_active = false;
    if (m_searchBar) {
        m_searchBar->setText(QString());
        m_searchBar->setShowsCancelButton(false);
        m_searchBar->resignFirstResponder();
    }
    placeResults();
    if (m_delegate)
        m_delegate->searchDisplayControllerDidEndSearch(this);
}

void SearchDisplayController::placeResults()
{
    TableView* results = searchResultsTableView();
    if (!results || !m_contents || !m_searchBar)
        return;
    // An active search with empty text keeps the table hidden, so the contents stay visible until
    // something is typed.
    const bool shown = m_active && !m_searchBar->text().isEmpty();
    if (!shown) {
        results->hide();
        return;
    }
    QWidget* root = m_contents->view();
    // The bar's bottom edge in the root view's coordinates; the bar must be a descendant of that
    // view for mapTo. A bar 44 high at y 20 gives 64, which leaves a 480 high view 416 for the
    // table.
    const double top = m_searchBar->mapTo(root, QPoint(0, m_searchBar->height())).y();
    const QRectF bounds = Geometry::bounds(root);
    Geometry::setFrame(results, QRectF(0, top, bounds.width(), std::max(0.0, bounds.height() - top)));
    results->show();
    results->raise();
}

bool SearchDisplayController::searchBarShouldBeginEditing(SearchBar* searchBar)
{
    return m_barDelegate ? m_barDelegate->searchBarShouldBeginEditing(searchBar) : true;
}

void SearchDisplayController::searchBarTextDidBeginEditing(SearchBar* searchBar)
{
    // Activated before the call is passed on, so the bar delegate already finds isActive() true.
    setActive(true);
    if (m_barDelegate)
        m_barDelegate->searchBarTextDidBeginEditing(searchBar);
}

bool SearchDisplayController::searchBarShouldEndEditing(SearchBar* searchBar)
{
    return m_barDelegate ? m_barDelegate->searchBarShouldEndEditing(searchBar) : true;
}

void SearchDisplayController::searchBarTextDidEndEditing(SearchBar* searchBar)
{
    if (m_barDelegate)
        m_barDelegate->searchBarTextDidEndEditing(searchBar);
}

void SearchDisplayController::searchBarTextDidChange(SearchBar* searchBar, const QString& searchText)
{
    if (!m_active)
        setActive(true);
    if (m_barDelegate)
        m_barDelegate->searchBarTextDidChange(searchBar, searchText);
    // Asked after the bar delegate has heard the new text, so a screen that filters there has its
    // results ready. Without a delegate the table reloads.
    const bool reload = !m_delegate || m_delegate->searchDisplayControllerShouldReloadTableForSearchString(this, searchText);
    placeResults();
    if (reload && m_results)
        m_results->reloadData();
}

void SearchDisplayController::searchBarSearchButtonClicked(SearchBar* searchBar)
{
    if (m_barDelegate)
        m_barDelegate->searchBarSearchButtonClicked(searchBar);
}

void SearchDisplayController::searchBarCancelButtonClicked(SearchBar* searchBar)
{
    if (m_barDelegate)
        m_barDelegate->searchBarCancelButtonClicked(searchBar);
    setActive(false);
}
