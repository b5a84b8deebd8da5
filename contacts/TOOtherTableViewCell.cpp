/*
 * Lays out a row as a title of set width, a detail label filling the rest and a thin line at the
 * bottom. The constructor creates the three views without frames; layoutSubviews places them from
 * m_widthLayout and the size of the content view.
 */
#include "contacts/TOOtherTableViewCell.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

TOOtherTableViewCell::TOOtherTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_nameLable = new Label(contentView());
    m_nameLable->setObjectName(QStringLiteral("otherTitle"));
    m_nameLable->setFont(Fonts::systemFont(16));
    m_nameLable->setTextColor(Qt::black);
    m_detailLable = new Label(contentView());
    m_detailLable->setObjectName(QStringLiteral("otherDetail"));
    m_detailLable->setFont(Fonts::systemFont(15));
    m_detailLable->setTextColor(QColor::fromRgbF(0.6, 0.6, 0.6));
    m_detailLable->setNumberOfLines(0);
    m_underLine = new QWidget(contentView());
    Geometry::setBackgroundColor(m_underLine, Color::rgb(230, 230, 230));
}

void TOOtherTableViewCell::setWidthLayout(double width)
{
    m_widthLayout = width;
    // Runs the layout at once, so the new width shows without waiting for the next pass.
    layoutSubviews();
}

void TOOtherTableViewCell::cellUnderlineHidden(bool hidden)
{
    m_underLine->setVisible(!hidden);
}

void TOOtherTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // Only the detail label is reset. Title, underline visibility and title width carry over from
    // the previous row, so the page has to set them again where rows differ.
    m_detailLable->show();
    m_detailLable->setText(QString());
}

void TOOtherTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    Geometry::setFrame(m_nameLable, QRectF(15, 0, m_widthLayout, bounds.height()));
    // With the default width of 85, x is 110; a content view 320 wide leaves 320 - 110 - 15 = 195
    // for the detail. The qMax below keeps a very narrow row from giving a negative width.
    const double x = 15 + m_widthLayout + 10;
    Geometry::setFrame(m_detailLable, QRectF(x, 0, qMax(0.0, bounds.width() - x - 15), bounds.height()));
    Geometry::setFrame(m_underLine, QRectF(15, bounds.height() - 0.5, bounds.width() - 15, 0.5));
}
