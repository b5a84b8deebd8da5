#pragma once

#include "platform/ui/lists/TableView.h"

#include "app/BaseViewController.h"
#include "moments/BRFieldCell.h"
#include "moments/BRFieldCommentCell.h"
#include "moments/BRFieldPraiseCell.h"
#include "moments/BRPopupView.h"
#include "moments/FriendFieldDetailPraiseIconCell.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

class BRFieldCommentFrame;
class BRFieldFrameModal;

// One moments post: the post, the praisers' avatars and the comments. Praise, comment, reply,
// copy, delete an own comment or the own post, open a person. Every fresh copy is written
// into the feed cache, which is shown when the server cannot be reached.
class BRPhotoDetailViewController : public BaseViewController,
                                    public TableViewDataSource,
                                    public TableViewDelegate,
                                    public BRFieldCellDelegate,
                                    public BRFieldCommentDelegate,
                                    public BRFieldPraiseDelegate,
                                    public BRPopupDelegate,
                                    public gotoDetailVcDelegate {
    Q_OBJECT
public:
    static constexpr int kPostPopoverTag = 93;
    static constexpr int kCommentPopoverTag = 92;

    explicit BRPhotoDetailViewController(QObject* parent = nullptr);
    ~BRPhotoDetailViewController() override;

    [[nodiscard]] QString feedId() const { return m_feedId; }
    void setFeedId(const QString& feedId) { m_feedId = feedId; }
    [[nodiscard]] QString from() const { return m_from; }
    void setFrom(const QString& from) { m_from = from; }
    [[nodiscard]] QString contactId() const { return m_contactId; }
    void setContactId(const QString& contactId) { m_contactId = contactId; }

    [[nodiscard]] bool isfriend() const { return m_isfriend; }
    [[nodiscard]] const std::shared_ptr<BRFieldFrameModal>& feedFrame() const { return m_feedFrame; }
    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] BRPopupView* popupView() const { return m_popupView; }
    [[nodiscard]] QString replyUserId() const { return m_replyUserId; }

    // The table row of comment k, and the comment of a row (-1 for rows before the comments).
    [[nodiscard]] int firstCommentRow() const;
    [[nodiscard]] int commentIndexOfRow(int row) const;

    void getOneFieldWithFinishBlock(std::function<void()> finishBlock);
    void backAction();

    // Cell, popover and praise-row answers.
    void fieldDidDeleteWithFeedId(const QString& feedId, const IndexPath& indexPath) override;
    void fieldDidSelectedHeadWithUserId(const QString& userId) override;
    void fieldDidSelectedCommentButton(Button* button, const QString& userName, const QString& feedId,
                                       const IndexPath& selectedIndexPath) override;
    void fieldCommentDidSelectedComment(const std::shared_ptr<BRFieldCommentFrame>& commentFrame,
                                        const IndexPath& indexPath, const QString& feedId) override;
    void fieldCommentDidSelectedUserId(const QString& userId) override;
    void fieldCommentDidLongPressed(BRFieldCommentCell* cell, const IndexPath& indexPath, const QString& userId,
                                    const QString& text, const QString& feedId, const QString& commentId) override;
    void fieldPraiseDidSelectedUserId(const QString& userId) override;
    void popupView(BRPopupView* view, int index, const QString& userName, const QString& text, const QString& feedId,
                   const QString& commentId) override;
    void gotoPersonalDetailVcWithFieldMessageUserId(const QString& userId) override;

public:
    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForFooterInSection(TableView* tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    // Fetches the post, writes a fresh copy into the feed cache, shows it while the screen is
    // there, then runs finishBlock: a reply that comes after the screen went still updates the
    // cache and whatever finishBlock announces.
    static void loadPost(const QString& feedId, const QPointer<BRPhotoDetailViewController>& screen,
                         std::function<void()> finishBlock);
    void createTable();
    void showPost(const QVariantMap& post);
    void praise();
    void cancelPraise();
    void showInputView(const QString& placeholder);
    void postCommentWithText(const QString& text, std::function<void()> finishBlock);
    // refuseOwn: one's own comment gets the toast instead of the reply box (a tap on its text).
    void replyToComment(const BRFeedCommentModel& comment, const IndexPath& indexPath, bool refuseOwn);
    void resetKeyboardFrame(const QVariantMap& userInfo, bool keyboardShow);
    void openPerson(const QString& userId, bool storedFriend);
    [[nodiscard]] std::shared_ptr<BRFieldCommentFrame> commentFrameAt(int k);

    QString m_feedId;
    QString m_from;
    QString m_contactId;
    bool m_isfriend = false;
    std::shared_ptr<BRFieldFrameModal> m_feedFrame;
    QPointer<TableView> m_tableView;
    QPointer<BRPopupView> m_popupView;
    QString m_selectedFeedId;
    IndexPath m_selectedIndexPath;
    QString m_replyUserId;
    QString m_praiseString;
    bool m_keyboardShow = false;
    double m_keyboardMoveTo = 0;
};
