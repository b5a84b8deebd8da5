#pragma once

#include "app/BaseViewController.h"
#include "chatdisplay/TOChatFileGroupModel.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QList>
#include <QPointer>

#include <memory>

class TOMessageModel;

// The files exchanged in a chat ("聊天文件"), in sections under a time heading, one row a
// file. Given a conversation (setSessionId) it lists the stored pictures, voice and video
// messages of that conversation by month, newest first; sections can also be handed over
// with setDataSourceArray. Without either it is empty.
class TOChatFileViewController final : public BaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit TOChatFileViewController(QObject* parent = nullptr);

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] const QList<TOChatFileGroupModel>& dataSourceArray() const { return m_dataSourceArray; }
    void setDataSourceArray(const QList<TOChatFileGroupModel>& sections);
    // Reads the conversation's files from the message store.
    void setSessionId(const QString& sessionId);
    // Pictures (3), voice (16) and short videos (30) in month sections, newest first; other
    // messages are left out.
    [[nodiscard]] static QList<TOChatFileGroupModel> chatFileGroupsWithMessages(
        const QList<std::shared_ptr<TOMessageModel>>& messages);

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
