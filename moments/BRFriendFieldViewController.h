#pragma once

#include "moments/BRMessageButton.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "app/BaseViewController.h"
#include "moments/BRFieldCell.h"
#include "moments/BRFieldCommentCell.h"
#include "moments/BRFieldPraiseCell.h"
#include "moments/BRPopupView.h"
#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/lists/TableView.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class BRFieldCommentFrame;
class BRFieldFrameModal;

// The moments feed: the posts the server lists for the user, page by page, each with its
// comments, under a header with the background picture, avatar, album entry and notice button.
// Pull to refresh, pull up for more; with no answer the feed cache stands in for the first page.
// Praise, comments, replies, deletion, the background picture and the notices act on it.
class BRFriendFieldViewController : public BaseViewController,
                                    public TableViewDataSource,
                                    public TableViewDelegate,
                                    public BRFieldCellDelegate,
                                    public BRFieldCommentDelegate,
                                    public BRFieldPraiseDelegate,
                                    public BRPopupDelegate,
                                    public ImagePickerControllerDelegate,
                                    public ImageCropViewControllerDelegate {
    Q_OBJECT
public:
    // A page with fewer posts than this is the last.
    static constexpr int kPageSize = 20;

    explicit BRFriendFieldViewController(QObject* parent = nullptr);
    ~BRFriendFieldViewController() override;

    // Loading (the list changes only here and through the per-post updates below).
    void getFriendFieldWithPage(int page, std::function<void()> finishBlock);
    // What a page's answer does (data: the reply's "data"; none when the request failed).
    void handlePage(int page, const QVariant& data, const std::function<void()>& finishBlock);
    void loadNewData();
    void loadMoreData();
    void refreshFriendField();
    void pblishFinished();
    void didRemoveFeed();
    void reloadTableView();
    [[nodiscard]] std::shared_ptr<BRFieldFrameModal> getFeed(int section) const;
    [[nodiscard]] std::shared_ptr<BRFieldCommentFrame> getComment(int section, int commentIndex) const;
    void getUserInfoWithId(const QString& userId);
    void getFriendFieldBackgroundImageWithId(const QString& userId);

    // Actions.
    void praise();
    void cancelPraise();
    void getOneField();
    void postCommentWithText(const QString& text, std::function<void()> finishBlock);
    void showInputView(const QString& placeholder);
    void gotoDetailViewControllerWithUserId(const QString& userId);
    void enterInfo();
    void enterMessage();
    void handleMessageButton();
    void hasNew();
    void toPhotoList();
    void publish();
    void tapImage();
    void takePhoto();
    void LocalPhoto();
    void resetKeyboardFrame(const QVariantMap& userInfo, bool keyboardShow);

    // State, for the tests and the benchmark.
    [[nodiscard]] int page() const { return m_page; }
    [[nodiscard]] const QList<std::shared_ptr<BRFieldFrameModal>>& datas() const { return m_datas; }
    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] QString selectedFeedId() const { return m_selectedFeedId; }
    [[nodiscard]] QString replyUserId() const { return m_replyUserId; }
    [[nodiscard]] QString praiseString() const { return m_praiseString; }
    [[nodiscard]] QString headImageUrlString() const { return m_headImageUrlString; }
    [[nodiscard]] BRPopupView* popupView() const { return m_popupView; }
    [[nodiscard]] BRMessageButton* messageButton() const { return m_messageButton; }
    [[nodiscard]] Label* noticeL() const { return m_noticeL; }
    [[nodiscard]] ImageView* imageView() const { return m_imageView; }

    // Table.
    int numberOfSectionsInTableView(TableView* tableView) override;
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForFooterInSection(TableView* tableView, int section) override;

    // Cells.
    void fieldDidSelectedHeadWithUserId(const QString& userId) override;
    void fieldDidDeleteWithFeedId(const QString& feedId, const IndexPath& indexPath) override;
    void fieldDidSelectedCommentButton(Button* button, const QString& userName, const QString& feedId,
                                       const IndexPath& selectedIndexPath) override;
    void fieldCommentDidSelectedUserId(const QString& userId) override;
    void fieldCommentDidSelectedComment(const std::shared_ptr<BRFieldCommentFrame>& commentFrame,
                                        const IndexPath& indexPath, const QString& feedId) override;
    void fieldCommentDidLongPressed(BRFieldCommentCell* cell, const IndexPath& indexPath, const QString& userId,
                                    const QString& text, const QString& feedId, const QString& commentId) override;
    void fieldPraiseDidSelectedUserId(const QString& userId) override;
    void popupView(BRPopupView* view, int index, const QString& userName, const QString& text, const QString& feedId,
                   const QString& commentId) override;

    // Picker and cropper.
    void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) override;
    void imagePickerDidCancel(ImagePickerController* picker) override;
    void imageCropperDidFinished(ImageCropViewController* cropper, const QImage& edited) override;
    void imageCropperDidCancel(ImageCropViewController* cropper) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildHeader();
    void buildTable();
    void replacePost(const QString& feedId, const QVariantMap& post);
    [[nodiscard]] int sectionOfFeed(const QString& feedId) const;
    void presentPicker(ImagePickerController::SourceType source);
    void uploadBackground(const QImage& image);
    [[nodiscard]] static QString currentUserId();

    int m_page = 1;
    QString m_selectedFeedId;
    IndexPath m_selectedIndexPath;
    QString m_replyUserId;
    QString m_praiseString;
    QList<std::shared_ptr<BRFieldFrameModal>> m_datas;
    QString m_headImageUrlString;
    QPointer<TableView> m_tableView;
    QPointer<ImageView> m_imageView;
    QPointer<Button> m_headButton;
    QPointer<BRMessageButton> m_messageButton;
    QPointer<Label> m_noticeL;
    QPointer<BRPopupView> m_popupView;
    QPointer<ImagePickerController> m_picker;
};
