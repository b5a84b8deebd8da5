#pragma once

#include "platform/ui/lists/TableViewCell.h"

class ImageView;
class Label;

// The avatar row of the personal-information screen: "头像" on the left, the round avatar
// (32.5-point radius, a thin dark border) on the right; no selection highlight.
class TOFirstMyInfoCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "firstMyInfoCell";

    explicit TOFirstMyInfoCell(QWidget* parent = nullptr);

    [[nodiscard]] ImageView* iconImageView() const { return m_iconImageView; }
    [[nodiscard]] Label* hearLable() const { return m_hearLable; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    void setSubViewsOnCell();

    ImageView* m_iconImageView = nullptr;
    Label* m_hearLable = nullptr;
};
