#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QVariantMap>

class ImageTouchView;
class ImageView;
class Label;

// The Me tab's header row: the current user's round avatar, display name, user-name line and
// a tappable QR image. No selection highlight.
class TOFirstMyCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "firstMyCell";

    explicit TOFirstMyCell(QWidget* parent = nullptr);

    // Ignores the record; fills the avatar and the name from the current user.
    void setDict(const QVariantMap& dict);

    [[nodiscard]] ImageView* iconImageView() const { return m_iconImageView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* idLabel() const { return m_idLabel; }
    [[nodiscard]] ImageTouchView* codeImageView() const { return m_codeImageView; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    ImageView* m_iconImageView = nullptr;
    Label* m_nameLabel = nullptr;
    Label* m_idLabel = nullptr;
    ImageTouchView* m_codeImageView = nullptr;
};
