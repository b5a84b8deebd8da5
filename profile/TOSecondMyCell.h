#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QVariantMap>

class ImageView;
class Label;

// A Me-tab row no screen uses: the image named by the record's "icon" and its "name"; no
// selection highlight.
class TOSecondMyCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "TOSecondMyCell";

    explicit TOSecondMyCell(QWidget* parent = nullptr);

    void setDataDict(const QVariantMap& dataDict);
    [[nodiscard]] QVariantMap dataDict() const { return m_dataDict; }
    [[nodiscard]] ImageView* iconImageView() const { return m_iconImageView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    QVariantMap m_dataDict;
    ImageView* m_iconImageView = nullptr;
    Label* m_nameLabel = nullptr;
};
