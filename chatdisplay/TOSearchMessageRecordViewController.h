#pragma once

#include "app/BaseTableViewController.h"
#include "chatdisplay/TOSearchContactsView.h"

#include <QPointer>

// The chat-record search shell: a list screen whose navigation bar carries a white search
// bar. Typing runs no search; scrolling the list closes the keyboard.
class TOSearchMessageRecordViewController final : public BaseTableViewController {
    Q_OBJECT
public:
    explicit TOSearchMessageRecordViewController(QObject* parent = nullptr);

    [[nodiscard]] TOSearchContactsView* searchContactsView() const { return m_searchContactsView; }

    void viewDidLoad() override;
    void customNavigationBar();
    void searchBarTextDidChange(SearchBar* searchBar, const QString& searchText) override {}
    void scrollViewDidScroll(ScrollView* scrollView) override;

private:
    QPointer<TOSearchContactsView> m_searchContactsView;
};
