#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>
#include "platform/ui/text/Label.h"


// A title/detail row of the person page: the title on the left (its width set by the
// page), the grey detail on as many lines as it needs, and an optional underline.
class TOOtherTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOOtherTableViewCell(const QString& reuseIdentifier = QStringLiteral("other"), QWidget* parent = nullptr);

    [[nodiscard]] Label* nameLable() const { return m_nameLable; }
    [[nodiscard]] Label* detailLable() const { return m_detailLable; }
    [[nodiscard]] QWidget* underLine() const { return m_underLine; }
    // Width of the title label (the layout's constraint).
    [[nodiscard]] double widthLayout() const { return m_widthLayout; }
    void setWidthLayout(double width);
    void cellUnderlineHidden(bool hidden);

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    QPointer<Label> m_nameLable;
    QPointer<Label> m_detailLable;
    QPointer<QWidget> m_underLine;
    double m_widthLayout = 85;
};
