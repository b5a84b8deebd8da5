#pragma once

#include "app/BaseTableViewController.h"
#include "chat/TOChatFileTableViewCell.h"
#include "groups/TOGroupMemberView.h"

#include <QList>
#include <QPointer>

#include <memory>
#include "platform/ui/controls/Button.h"

class TOContactsModel;
class TOGroupModel;

// Told after the detail page has deleted the group's messages from the message store.
class TOGroupSituationViewControllerDelegate {
public:
    virtual ~TOGroupSituationViewControllerDelegate() = default;
    virtual void deleteMsgHistory() = 0;
};

// The detail page of one group chat, titled "聊天详情": the member grid in the header, the
// name, QR card, my group nickname, the conversation switches and the chat records, and the
// quit button under the table. Everything comes from the local stores; the members are
// fetched from the server only when the group's member table is empty.
class TOGroupSituationViewController : public BaseTableViewController,
                                       public TOChatFileTableViewCellDelegate,
                                       public TOGroupMemberViewDelegate {
    Q_OBJECT
public:
    explicit TOGroupSituationViewController(QObject* parent = nullptr);
    ~TOGroupSituationViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    [[nodiscard]] qint64 fromType() const { return m_fromType; }
    void setFromType(qint64 type) { m_fromType = type; }
    [[nodiscard]] qint64 destId() const { return m_destId; }
    void setDestId(qint64 id) { m_destId = id; }
    [[nodiscard]] QString sessionId() const { return m_sessionId; }
    void setSessionId(const QString& sessionId) { m_sessionId = sessionId; }
    [[nodiscard]] TOGroupSituationViewControllerDelegate* delegate() const;
    void setDelegate(TOGroupSituationViewControllerDelegate* delegate);

    [[nodiscard]] std::shared_ptr<TOGroupModel> groupModel() const { return m_groupModel; }
    [[nodiscard]] const QList<std::shared_ptr<TOContactsModel>>& groupMemberArray() const { return m_groupMemberArray; }
    [[nodiscard]] QString topFlag() const { return m_topFlag; }
    [[nodiscard]] bool disturbFlag() const { return m_disturbFlag; }
    [[nodiscard]] bool isShowName() const { return m_isShowName; }
    [[nodiscard]] QWidget* mainView() const { return m_mainView; }
    [[nodiscard]] TOGroupMemberView* groupMemberView() const { return m_groupMemberView; }
    [[nodiscard]] Button* seeAllMemberBtn() const { return m_seeAllMemberBtn; }
    [[nodiscard]] Button* delteBtn() const { return m_delteBtn; }
    // The QR card overlay while it is up.
    [[nodiscard]] QWidget* codeView() const { return m_codeView; }

    void queryStauts();
    void reloadData();
    void getInfoFromGroup(qint64 groupId);
    void getGroupMemberInfo();
    void getAllPeopleDetail();
    void creatTableView();
    void creatview();
    void deleteBtnView();

    // Actions.
    void creatMyCodeView();
    void clickToRemove();
    void deleteMessage();
    void deleteGroup();
    // The text "b_" + group id that the QR card encodes.
    [[nodiscard]] QString qrPayload() const;
    // My nickname in the group as the row shows it.
    [[nodiscard]] QString myGroupNickname() const;

    // Table.
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    // Switch cells: every effect comes from the cell itself.
    void chatFileTableViewCellDidClickOnSwitch(TOChatFileTableViewCell& cell, Switch* switchBtn) override {}
    // Member grid.
    void groupMemberViewBeCollection(const IndexPath& indexPath) override;
    void tapSellAllMemberBtn() override;

private:
    [[nodiscard]] QString groupIdText() const { return QString::number(m_destId); }
    void showConfirm(const QString& message, std::function<void()> confirmed);
    void showMembersInGrid();

    qint64 m_fromType = 2;
    qint64 m_destId = 0;
    QString m_sessionId;
    TOGroupSituationViewControllerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    std::shared_ptr<TOGroupModel> m_groupModel;
    QList<std::shared_ptr<TOContactsModel>> m_groupMemberArray;
    QString m_topFlag = QStringLiteral("0");
    bool m_disturbFlag = true;
    bool m_isShowName = false;
    QPointer<QWidget> m_mainView;
    QPointer<TOGroupMemberView> m_groupMemberView;
    QPointer<Button> m_seeAllMemberBtn;
    QPointer<Button> m_delteBtn;
    QPointer<QWidget> m_codeView;
};
