#pragma once

#include "app/BaseViewController.h"
#include "chatdisplay/TOChatFileGroupModel.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QList>
#include <QPointer>

// The files exchanged in a chat ("聊天文件"), in sections under a time heading, one row a
// file. Nothing in the app gives it files yet, so it starts empty; whoever has them hands
// them over with setDataSourceArray.
class TOChatFileViewController final : public BaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit TOChatFileViewController(QObject* parent = nullptr);

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] const QList<TOChatFileGroupModel>& dataSourceArray() const { return m_dataSourceArray; }
    void setDataSourceArray(const QList<TOChatFileGroupModel>& sections);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void customNavigationBar();
    // Builds the sections again from the source (none: the list is empty).
    void addDataToDataSourceArray();
    void dealWithTableView();

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;

private:
    QPointer<TableView> m_tableView;
    QList<TOChatFileGroupModel> m_source;
    QList<TOChatFileGroupModel> m_dataSourceArray;
};
