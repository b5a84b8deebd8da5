#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

class ImageView;
class Label;

// The two-label row with a disclosure arrow: a left title, a right detail text and the arrow
// at the right end. Callers fill nameLable and hide groupName or arrowImage as the row needs.
class TOGroupTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOGroupTableViewCell(const QString& reuseIdentifier = QStringLiteral("Group"), QWidget* parent = nullptr);

    [[nodiscard]] Label* nameLable() const { return m_nameLable; }
    [[nodiscard]] ImageView* arrowImage() const { return m_arrowImage; }
    [[nodiscard]] Label* groupName() const { return m_groupName; }

    void layoutSubviews() override;

private:
    Label* m_nameLable = nullptr;
    ImageView* m_arrowImage = nullptr;
    Label* m_groupName = nullptr;
};
