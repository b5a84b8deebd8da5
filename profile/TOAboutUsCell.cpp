#include "profile/TOAboutUsCell.h"

#include "platform/foundation/Values.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOAboutUsCell::TOAboutUsCell(QWidget* parent) : TableViewCell(TableViewCellStyle::Default, QString(), parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::white);
    m_nameLabel = new Label(contentView());
    m_nameLabel->setFont(Fonts::systemFont(15));
    m_arrowImageView = new ImageView(Images::named(QStringLiteral("right_arrow")), contentView());
    m_arrowImageView->setContentMode(ContentMode::ScaleAspectFit);
}

void TOAboutUsCell::setDataDict(const QVariantMap& dataDict)
{
    m_dataDict = dataDict;
    m_nameLabel->setText(Values::string(dataDict.value(QStringLiteral("title"))));
    // A tag that is not a number reads as 0.
    m_tag = Values::string(dataDict.value(QStringLiteral("tag"))).trimmed().toInt();
    Geometry::setTag(this, m_tag);
}

void TOAboutUsCell::setSelected(bool, bool) {}

void TOAboutUsCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = Geometry::bounds(this);
    Geometry::setFrame(m_nameLabel, QRectF(15, 0, b.width() - 60, b.height()));
    Geometry::setFrame(m_arrowImageView, QRectF(b.width() - 27, (b.height() - 16) / 2, 12, 16));
}
