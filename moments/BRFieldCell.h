#pragma once

#include "moments/CirclePhotoView.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

#include <memory>

class BRFieldFrameModal;
class ImageView;
class TableView;

class BRFieldCellDelegate {
public:
    virtual ~BRFieldCellDelegate() = default;
    virtual void fieldDidSelectedHeadWithUserId(const QString& userId) {}
    virtual void fieldDidDeleteWithFeedId(const QString& feedId, const IndexPath& indexPath) {}
    // button: the praise button (tag 10) or the comment button (tag 20).
    virtual void fieldDidSelectedCommentButton(Button* button, const QString& userName, const QString& feedId,
                                               const IndexPath& selectedIndexPath)
    {
    }
};

// The post row: avatar, name (or the friend's remark), time, text, photo grid, praise and comment
// buttons with their counts, and "删除" on the user's own posts. Every frame comes from the
// post's layout record.
class BRFieldCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr int kPraiseButtonTag = 10;
    static constexpr int kCommentButtonTag = 20;

    explicit BRFieldCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
    [[nodiscard]] static BRFieldCell* cellWithTableView(TableView* tableView, const IndexPath& indexPath);

    void setIndexPath(const IndexPath& indexPath);
    [[nodiscard]] IndexPath indexPath() const { return m_indexPath; }
    void setController(ViewController* controller) { m_controller = controller; }
    void setSelectedIndexPath(const IndexPath& indexPath) { m_selectedIndexPath = indexPath; }
    void setFieldFrame(const std::shared_ptr<BRFieldFrameModal>& fieldFrame);
    [[nodiscard]] const std::shared_ptr<BRFieldFrameModal>& fieldFrame() const { return m_fieldFrame; }
    void setDelegate(BRFieldCellDelegate* delegate) { m_delegate = delegate; }
    void setIsfriend(bool isFriend) { m_isfriend = isFriend; }

    [[nodiscard]] Button* headImageView() const { return m_headImageView; }
    [[nodiscard]] Button* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* contentLabel() const { return m_contentLabel; }
    [[nodiscard]] CirclePhotoView* photoView() const { return m_photoView; }
    [[nodiscard]] Label* timeLabel() const { return m_timeLabel; }
    [[nodiscard]] Button* deleteButton() const { return m_deleteButton; }
    [[nodiscard]] Button* replyButton() const { return m_replyButton; }
    [[nodiscard]] Button* praiseBtn() const { return m_praiseBtn; }
    [[nodiscard]] Label* praiseCountLabel() const { return m_praiseCountLabel; }
    [[nodiscard]] Label* replaCountLabel() const { return m_replaCountLabel; }

protected:
    void layoutSubviews() override;

private:
    void setupCellView();
    void tapHead();
    void deletePost();
    void popupMenu(Button* button);
    void placeNameAndTime();

    std::shared_ptr<BRFieldFrameModal> m_fieldFrame;
    QPointer<ViewController> m_controller;
    BRFieldCellDelegate* m_delegate = nullptr;
    IndexPath m_selectedIndexPath;
    IndexPath m_indexPath;
    bool m_isfriend = false;

    QPointer<View> m_backView;
    QPointer<View> m_sepLine;
    QPointer<Button> m_headImageView;
    QPointer<Button> m_nameLabel;
    QPointer<Label> m_contentLabel;
    QPointer<CirclePhotoView> m_photoView;
    QPointer<Label> m_timeLabel;
    QPointer<Button> m_deleteButton;
    QPointer<Button> m_replyButton;
    QPointer<Button> m_praiseBtn;
    QPointer<Label> m_praiseCountLabel;
    QPointer<Label> m_replaCountLabel;
};
