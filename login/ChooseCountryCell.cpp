/*
 * Draws a chooser row as a single label that fills the cell, with the selection shown by text
 * colour alone. The colour is set in three places, at creation, on selection and on reuse, and
 * these have to agree on grey for unselected and black for selected.
 */
#include "login/ChooseCountryCell.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

namespace {
QColor unselectedColor()
{
    return QColor::fromRgbF(0.6f, 0.6f, 0.6f);
}
}  // namespace

ChooseCountryCell::ChooseCountryCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    // The built-in highlight is off, since the text colour already marks the chosen row.
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_countryL = new Label(contentView());
    m_countryL->setObjectName(QStringLiteral("countryL"));
    m_countryL->setFont(Fonts::systemFont(15));
    m_countryL->setTextAlignment(TextAlignment::Center);
    m_countryL->setTextColor(unselectedColor());
}

void ChooseCountryCell::setCountryString(const QString& text)
{
    m_countryString = text;
    m_countryL->setText(text);
}

void ChooseCountryCell::setSelected(bool selected, bool animated)
{
    TableViewCell::setSelected(selected, animated);
    m_countryL->setTextColor(selected ? QColor(Qt::black) : unselectedColor());
}

void ChooseCountryCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // A recycled cell may still carry the colour of its former row, so it is worked out afresh
    // from the current selection state.
    m_countryL->setTextColor(isSelected() ? QColor(Qt::black) : unselectedColor());
}

void ChooseCountryCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    Geometry::setFrame(m_countryL, Geometry::bounds(contentView()));
}
