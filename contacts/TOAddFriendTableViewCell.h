#pragma once

#include "contacts/TONewFriendModel.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/images/ImageView.h"

class TOAddFriendTableViewCell;

class TOAddFriendTableViewCellDelegate {
public:
    virtual ~TOAddFriendTableViewCellDelegate() = default;
    virtual void clickToCellClickToBtn(TOAddFriendTableViewCell* cell, Button* button) {}
    virtual void clickTocellHasAgreen(TOAddFriendTableViewCell* cell, Button* button) {}
    virtual void clickToCellIgnoreToBtn(TOAddFriendTableViewCell* cell, Button* button) {}
};

// The older notice row: image, title, text and, by the state, agree and ignore buttons, an
// "agreed" label or an apply-again button.
class TOAddFriendTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOAddFriendTableViewCell(const QString& reuseIdentifier = QStringLiteral("TOAddFriendTableViewCell"),
                                      QWidget* parent = nullptr);

    [[nodiscard]] ImageView* hearImage() const { return m_hearImage; }
    [[nodiscard]] Label* nameLable() const { return m_nameLable; }
    [[nodiscard]] Label* contentLable() const { return m_contentLable; }
    [[nodiscard]] Button* ignoreBtn() const { return m_ignoreBtn; }
    [[nodiscard]] Button* agreenBtn() const { return m_agreenBtn; }
    [[nodiscard]] Label* hasAgreenLable() const { return m_hasAgreenLable; }
    [[nodiscard]] Button* assginApply() const { return m_assginApply; }

    // Not owned.
    void setDelegate(TOAddFriendTableViewCellDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] const TONewFriendModel& newsFriend() const { return m_newsFriend; }
    void setNewsFriend(const TONewFriendModel& model);

    void layoutSubviews() override;

private:
    QPointer<ImageView> m_hearImage;
    QPointer<Label> m_nameLable;
    QPointer<Label> m_contentLable;
    QPointer<Button> m_ignoreBtn;
    QPointer<Button> m_agreenBtn;
    QPointer<Label> m_hasAgreenLable;
    QPointer<Button> m_assginApply;
    TOAddFriendTableViewCellDelegate* m_delegate = nullptr;
    TONewFriendModel m_newsFriend;
};
