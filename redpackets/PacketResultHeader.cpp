#include "redpackets/PacketResultHeader.h"

#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"

namespace PacketResultHeader {

Parts build(double width, bool withAvatar, const QString& greeting, const QString& amount, int coin, QWidget* background)
{
    Parts parts;
    parts.headerView = new QWidget;
    parts.headerView->setObjectName(QStringLiteral("packetResultHeader"));
    Geometry::setFrame(parts.headerView, QRectF(0, 0, width, 300));
    if (background) {
        background->setParent(parts.headerView);
        background->show();
    } else {
        auto* picture = new ImageView(Images::named(QStringLiteral("redPacketDetailHeaderBkg")), parts.headerView);
        picture->setObjectName(QStringLiteral("headerBackground"));
        background = picture;
    }
    Geometry::setFrame(background, QRectF(0, 0, width, 300));

    parts.contentL = new Label(greeting, parts.headerView);
    parts.contentL->setObjectName(QStringLiteral("contentL"));
    parts.contentL->setFont(Fonts::systemFont(16));
    parts.contentL->setTextColor(QColor(255, 158, 40));
    parts.contentL->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(parts.contentL, QRectF(0, 20, width, 22));

    const QColor amountColour(254, 196, 129);
    parts.moneyAmount = new Label(amount, parts.headerView);
    parts.moneyAmount->setObjectName(QStringLiteral("moneyAmount"));
    parts.moneyAmount->setFont(Fonts::boldSystemFont(46));
    parts.moneyAmount->setTextColor(amountColour);
    parts.moneyTypeL = new Label(coin == 1 ? QStringLiteral("U币") : QStringLiteral("通币"), parts.headerView);
    parts.moneyTypeL->setObjectName(QStringLiteral("moneyTypeL"));
    parts.moneyTypeL->setFont(Fonts::systemFont(16));
    parts.moneyTypeL->setTextColor(amountColour);
    const QSizeF amountSize = parts.moneyAmount->intrinsicContentSize();
    const QSizeF coinSize = parts.moneyTypeL->intrinsicContentSize();
    const double amountX = (width - amountSize.width() - coinSize.width()) / 2;
    Geometry::setFrame(parts.moneyAmount, QRectF(amountX, 52, amountSize.width(), 56));
    Geometry::setFrame(parts.moneyTypeL, QRectF(amountX + amountSize.width(), 52 + (56 - 22) / 2.0, coinSize.width(), 22));

    parts.describeL = new Label(QStringLiteral("已经存入我的钱包"), parts.headerView);
    parts.describeL->setObjectName(QStringLiteral("describeL"));
    parts.describeL->setFont(Fonts::systemFont(12));
    parts.describeL->setTextColor(QColor(0, 175, 240));
    parts.describeL->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(parts.describeL, QRectF(0, 300 - 50 - 16, width, 16));
    const bool shown = !amount.isEmpty();
    parts.moneyAmount->setVisible(shown);
    parts.moneyTypeL->setVisible(shown);
    parts.describeL->setVisible(shown);

    parts.fromL = new Label(parts.headerView);
    parts.fromL->setObjectName(QStringLiteral("fromL"));
    parts.fromL->setFont(Fonts::systemFont(14));
    parts.fromL->setTextColor(Qt::white);
    parts.fromL->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(parts.fromL, QRectF(0, 300 - 50 - 16 - 10 - 20, width, 20));
    if (withAvatar) {
        // Empty until the sender's picture loads; a missing or bad address leaves it empty.
        parts.headerImageView = new ImageView(parts.headerView);
        parts.headerImageView->setObjectName(QStringLiteral("headerImageView"));
        parts.headerImageView->setCircular(true);
        Geometry::setFrame(parts.headerImageView, QRectF((width - 80) / 2, Geometry::frame(parts.fromL).top() - 15 - 80, 80, 80));
    }
    return parts;
}

void setSender(Parts& parts, const QString& name, int coin)
{
    if (!parts.fromL)
        return;
    // Without a name the line stays empty rather than reading "的U币红包".
    parts.fromL->setText(name.trimmed().isEmpty()
                             ? QString()
                             : QStringLiteral("%1的%2币红包").arg(name, coin == 1 ? QStringLiteral("U") : QStringLiteral("通")));
}

}  // namespace PacketResultHeader
