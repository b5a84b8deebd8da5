/*
 * Declares a reusable row whose look follows from the record given to setDataDict; the two
 * right-hand labels are separate views, and one is hidden while the other shows.
 */
#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QVariantMap>

class ImageView;
class Label;

// A profile row with a name and either its "content" or, without one, the "set" hint and an
// arrow.
class TOSecondMyInfoCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "secondMyInfoCell";

    explicit TOSecondMyInfoCell(QWidget* parent = nullptr);

    void setDataDict(const QVariantMap& dataDict);
    // Not part of the record, so a table that reuses rows has to set it for each one.
    void cellUnderLineHidden(bool hidden);

    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* contentLabel() const { return m_contentLabel; }
    [[nodiscard]] Label* plaseSetLable() const { return m_plaseSetLable; }
    [[nodiscard]] ImageView* arrowImageView() const { return m_arrowImageView; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    // The last record given, kept as a copy; later changes to the caller's map do not reach the
    // row.
    QVariantMap m_dataDict;
    Label* m_nameLabel = nullptr;
    Label* m_contentLabel = nullptr;
    Label* m_plaseSetLable = nullptr;
    ImageView* m_arrowImageView = nullptr;
    QWidget* m_underLine = nullptr;
};
