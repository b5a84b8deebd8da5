/*
 * Draws a profile row that has two looks: a plain value, or a hint with an arrow when the record
 * has no value. The constructor makes the views for both, setDataDict decides which ones show, and
 * layoutSubviews places both sets regardless, so switching looks needs no new layout.
 */
#include "profile/TOSecondMyInfoCell.h"

#include "platform/foundation/Values.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOSecondMyInfoCell::TOSecondMyInfoCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QString::fromLatin1(kIdentifier), parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::white);
    m_nameLabel = new Label(contentView());
    m_nameLabel->setFont(Fonts::systemFont(15));
    // Goes through the addresses of the two members so that the loop can store the new labels in
    // them while giving both the same style.
    for (Label** label : {&m_contentLabel, &m_plaseSetLable}) {
        *label = new Label(contentView());
        (*label)->setFont(Fonts::systemFont(15));
        (*label)->setTextColor(QColor::fromRgbF(0, 0, 0, 0.6));
        (*label)->setTextAlignment(TextAlignment::Right);
    }
    m_arrowImageView = new ImageView(Images::named(QStringLiteral("right_arrow")), contentView());
    m_arrowImageView->setContentMode(ContentMode::ScaleAspectFit);
    m_underLine = new View(contentView());
    Geometry::setBackgroundColor(m_underLine, QColor(242, 242, 242));
}

void TOSecondMyInfoCell::setDataDict(const QVariantMap& dataDict)
{
    m_dataDict = dataDict;
    m_nameLabel->setText(Values::string(dataDict.value(QStringLiteral("name"))));
    // Tests for the key, not for its text: a record with an empty "content" still counts as having
    // one and shows a blank value with no hint or arrow. Leave the key out to get the hint.
    const bool hasContent = dataDict.contains(QStringLiteral("content"));
    m_contentLabel->setVisible(hasContent);
    m_plaseSetLable->setVisible(!hasContent);
    m_arrowImageView->setVisible(!hasContent);
    // The label that is not written may still hold text from an earlier record, which is harmless
    // as it was hidden above.
    if (hasContent)
        m_contentLabel->setText(Values::string(dataDict.value(QStringLiteral("content"))));
    else
        m_plaseSetLable->setText(Values::string(dataDict.value(QStringLiteral("set"))));
}

void TOSecondMyInfoCell::cellUnderLineHidden(bool hidden)
{
    m_underLine->setHidden(hidden);
}

void TOSecondMyInfoCell::setSelected(bool, bool) {}

void TOSecondMyInfoCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = Geometry::bounds(this);
    Geometry::setFrame(m_nameLabel, QRectF(15, 0, 120, b.height()));
    Geometry::setFrame(m_contentLabel, QRectF(140, 0, std::max(0.0, b.width() - 155), b.height()));
    // Ends at width less 35, which leaves 8 before the arrow at width less 27. The value label
    // ends at width less 15, level with the arrow's right edge, because the two are not shown
    // together.
    Geometry::setFrame(m_plaseSetLable, QRectF(140, 0, std::max(0.0, b.width() - 175), b.height()));
    Geometry::setFrame(m_arrowImageView, QRectF(b.width() - 27, (b.height() - 16) / 2, 12, 16));
    Geometry::setFrame(m_underLine, QRectF(10, b.height() - 1, b.width() - 10, 1));
}
