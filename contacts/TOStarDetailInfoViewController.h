/*
 * Declares a page fed from two sides: the opener sets the id, the mark name and a callback, and
 * parsingDataWithDic fills the lists that the table shows. The table holds a raw delegate pointer
 * back to the page, while the page watches its views through guarded pointers.
 */
#pragma once

#include "app/BaseViewController.h"
#include "contacts/TODetailInfoTableViewCell.h"
#include "contacts/TOStarFriendModel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// The colleague page "详细资料": picture, name, position, gender and star mark; phone and
// e-mail; each company with the colleague's position there; "发起会话" opens the chat with
// the colleague and "加为好友" sends him a friend request. Its data comes only through
// parsingDataWithDic.
class TOStarDetailInfoViewController : public BaseViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    using StarBlock = std::function<void(bool starHidden)>;

    explicit TOStarDetailInfoViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] qint64 personId() const { return m_personId; }
    // With 0 or a negative id, callPhone and addFriend return without doing anything.
    void setPersonId(qint64 id) { m_personId = id; }
    [[nodiscard]] QString mark_name() const { return m_mark_name; }
    // When not empty, this name is preferred to the parsed one for the chat, and it is passed on
    // to the settings page.
    void setMark_name(const QString& name) { m_mark_name = name; }
    // Called from clickToBack with true when the star is hidden; it may be left unset.
    void setMyStarFriend(StarBlock block) { m_myStarFriend = std::move(block); }

    [[nodiscard]] const QList<TOStarFriendModel>& userInfoArray() const { return m_userInfoArray; }
    [[nodiscard]] const QList<TOStarFriendModel>& companyArray() const { return m_companyArray; }
    [[nodiscard]] const QStringList& recordArray() const { return m_recordArray; }
    [[nodiscard]] TODetailInfoTableViewCell* detailInfoTableViewCell() const { return m_detailInfoTableViewCell; }
    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] Button* chatButton() const { return m_chatButton; }
    [[nodiscard]] Button* addFriendButton() const { return m_addFriendButton; }

    // May be called before or after the view loads. It adds to the lists and does not clear them
    // first.
    void parsingDataWithDic(const QVariantMap& dic);
    // The page's loading step: it loads nothing.
    void openUrl(qint64 personId) {}
    void clickToBack();
    void clickToDetailSet();
    void callPhone();
    void addFriend();

    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;

private:
    // Returns a parentless widget for the table to take, and sets both button pointers on the way.
    QWidget* makeFooter();
    [[nodiscard]] const TOStarFriendModel* person() const;

    qint64 m_personId = 0;
    QString m_mark_name;
    StarBlock m_myStarFriend;
    QList<TOStarFriendModel> m_userInfoArray;
    // Records for table sections 2 and up, in the order of the posts.
    QList<TOStarFriendModel> m_companyArray;
    // Company ids already handled, as text; they keep a company from getting a second section.
    QStringList m_recordArray;
    // Null until section 0 is first configured, and again if that cell is destroyed.
    QPointer<TODetailInfoTableViewCell> m_detailInfoTableViewCell;
    QPointer<TableView> m_tableView;
    QPointer<Button> m_chatButton;
    QPointer<Button> m_addFriendButton;
    // Stays true until parsed data has a start_mark of 1 or the settings page reports a visible
    // star.
    bool m_starHidden = true;
};
