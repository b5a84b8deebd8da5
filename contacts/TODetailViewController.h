#pragma once

#include "app/BaseViewController.h"
#include "contacts/TODetailInfoTableViewCell.h"
#include "platform/ui/lists/TableView.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"

class TOContactsModel;

class TODetailViewControllerDelegate {
public:
    virtual ~TODetailViewControllerDelegate() = default;
    // The person's fresh display name and avatar after the page's lookup.
    virtual void updataSessionNameWith(const QString& name, const QString& headUrl) = 0;
};

// The person page: avatar, name, sex, user name, remark, signature, region, the album strip
// and (for anybody but the signed-in user) the blacklist switch; under them the buttons of
// the relation: "发消息" and "删除好友" for a friend, "加为好友" (or "同意" when opened from a
// friend request, flag 99) for anybody else, none for oneself. The opener sets userId
// (required) and, as a rule, preFriend; the relation, the blacklist, remark and chat actions
// use preFriend's contactId, or userId when the opener gave no record.
class TODetailViewController : public BaseViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public TODetailInfoTableViewDidPressedHeaderUserImageDelegate {
    Q_OBJECT
public:
    explicit TODetailViewController(QObject* parent = nullptr);
    ~TODetailViewController() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // Set by the opener.
    [[nodiscard]] qint64 userId() const { return m_userId; }
    void setUserId(qint64 id) { m_userId = id; }
    [[nodiscard]] std::shared_ptr<TOContactsModel> preFriend() const { return m_preFriend; }
    void setPreFriend(const std::shared_ptr<TOContactsModel>& person);
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    [[nodiscard]] qint64 flag() const { return m_flag; }
    void setFlag(qint64 flag) { m_flag = flag; }
    [[nodiscard]] qint64 fromSaoyisaoFlag() const { return m_fromSaoyisaoFlag; }
    void setFromSaoyisaoFlag(qint64 flag) { m_fromSaoyisaoFlag = flag; }
    [[nodiscard]] QString contactId() const { return m_contactId; }
    void setContactId(const QString& id) { m_contactId = id; }
    [[nodiscard]] qint64 groupId() const { return m_groupId; }
    void setGroupId(qint64 id) { m_groupId = id; }
    // Held weakly when the delegate is a QObject.
    void setDelegate(TODetailViewControllerDelegate* delegate);

    // State.
    [[nodiscard]] QString friendStatus() const { return m_friendStatus; }
    [[nodiscard]] const QVariantMap& dic() const { return m_dic; }
    [[nodiscard]] bool hasDic() const { return m_hasDic; }
    [[nodiscard]] const QStringList& thumbAlbum() const { return m_thumbAlbum; }
    [[nodiscard]] Switch* addBlockFriendBtn();
    [[nodiscard]] TableView* mainTableView() const { return m_mainTableView; }
    [[nodiscard]] Button* chatBtn() const { return m_chatBtn; }
    [[nodiscard]] Button* delBtn() const { return m_delBtn; }
    [[nodiscard]] Button* againBtn() const { return m_againBtn; }
    [[nodiscard]] QWidget* myMenuView() const { return m_myMenuView; }
    [[nodiscard]] int centerCount() const { return m_centerCount; }
    // The id the relation and the blacklist, remark and chat actions use.
    [[nodiscard]] QString personId() const;

    // Loading.
    void requestFriend();
    void reloadData();
    void getThumbAlbumWithId(const QString& userId);
    void settingNavgation();
    void creatTableview();

    // Actions.
    void backview();
    void callPhone();
    void addFriend();
    void acceptFriend();
    void delFriend();
    void clickToDetail();
    void setMenuView();
    void handleTapBehind(const QPointF& point);
    void menuViewSelect(int tag);
    void addBlackClick(Switch* sender);
    void popViewController() override;

    void didSelectedHeadImageWithImages(const QStringList& images) override;

    // Table answers.
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    [[nodiscard]] QString userIdText() const { return QString::number(m_userId); }
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] bool isSelf() const;
    void addToBlacklist(bool fromMenu);
    void removeFromBlacklist();
    void closeMenu();
    void reloadLater();
    TODetailViewControllerDelegate* liveDelegate() const;

    qint64 m_userId = 0;
    std::shared_ptr<TOContactsModel> m_preFriend;
    QString m_name;
    qint64 m_flag = 0;
    qint64 m_fromSaoyisaoFlag = 0;
    QString m_contactId;
    qint64 m_groupId = 0;
    TODetailViewControllerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;

    QString m_friendStatus;
    QVariantMap m_dic;
    bool m_hasDic = false;
    QStringList m_thumbAlbum;
    QPointer<Switch> m_addBlockFriendBtn;
    QPointer<TableView> m_mainTableView;
    QPointer<QWidget> m_myMenuView;
    QPointer<QWidget> m_bkgView;
    int m_centerCount = 0;
    QPointer<Button> m_chatBtn;
    QPointer<Button> m_delBtn;
    QPointer<Button> m_againBtn;
};
