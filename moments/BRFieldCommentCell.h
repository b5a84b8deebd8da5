#pragma once

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Control.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/RichLabel.h"
#include "moments/BRCommentUserModel.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QList>
#include <QPointer>

#include <memory>

class BRFieldCommentCell;
class BRFieldCommentFrame;
class TableView;

class BRFieldCommentDelegate {
public:
    virtual ~BRFieldCommentDelegate() = default;
    virtual void fieldCommentDidSelectedUserId(const QString& userId) {}
    virtual void fieldCommentDidSelectedComment(const std::shared_ptr<BRFieldCommentFrame>& commentFrame,
                                                const IndexPath& indexPath, const QString& feedId)
    {
    }
    virtual void fieldCommentDidLongPressed(BRFieldCommentCell* cell, const IndexPath& indexPath, const QString& userId,
                                            const QString& text, const QString& feedId, const QString& commentId)
    {
    }
};

// One comment row: the feed's one-line form ("name: text", "name 回复 name: text" with the names
// black and tappable), or on the post detail screen avatar, name line and text. A tap on the
// card reports the comment, a long press (once, when it begins) offers copy and delete.
class BRFieldCommentCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit BRFieldCommentCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
    [[nodiscard]] static BRFieldCommentCell* cellWithTableView(TableView* tableView);

    void setCommentFrame(const std::shared_ptr<BRFieldCommentFrame>& commentFrame);
    [[nodiscard]] const std::shared_ptr<BRFieldCommentFrame>& commentFrame() const { return m_commentFrame; }
    void setIndexPath(const IndexPath& indexPath) { m_indexPath = indexPath; }
    [[nodiscard]] IndexPath indexPath() const { return m_indexPath; }
    void setDelegate(BRFieldCommentDelegate* delegate) { m_delegate = delegate; }
    void setFeedId(const QString& feedId) { m_feedId = feedId; }
    [[nodiscard]] QString feedId() const { return m_feedId; }
    void setController(ViewController* controller) { m_controller = controller; }
    void setCommentAmount(int amount) { m_commentAmount = amount; }
    // Kept for the row's owner; the cell itself never reads it.
    void setIndexpathRow(int row) { m_indexpathRow = row; }
    [[nodiscard]] int indexpathRow() const { return m_indexpathRow; }

    [[nodiscard]] Control* backView() const { return m_backView; }
    [[nodiscard]] RichLabel* contentLabel() const { return m_contentLabel; }
    [[nodiscard]] RichLabel* titleL() const { return m_titleL; }
    [[nodiscard]] Label* commentL() const { return m_commentL; }
    [[nodiscard]] ImageView* iconView() const { return m_iconView; }

private:
    void setupCellView();
    void pressComment();
    void longPress();
    void personTapped(int index);

    std::shared_ptr<BRFieldCommentFrame> m_commentFrame;
    IndexPath m_indexPath;
    BRFieldCommentDelegate* m_delegate = nullptr;
    QString m_feedId;
    QPointer<ViewController> m_controller;
    int m_commentAmount = 0;
    int m_indexpathRow = 0;
    QList<BRCommentUserModel> m_persons;

    QPointer<Control> m_backView;
    QPointer<RichLabel> m_contentLabel;
    QPointer<Label> m_commentL;
    QPointer<ImageView> m_iconView;
    QPointer<RichLabel> m_titleL;
    QPointer<Label> m_contentL;
};
