/*
 * Draws a fixed row with a caption, a small picture and an arrow. It takes no record: the
 * constructor sets the text and images for good, and layoutSubviews just places them against the
 * current size.
 */
#include "profile/TOThirdMyInfoCell.h"

#include "app/AppLocalizedString.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOThirdMyInfoCell::TOThirdMyInfoCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QString::fromLatin1(kIdentifier), parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::white);
    m_myCodeLable = new Label(contentView());
    m_myCodeLable->setObjectName(QStringLiteral("myCodeLable"));
    m_myCodeLable->setFont(Fonts::systemFont(15));
    // Localised once here, so an existing row keeps its text if the language changes afterwards.
    m_myCodeLable->setText(AppLocalizedString(QStringLiteral("我的二维码")));
    m_codeImageView = new ImageView(Images::named(QStringLiteral("my_qr_small")), contentView());
    m_codeImageView->setContentMode(ContentMode::ScaleAspectFit);
    m_arrowImageView = new ImageView(Images::named(QStringLiteral("right_arrow")), contentView());
    m_arrowImageView->setContentMode(ContentMode::ScaleAspectFit);
}

// Overrides the base with nothing, so a selected row looks the same as before.
void TOThirdMyInfoCell::setSelected(bool, bool) {}

void TOThirdMyInfoCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = Geometry::bounds(this);
    Geometry::setFrame(m_myCodeLable, QRectF(15, 0, 200, b.height()));
    Geometry::setFrame(m_arrowImageView, QRectF(b.width() - 27, (b.height() - 16) / 2, 12, 16));
    // Placed to the left of the arrow with a gap of 10: at a width of 320 the picture runs from
    // 263 to 283 and the arrow from 293 to 305.
    Geometry::setFrame(m_codeImageView, QRectF(b.width() - 57, (b.height() - 20) / 2, 20, 20));
}
