#pragma once

#include "app/BRTimerHolder.h"
#include "app/BaseTableViewController.h"
#include "conversations/Model.h"

#include <QPointer>
#include <QHash>
#include <QSet>
#include <QVariantMap>

#include <memory>

class Button;
class ImageView;
class TOMessageListModel;

// The conversation list, the first tab: every conversation of the current user from the
// conversation table, pinned rows first and each part newest first. It keeps the unread
// counts and the muted mark up to date while messages and recalls arrive, shows the unread
// sum on the tab, the app icon and the push badge, opens a conversation on a tap and offers
// two swipe actions (delete, pin or unpin). Around the list: the title that follows the
// realtime socket every second, the search bar, the add menu and the empty-list view.
class TOMessageViewController : public BaseTableViewController, public BRTimerHolderDelegate {
    Q_OBJECT
public:
    explicit TOMessageViewController(QObject* parent = nullptr);
    ~TOMessageViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void touchesBegan(const QList<Touch>& touches) override;

    // The rows shown; handed to the search.
    [[nodiscard]] Model* dataModel() const { return m_dataModel; }
    // Opens a row picked in the search (one-to-one and group rows; others do nothing).
    void pushSessionViewController(const std::shared_ptr<TOMessageListModel>& row);

    // Notification handlers.
    // A change of the conversation table: of the row of sessionId, or of any row when empty.
    void sessionListChanged(const QString& sessionId = {});
    void acquireNewMessage(const QVariantMap& message);
    void MessageReCall(const QVariantMap& message);
    void setChatTop(const QString& groupId);
    // Sets the tab badge and (queued on the main queue) the icon and push badges.
    void statisticsAllUnReadMessageNum();

    // The title timer's tick; whether the last tick found the socket connected.
    void onBRTimerFired(BRTimerHolder& holder) override;
    [[nodiscard]] bool titleShowsConnected() const { return m_titleConnected; }
    [[nodiscard]] bool timerIsRun() const { return m_timerIsRun; }

    // Table answers.
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    QList<TableViewRowAction> tableViewEditActionsForRowAtIndexPath(TableView* tableView,
                                                                    const IndexPath& indexPath) override;
    void tableViewWillBeginEditingRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidEndEditingRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    // Views around the list (they go with the screen's view).
    QPointer<QWidget> nullMessageView;
    QPointer<QWidget> bgImageView;
    QPointer<QWidget> bgView;
    QPointer<Button> drowDownItem;
    QPointer<Button> rightBarItemBtn;

private:
    void createAddView();
    void sercchView();
    void creatNavigationItems();
    void drowDownItemClick();
    void bgViewOnTap();
    void buttonOnClick(int tag);
    void onSendBtn();
    void returnButtonOnClick();
    void onSeachClick();
    void countDownWithTimer();
    void timerStop();
    void resetAddButton();

    // Reads every row; redraws (table and badges) at once when asked.
    void readAllRows(bool redrawNow);
    // Store changes arrive once a message in a burst: they are taken in, and the table and the
    // badges redrawn, once per turn of the event loop.
    void scheduleReread();
    // Takes in the changes waiting: the rows named are read again and put in their places,
    // every row when a change named none.
    void flushReread();
    void scheduleRedraw();
    // The table alone (not the badges) is reloaded once this turn.
    void scheduleTableReload();
    // Whether a row on screen is the group's.
    [[nodiscard]] bool showsGroupRow(const QString& groupId) const;
    void redraw();
    void updateEmptyView();
    // Asks the server for a group's members when none are stored and no request is out.
    void getGrounInfoWith(const QString& groupId);
    void getGroupInfoOfRows(const Model::Rows& rows);
    // The row matching a message's conversation, in a copy of the rows shown; -1 when none.
    [[nodiscard]] int matchingRow(const Model::Rows& rows, const QVariantMap& message);
    // The first row shown whose id has the integer value key, from an index of the rows shown.
    [[nodiscard]] std::shared_ptr<TOMessageListModel> shownRowWithKey(qint64 key);
    // Shows rows, which differ from those shown by the rows gone and the rows added.
    void showRows(const Model::Rows& rows, const Model::Rows& gone, const Model::Rows& added);
    // The rows shown, read again first when a re-read is waiting and they lack the message's
    // conversation.
    [[nodiscard]] Model::Rows currentRowsFor(const QVariantMap& message);
    void updateRowFromMessage(const std::shared_ptr<TOMessageListModel>& row, const QVariantMap& message, bool recall);
    // A row not shown yet goes to the top: the one stored for a counted message, else one made
    // (and stored) from the message.
    void insertNewRow(Model::Rows rows, const QVariantMap& message, bool counted);
    // The stored row of a received message's conversation, as the engine counted it.
    void showStoredRow(const std::shared_ptr<TOMessageListModel>& row);
    void toggleTop(const std::shared_ptr<TOMessageListModel>& row);
    void deleteRow(const std::shared_ptr<TOMessageListModel>& row);

    Model* m_dataModel = nullptr;
    IndexPath m_editingIndexPath;
    QPointer<BRTimerHolder> m_timer;
    bool m_timerIsRun = false;
    bool m_titleConnected = false;
    bool m_turnScheduled = false;
    bool m_redrawPending = false;
    bool m_tableReloadPending = false;
    bool m_rereadAll = false;
    // Conversations whose stored rows changed since they were read.
    QSet<QString> m_changedRows;
    // Rows shown out of the stored order until the next change.
    QSet<QString> m_outOfOrder;
    QHash<qint64, std::shared_ptr<TOMessageListModel>> m_shownByKey;
    bool m_shownByKeyStale = true;
    bool m_patchingIndex = false;
    QSet<QString> m_memberListsAsked;
};
