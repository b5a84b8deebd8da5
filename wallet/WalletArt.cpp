#include "wallet/WalletArt.h"

#include "platform/foundation/Values.h"
#include "platform/ui/images/Images.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariant>

#include <cmath>

namespace WalletArt {

namespace {

QImage canvas(double side)
{
    QImage img(int(side * 2), int(side * 2), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    img.setDevicePixelRatio(2);
    return img;
}

QImage drawn(const QString& name)
{
    if (name == QLatin1String("gradLayer")) {
        QImage img(375, 375, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        QLinearGradient g(0, 0, 375, 375);
        g.setColorAt(0, QColor(0, 200, 250));
        g.setColorAt(1, QColor(0, 120, 220));
        p.fillRect(img.rect(), g);
        return img;
    }
    QImage img = canvas(24);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("rec_return")) {
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(15, 4), QPointF(7, 12), QPointF(15, 20)}));
    } else if (name == QLatin1String("account_recharge")) {
        p.setPen(QPen(kBlue, 2));
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(12, 7), QPointF(12, 17));
        p.drawLine(QPointF(7, 12), QPointF(17, 12));
    } else if (name == QLatin1String("account_detail")) {
        p.setPen(QPen(kBlue, 2));
        p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
        for (int y : {8, 12, 16})
            p.drawLine(QPointF(8, y), QPointF(16, y));
    } else if (name == QLatin1String("recharge_in")) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(2, 2, 20, 20));
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(7, 12), QPointF(11, 16), QPointF(17, 8)}));
    } else if (name == QLatin1String("yuan")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QRectF(2, 2, 20, 20));
    } else {
        return {};
    }
    return img;
}

}  // namespace

QImage image(const QString& name)
{
    const QImage named = Images::named(name);
    return named.isNull() ? drawn(name) : named;
}

qint64 integerPart(const QVariant& value)
{
    bool ok = false;
    const double number = Values::string(value).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return 0;
    return qint64(std::trunc(number));
}

}  // namespace WalletArt
