#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

#include <memory>

class Button;
class ImageView;
class Label;
class TOContactsModel;
struct IndexPath;

class TOContactsNewFriendTableViewCellDelegate {
public:
    virtual ~TOContactsNewFriendTableViewCellDelegate() = default;
    virtual void tapInvigateBtn(Button* button) {}
};

// A row of the phone-contacts list: round picture, name and the invite button "邀请", whose
// tag is the row's section; a registered person's button is grey and disabled.
class TOContactsNewFriendTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TOContactsNewFriendTableViewCell(
        const QString& reuseIdentifier = QStringLiteral("TOContactsNewFriendTableViewCell"), QWidget* parent = nullptr);

    void creatCellWithContact(const std::shared_ptr<TOContactsModel>& contact, const IndexPath& indexPath);
    void tapInvigateBtn(Button* button);
    void hiddenAddBtn();

    [[nodiscard]] ImageView* iconImgTouchView() const { return m_iconImgTouchView; }
    [[nodiscard]] Label* namelabe() const { return m_namelabe; }
    [[nodiscard]] Button* addBtn() const { return m_addBtn; }
    void setDelegate(TOContactsNewFriendTableViewCellDelegate* delegate) { m_delegate = delegate; }

    void layoutSubviews() override;

private:
    QPointer<ImageView> m_iconImgTouchView;
    QPointer<Label> m_namelabe;
    QPointer<Button> m_addBtn;
    TOContactsNewFriendTableViewCellDelegate* m_delegate = nullptr;
};
