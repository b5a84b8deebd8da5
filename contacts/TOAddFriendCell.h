#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

#include <memory>
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/images/ImageView.h"

class TOAddFriendCell;
class TONewFriendListModel;

class TOAddFriendCellDelegate {
public:
    virtual ~TOAddFriendCellDelegate() = default;
    virtual void addFriendCellDidClickOnAgreeButton(TOAddFriendCell* cell, Button* button,
                                                    const std::shared_ptr<TONewFriendListModel>& newFriend)
    {
    }
};

// A friend-request row: avatar, name, request text, and either the agree button (pending)
// or the answer ("已同意", "已拒绝", "已忽略").
class TOAddFriendCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOAddFriendCell(const QString& reuseIdentifier = QStringLiteral("addFriendCell"), QWidget* parent = nullptr);

    [[nodiscard]] ImageView* iconImageView() const { return m_iconImageView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* contentLabel() const { return m_contentLabel; }
    [[nodiscard]] Button* agreeButton() const { return m_agreeButton; }
    [[nodiscard]] Label* tagLabel() const { return m_tagLabel; }

    // Not owned.
    void setDelegate(TOAddFriendCellDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] std::shared_ptr<TONewFriendListModel> newsFriend() const { return m_newsFriend; }
    void setNewsFriend(const std::shared_ptr<TONewFriendListModel>& request);

    void layoutSubviews() override;

private:
    QPointer<ImageView> m_iconImageView;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_contentLabel;
    QPointer<Button> m_agreeButton;
    QPointer<Label> m_tagLabel;
    TOAddFriendCellDelegate* m_delegate = nullptr;
    std::shared_ptr<TONewFriendListModel> m_newsFriend;
};
