#pragma once

#include "platform/ui/lists/TableViewCell.h"

class ImageView;
class Label;

// A fixed row titled "我的二维码" (localised) with a QR mark and an arrow; no selection
// highlight.
class TOThirdMyInfoCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "TOThirdMyInfoCell";

    explicit TOThirdMyInfoCell(QWidget* parent = nullptr);

    [[nodiscard]] Label* myCodeLable() const { return m_myCodeLable; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    Label* m_myCodeLable = nullptr;
    ImageView* m_codeImageView = nullptr;
    ImageView* m_arrowImageView = nullptr;
};
