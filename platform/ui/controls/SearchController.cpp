/*
 * Ties a search bar to an active or inactive search. BarWatch is the bar's delegate and turns
 * editing, typing and cancel into setActive() calls and requests to the updater. setActive() makes
 * each change of state, whether the bar or code asks for it.
 */
#include "platform/ui/controls/SearchController.h"

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/SearchBar.h"

class SearchController::BarWatch final : public SearchBarDelegate {
public:
    explicit BarWatch(SearchController* owner) : m_owner(owner) {}

    bool searchBarShouldBeginEditing(SearchBar*) override
    {
        // Returning to the field during a search presents nothing twice, as setActive() ignores an
        // unchanged state.
        m_owner->setActive(true);
        return true;
    }
    void searchBarTextDidChange(SearchBar*, const QString&) override
    {
        if (m_owner->m_updater)
            m_owner->m_updater->updateSearchResultsForSearchController(m_owner);
    }
    void searchBarCancelButtonClicked(SearchBar*) override { m_owner->setActive(false); }

private:
    SearchController* m_owner;
};

SearchController::SearchController(ViewController* searchResultsController, QObject* parent)
    : QObject(parent), m_searchBar(new SearchBar), m_resultsController(searchResultsController), m_watch(new BarWatch(this))
{
    m_searchBar->setDelegate(m_watch);
}

SearchController::~SearchController()
{
    if (m_searchBar) {
        // A bar placed elsewhere lives on, so it must drop m_watch before that is deleted. A
        // delegate someone else has set since is left alone.
        if (m_searchBar->delegate() == m_watch)
            m_searchBar->setDelegate(nullptr);
        if (!m_searchBar->parent())
            delete m_searchBar.data();
    }
    delete m_watch;
}

void SearchController::setActive(bool active)
{
    if (active == m_active)
        return;
    if (active) {
        if (m_delegate)
            m_delegate->willPresentSearchController(this);
        m_active = true;
        if (m_searchBar)
            m_searchBar->setShowsCancelButton(true, true);
        if (m_delegate)
            m_delegate->didPresentSearchController(this);
        if (m_updater)
            m_updater->updateSearchResultsForSearchController(this);
        return;
    }
    if (m_delegate)
        m_delegate->willDismissSearchController(this);
    // Set before the bar is touched, so a nested setActive(false) returns at once.
    m_active = false;
    if (m_searchBar) {
        // SearchBar::setText() reports no change, so the updater is asked once, below, with the
        // text already empty.
        m_searchBar->setText(QString());
        m_searchBar->setShowsCancelButton(false, true);
        m_searchBar->resignFirstResponder();
    }
    if (m_updater)
        m_updater->updateSearchResultsForSearchController(this);
    if (m_delegate)
        m_delegate->didDismissSearchController(this);
}
