#pragma once

#include "platform/ui/kernel/View.h"

class Button;
class ImageView;
class Label;

class TOChatDetailInfoHeaderViewDelegate {
public:
    virtual ~TOChatDetailInfoHeaderViewDelegate() = default;
    virtual void iconImageViewOnTap() {}
    virtual void clickToAdd() {}
};

// The head of the chat settings: the friend's avatar and name and a button that starts a
// new group. Its height is 101 points whatever it is made with.
class TOChatDetailInfoHeaderView : public View {
    Q_OBJECT
public:
    explicit TOChatDetailInfoHeaderView(const QRectF& frame, QWidget* parent = nullptr);

    void setDelegate(TOChatDetailInfoHeaderViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] ImageView* iconImageView() const { return m_iconImageView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Button* addButton() const { return m_addButton; }

    // Avatar and name (remark, else nickname) from the friends store.
    void creatHeaderViewWithContactId(const QString& contactId);

private:
    TOChatDetailInfoHeaderViewDelegate* m_delegate = nullptr;
    ImageView* m_iconImageView = nullptr;
    Label* m_nameLabel = nullptr;
    Button* m_addButton = nullptr;
};
