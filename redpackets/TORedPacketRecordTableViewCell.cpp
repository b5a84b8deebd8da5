/*
 * Sets up one row of a record list with placeholder content: a round avatar, a name above a date,
 * and an amount on the right. Everything is created in the constructor and placed by fixed frames.
 */
#include "redpackets/TORedPacketRecordTableViewCell.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"

TORedPacketRecordTableViewCell::TORedPacketRecordTableViewCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QStringLiteral("TORedPacketRecordTableViewCell"), parent)
{
    QWidget* content = contentView();
    // The amount's frame depends on this width: at 375 points it runs from 235 to 365, leaving the
    // same 10-point margin as the avatar has on the left.
    const double width = Screen::kWidth;
    m_iconView = new ImageView(Images::named(QStringLiteral("my_placeholder_image")), content);
    m_iconView->setObjectName(QStringLiteral("iconView"));
    Geometry::setFrame(m_iconView, QRectF(10, 10, 40, 40));
    m_iconView->setCircular(true);
    m_nameLabel = new Label(QStringLiteral("昵称"), content);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(Fonts::systemFont(15));
    m_nameLabel->setTextColor(Qt::black);
    // Both text lines start at 60, 10 points past the avatar's right edge.
    Geometry::setFrame(m_nameLabel, QRectF(60, 9, 180, 22));
    m_dateLabel = new Label(QStringLiteral("--"), content);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_dateLabel->setFont(Fonts::systemFont(12));
    m_dateLabel->setTextColor(QColor(153, 153, 153));
    Geometry::setFrame(m_dateLabel, QRectF(60, 32, 180, 18));
    m_moneyLabel = new Label(QStringLiteral("0.00%1").arg(AppLocalizedString(QStringLiteral("元"))), content);
    m_moneyLabel->setObjectName(QStringLiteral("moneyLabel"));
    m_moneyLabel->setFont(Fonts::systemFont(15));
    m_moneyLabel->setTextColor(Qt::black);
    m_moneyLabel->setTextAlignment(TextAlignment::Right);
    // From 19 with a height of 22 the amount is centred on 30, the middle of the avatar.
    Geometry::setFrame(m_moneyLabel, QRectF(width - 140, 19, 130, 22));
}
