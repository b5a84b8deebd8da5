/*
 * Shows one tool item as a picture over a centred title. The constructor makes both views and
 * calls awakeFromNib itself, setDataDict fills them, and layoutSubviews places them whenever the
 * cell is laid out.
 */
#include "chat/TOAddTypeMessageCell.h"

#include "platform/foundation/Values.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <algorithm>

TOAddTypeMessageCell::TOAddTypeMessageCell(QWidget* parent) : CollectionViewCell(parent)
{
    m_iconImageView = new ImageView(contentView());
    m_iconImageView->setObjectName(QStringLiteral("addTypeIcon"));
    m_iconImageView->setContentMode(ContentMode::ScaleAspectFit);
    m_nameLabel = new Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("addTypeName"));
    m_nameLabel->setFont(Fonts::systemFont(11));
    m_nameLabel->setTextAlignment(TextAlignment::Center);
    awakeFromNib();
}

void TOAddTypeMessageCell::awakeFromNib()
{
    m_nameLabel->setTextColor(QColor::fromRgbF(111 / 255.0, 115 / 255.0, 120 / 255.0, 1.0));
}

void TOAddTypeMessageCell::setDataDict(const QVariantMap& dict)
{
    m_dataDict = dict;
    m_iconImageView->setImage(Images::named(Values::string(dict.value(QStringLiteral("icon")))));
    m_nameLabel->setText(Values::string(dict.value(QStringLiteral("name"))));
}

void TOAddTypeMessageCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    // The 16 points kept free are the 5-point gap and the 11-point title. A cell of 100 × 76 gets
    // a side of 60 with its left edge at 20; one lower than 16 points gets a side of 0, not a
    // negative one.
    const double side = std::min(bounds.width(), std::max(0.0, bounds.height() - 16));
    Geometry::setFrame(m_iconImageView, QRectF((bounds.width() - side) / 2, 0, side, side));
    Geometry::setFrame(m_nameLabel, QRectF(0, side + 5, bounds.width(), 11));
}
