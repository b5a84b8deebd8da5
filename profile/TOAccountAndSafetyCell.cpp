#include "profile/TOAccountAndSafetyCell.h"

#include "platform/foundation/Values.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOAccountAndSafetyCell::TOAccountAndSafetyCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QString::fromLatin1(kIdentifier), parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::white);
    m_nameLabel = new Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("safetyName"));
    m_nameLabel->setFont(Fonts::systemFont(15));
    m_lockImageView = new ImageView(Images::named(QStringLiteral("lock")), contentView());
    m_lockImageView->setContentMode(ContentMode::ScaleAspectFit);
    m_protectLabel = new Label(contentView());
    m_protectLabel->setObjectName(QStringLiteral("safetyProtect"));
    m_protectLabel->setFont(Fonts::systemFont(14));
    m_protectLabel->setTextColor(QColor::fromRgbF(0, 0, 0, 0.6));
    m_protectLabel->setTextAlignment(TextAlignment::Left);
    m_arrowImageView = new ImageView(Images::named(QStringLiteral("right_arrow")), contentView());
    m_arrowImageView->setContentMode(ContentMode::ScaleAspectFit);
}

void TOAccountAndSafetyCell::setDataDict(const QVariantMap& dataDict)
{
    m_dataDict = dataDict;
    m_nameLabel->setText(Values::string(dataDict.value(QStringLiteral("title"))));
    Geometry::setTag(this, int(Values::integer(dataDict.value(QStringLiteral("tag")))));
}

void TOAccountAndSafetyCell::setSelected(bool, bool) {}

void TOAccountAndSafetyCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = Geometry::bounds(this);
    Geometry::setFrame(m_nameLabel, QRectF(15, 0, 160, b.height()));
    Geometry::setFrame(m_arrowImageView, QRectF(b.width() - 27, (b.height() - 16) / 2, 12, 16));
    Geometry::setFrame(m_protectLabel, QRectF(b.width() - 155, 0, 120, b.height()));
    Geometry::setFrame(m_lockImageView, QRectF(b.width() - 175, (b.height() - 16) / 2, 16, 16));
}
