/*
 * Draws a row with an icon and a name, both taken from one record. The views are made once in the
 * constructor, setDataDict swaps their contents, and layoutSubviews places them whenever the row
 * is laid out.
 */
#include "profile/TOSecondMyCell.h"

#include "platform/foundation/Values.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOSecondMyCell::TOSecondMyCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QString::fromLatin1(kIdentifier), parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::white);
    m_iconImageView = new ImageView(contentView());
    // Fits the picture into the square set in layoutSubviews without distorting it.
    m_iconImageView->setContentMode(ContentMode::ScaleAspectFit);
    m_nameLabel = new Label(contentView());
    m_nameLabel->setFont(Fonts::systemFont(15));
}

void TOSecondMyCell::setDataDict(const QVariantMap& dataDict)
{
    m_dataDict = dataDict;
    m_iconImageView->setImage(Images::named(Values::string(dataDict.value(QStringLiteral("icon")))));
    m_nameLabel->setText(Values::string(dataDict.value(QStringLiteral("name"))));
}

void TOSecondMyCell::setSelected(bool, bool) {}

void TOSecondMyCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = Geometry::bounds(this);
    // Centred vertically: a row 44 high puts the 24-point icon at y 10.
    Geometry::setFrame(m_iconImageView, QRectF(15, (b.height() - 24) / 2, 24, 24));
    // Starts 12 after the icon, which ends at 39, and stops 15 before the right edge; the max
    // keeps the width from going negative in a narrow row.
    Geometry::setFrame(m_nameLabel, QRectF(51, 0, std::max(0.0, b.width() - 66), b.height()));
}
