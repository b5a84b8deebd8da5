#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"


// The two-label row with a disclosure arrow: a left title, a right detail text and the arrow
// at the right end. Callers fill nameLable and hide groupName or arrowImage as the row needs;
// widthLayout is the title's width (measured from its text until a screen sets it).
class TOGroupTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOGroupTableViewCell(const QString& reuseIdentifier = QStringLiteral("Group"), QWidget* parent = nullptr);

    [[nodiscard]] Label* nameLable() const { return m_nameLable; }
    [[nodiscard]] ImageView* arrowImage() const { return m_arrowImage; }
    [[nodiscard]] Label* groupName() const { return m_groupName; }
    // Width of nameLable in points; 0 lets the title take the width its text needs.
    [[nodiscard]] double widthLayout() const { return m_widthLayout; }
    void setWidthLayout(double width);

    void layoutSubviews() override;

private:
    QPointer<Label> m_nameLable;
    QPointer<ImageView> m_arrowImage;
    QPointer<Label> m_groupName;
    double m_widthLayout = 0;
};
