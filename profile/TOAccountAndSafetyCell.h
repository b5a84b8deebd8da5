#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QVariantMap>

class ImageView;
class Label;

// A row of an account-and-safety list: the record's "title" on the left, a lock, a protection
// note (black at 60 %) and an arrow on the right; the record's "tag" becomes the cell's tag
// (0 when it is no integer). No selection highlight.
class TOAccountAndSafetyCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "TOAccountAndSafetyCell";

    explicit TOAccountAndSafetyCell(QWidget* parent = nullptr);

    void setDataDict(const QVariantMap& dataDict);
    [[nodiscard]] QVariantMap dataDict() const { return m_dataDict; }

    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] ImageView* lockImageView() const { return m_lockImageView; }
    [[nodiscard]] Label* protectLabel() const { return m_protectLabel; }
    [[nodiscard]] ImageView* arrowImageView() const { return m_arrowImageView; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    QVariantMap m_dataDict;
    Label* m_nameLabel = nullptr;
    ImageView* m_lockImageView = nullptr;
    Label* m_protectLabel = nullptr;
    ImageView* m_arrowImageView = nullptr;
};
