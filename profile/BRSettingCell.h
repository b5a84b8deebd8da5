#pragma once

#include "platform/ui/lists/TableViewCell.h"

class ImageView;
class Label;
class Switch;
class TableView;

// A row of the settings list: a white panel with the title on the left and, on the right,
// either a grey subtitle with an arrow or a switch. The cell sits 10 points below its slot and
// its panel is 10 points shorter than the row, so rows show gaps of the table's background
// between them; a gap belongs to the row above it. The cell keeps no state beyond
// its views: a reused cell shows its last texts and mode until they are set again.
class BRSettingCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "BRSettingCell";

    explicit BRSettingCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           const QString& reuseIdentifier = QString::fromLatin1(kIdentifier), QWidget* parent = nullptr);

    // A pooled cell of the table, or a new one.
    static BRSettingCell* cellWithTableView(TableView* tableView);

    void setTitle(const QString& title);
    void setSubTitle(const QString& subTitle);
    // true: the switch shows, the subtitle and arrow hide; false: the other way round.
    void setIsSwitch(bool isSwitch);
    [[nodiscard]] bool isSwitch() const;

    [[nodiscard]] QWidget* backView() const { return m_backView; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] Label* subTitleLabel() const { return m_subTitleLabel; }
    [[nodiscard]] ImageView* indicator() const { return m_indicator; }
    [[nodiscard]] Switch* aswitch() const { return m_aswitch; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;
    [[nodiscard]] QRectF frameForSlot(const QRectF& slot) const override;

private:
    QWidget* m_backView = nullptr;
    Label* m_titleLabel = nullptr;
    Label* m_subTitleLabel = nullptr;
    ImageView* m_indicator = nullptr;
    Switch* m_aswitch = nullptr;
};
