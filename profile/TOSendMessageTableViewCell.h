#pragma once

#include "platform/ui/lists/TableViewCell.h"

class ImageView;
class Label;

// A one-line option row with a check mark: nameLable (17 pt, black) and selectedImageview.
// No selection highlight.
class TOSendMessageTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOSendMessageTableViewCell(const QString& reuseIdentifier = QStringLiteral("cell"), QWidget* parent = nullptr);

    [[nodiscard]] Label* nameLable() const { return m_nameLable; }
    [[nodiscard]] ImageView* selectedImageview() const { return m_selectedImageview; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    Label* m_nameLable = nullptr;
    ImageView* m_selectedImageview = nullptr;
};
