/*
 * Fills a standard table cell from one record. The constructor fixes the look once, and
 * setDataDict then replaces image, title and tag together, so one cell can be given another record
 * later.
 */
#include "profile/TOMyCell.h"

#include "platform/foundation/Values.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOMyCell::TOMyCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    Geometry::setBackgroundColor(this, Qt::white);
    textLabel()->setTextColor(Qt::black);
    textLabel()->setFont(Fonts::systemFont(titlePointSize()));
}

double TOMyCell::titlePointSize()
{
    // Dividing by 2208.0 keeps the arithmetic in floating point: a height of 736 gives 20 points,
    // one of 1104 gives 30.
    return Screen::kHeight / 2208.0 * 60;
}

void TOMyCell::setDataDict(const QVariantMap& dataDict)
{
    m_dataDict = dataDict;
    imageView()->setImage(Images::named(Values::string(dataDict.value(QStringLiteral("imageName")))));
    textLabel()->setText(Values::string(dataDict.value(QStringLiteral("title"))));
    Geometry::setTag(this, int(Values::integer(dataDict.value(QStringLiteral("tag")))));
}
