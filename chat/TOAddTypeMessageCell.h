#pragma once

#include "platform/ui/lists/CollectionViewCell.h"

#include <QPointer>
#include <QVariantMap>

class ImageView;
class Label;

// One tool item as a collection-view cell: the picture named by "icon" above the title
// "name" (60 × 60 picture, 11-point title under it).
class TOAddTypeMessageCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit TOAddTypeMessageCell(QWidget* parent = nullptr);

    // The set-up after the cell's views are made: the title colour.
    void awakeFromNib();

    [[nodiscard]] QVariantMap dataDict() const { return m_dataDict; }
    // Keeps the dictionary and shows its "icon" picture and "name" text.
    void setDataDict(const QVariantMap& dict);

    [[nodiscard]] ImageView* iconImageView() const { return m_iconImageView; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }

    void layoutSubviews() override;

private:
    QVariantMap m_dataDict;
    QPointer<ImageView> m_iconImageView;
    QPointer<Label> m_nameLabel;
};
