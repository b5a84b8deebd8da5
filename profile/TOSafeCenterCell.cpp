/*
 * Draws a row with a name on the left, a grey right-aligned value and a thin line at the bottom.
 * The constructor makes the views once, setDataDict fills them from a record, and layoutSubviews
 * places them from the current size, so data and size can change independently.
 */
#include "profile/TOSafeCenterCell.h"

#include "platform/foundation/Values.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOSafeCenterCell::TOSafeCenterCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QString::fromLatin1(kIdentifier), parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::white);
    m_nameLabel = new Label(contentView());
    m_nameLabel->setFont(Fonts::systemFont(15));
    m_contentLabel = new Label(contentView());
    m_contentLabel->setFont(Fonts::systemFont(15));
    m_contentLabel->setTextColor(QColor::fromRgbF(0, 0, 0, 0.6));
    m_contentLabel->setTextAlignment(TextAlignment::Right);
    m_underLine = new View(contentView());
    Geometry::setBackgroundColor(m_underLine, QColor(242, 242, 242));
}

void TOSafeCenterCell::setDataDict(const QVariantMap& dataDict)
{
    m_dataDict = dataDict;
    m_nameLabel->setText(Values::string(dataDict.value(QStringLiteral("name"))));
    m_contentLabel->setText(Values::string(dataDict.value(QStringLiteral("content"))));
    // Lower-casing first makes "TRUE" and "Yes" hide the value too. Other texts, such as "0" or
    // "no", show it, and because the flag is set on each call, a reused row does not keep the
    // state of its former record.
    const QString hidden = Values::string(dataDict.value(QStringLiteral("hidden"))).toLower();
    m_contentLabel->setHidden(hidden == QLatin1String("1") || hidden == QLatin1String("true")
                              || hidden == QLatin1String("yes"));
}

void TOSafeCenterCell::cellUnderLineHidden(bool hidden)
{
    m_underLine->setHidden(hidden);
}

// Left empty without calling the base, so selecting a row does not alter its look.
void TOSafeCenterCell::setSelected(bool, bool) {}

void TOSafeCenterCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = Geometry::bounds(this);
    Geometry::setFrame(m_nameLabel, QRectF(15, 0, 120, b.height()));
    // Ends 35 short of the right edge: a width of 375 gives 200, from 140 to 340. The max stops
    // the width from going negative in a row narrower than 175.
    Geometry::setFrame(m_contentLabel, QRectF(140, 0, std::max(0.0, b.width() - 175), b.height()));
    Geometry::setFrame(m_underLine, QRectF(10, b.height() - 1, b.width() - 10, 1));
}
