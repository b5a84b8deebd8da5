#pragma once

#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/controllers/ViewController.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class TOMessageListModel;

// The local search of the conversation list: a search field, a cancel button and the rows
// given by the opener whose name contains the typed text (case and width count). It asks no
// store for rows and sends nothing; picking a hit closes the page and hands the row to Block.
class BRSeachChatListViewController final : public ViewController,
                                            public TableViewDataSource,
                                            public TableViewDelegate {
    Q_OBJECT
public:
    using Rows = QList<std::shared_ptr<TOMessageListModel>>;

    explicit BRSeachChatListViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    // Set by the opener before the page shows.
    Rows fromData;
    std::function<void(const std::shared_ptr<TOMessageListModel>&)> Block;

    [[nodiscard]] const Rows& dataSource() const { return m_dataSource; }
    [[nodiscard]] TextField* textField() const { return m_textField; }
    [[nodiscard]] TableView* tableview() const { return m_tableview; }

    void textFieldDidChange();
    void onCancelClick();

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    void makeUI();

    QPointer<QWidget> m_navView;
    QPointer<TextField> m_textField;
    QPointer<TableView> m_tableview;
    Rows m_dataSource;
};
