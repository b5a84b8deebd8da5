#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QVariantMap>

class ImageView;
class Label;

// A title row with an arrow: "title" and the integer "tag" of its record.
class TOAboutUsCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TOAboutUsCell(QWidget* parent = nullptr);

    void setDataDict(const QVariantMap& dataDict);
    [[nodiscard]] QVariantMap dataDict() const { return m_dataDict; }
    [[nodiscard]] int tag() const { return m_tag; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }

    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    QVariantMap m_dataDict;
    int m_tag = 0;
    Label* m_nameLabel = nullptr;
    ImageView* m_arrowImageView = nullptr;
};
