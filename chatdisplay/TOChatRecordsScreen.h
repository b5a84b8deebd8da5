#pragma once

#include "chatdisplay/TOSingleChatCell.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "platform/ui/text/TextField.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class TOMessageFrameModel;
class TOMessageModel;

// What the two chat-record screens share: the whole stored history of one conversation as
// read-only bubbles, oldest first, read once when the screen loads, and the stepping search
// above it (the newest hit first, one older hit on each repeated search, then round again).
// The subclasses give the conversation kind and answer avatar taps.
class TOChatRecordsScreen : public ViewController,
                            public TableViewDataSource,
                            public TableViewDelegate,
                            public TOSingleChatCellDelegate,
                            public TextFieldDelegate {
    Q_OBJECT
public:
    explicit TOChatRecordsScreen(QObject* parent = nullptr);
    ~TOChatRecordsScreen() override;

    // The friend's user id or the group id; set before the screen is pushed.
    [[nodiscard]] qint64 destId() const { return m_destId; }
    void setDestId(qint64 id) { m_destId = id; }

    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] TextField* searchField() const { return m_searchField; }
    [[nodiscard]] const QList<std::shared_ptr<TOMessageFrameModel>>& messagesArray() const { return m_messagesArray; }
    [[nodiscard]] const QStringList& searchArray() const { return m_searchArray; }
    [[nodiscard]] QString defaultSearchText() const { return m_defaultSearchText; }
    [[nodiscard]] qint64 defaultSearchCount() const { return m_defaultSearchCount; }
    // The row the last search step scrolled to (-1: none yet).
    [[nodiscard]] int lastSearchedRow() const { return m_lastSearchedRow; }

    void viewDidLoad() override;

    void customNavigationBar();
    void createSubViews();
    void customSearchView();
    // Reads the conversation's stored messages into rows, oldest first, and shows the last.
    void loadMsgData();
    void addMessageFrameModelToMessagesArrayWithDataMessage(const std::shared_ptr<TOMessageModel>& message);
    // The search step for text: a new text finds its hits (plain, case-sensitive; an empty
    // text finds nothing), the same text again steps one hit older.
    void searcheTextFieldDidSearch(const QString& text);
    void scrollToBottomWithAnimated(bool animated);

    // Table.
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // A row not laid out yet is given a guess from its text's length: the table lays out only
    // the rows it shows.
    double tableViewEstimatedHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ScrollView* scrollView) override;
    // Search field.
    bool textFieldShouldReturn(TextField& field) override;

protected:
    // "100000" or "200000".
    [[nodiscard]] virtual QString conversationPrefix() const = 0;
    // Whether the list's time-label rule hides the time of message after previous.
    static bool hidesTimeAfter(const TOMessageModel& message, const TOMessageModel* previous);
    // Pushes a person page for userId (with the stored friend row when asked).
    void pushPersonPage(qint64 userId, bool withFriendRow);

    qint64 m_destId = 0;
    QString m_defaultSearchText;
    qint64 m_defaultSearchCount = 0;

private:
    void scrollToRow(int row);

    QPointer<TableView> m_tableView;
    QPointer<TextField> m_searchField;
    QList<std::shared_ptr<TOMessageFrameModel>> m_messagesArray;
    QStringList m_searchArray;
    int m_lastSearchedRow = -1;
};
