#include "app/XRBadgeButton.h"

#include "platform/foundation/Values.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"

#include <cmath>

XRBadgeButton::XRBadgeButton(QWidget* parent) : Button(ButtonType::Custom, parent)
{
    setUp();
}

XRBadgeButton::XRBadgeButton(const QRectF& frame, QWidget* parent) : Button(ButtonType::Custom, parent)
{
    Geometry::setFrame(this, frame);
    setUp();
}

void XRBadgeButton::setUp()
{
    setObjectName(QStringLiteral("XRBadgeButton"));
    hide();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    titleLabel()->setFont(Fonts::systemFont(13));
    setBackgroundImage(resizeImageWithName(QStringLiteral("badge")), ControlStateFlag::Normal);
}

QImage XRBadgeButton::resizeImageWithName(const QString& name)
{
    const QImage image = Images::named(name);
    if (image.isNull())
        return image;
    const QSizeF size = Images::size(image);
    return Images::stretchable(image, int(std::floor(size.width() / 2)), int(std::floor(size.height() / 2)));
}

void XRBadgeButton::setBadgeValue(const QString& value)
{
    m_badgeValue = value;
    const qint64 number = Values::integerValue(value);
    if (number == 0) {
        hide();
        return;
    }
    show();
    setTitle(value, ControlStateFlag::Normal);
    setTitleColor(Qt::white, ControlStateFlag::Normal);
    const QPointF origin = Geometry::frame(this).topLeft();
    const QSizeF imageSize = Images::size(backgroundImage(ControlStateFlag::Normal));
    const double h = imageSize.height();
    double w = imageSize.width();
    const double textWidth = Fonts::boundingSize(value, titleLabel()->font(), 0).width();
    if (value.size() > 1)
        w = textWidth + 10;
    if (number > 99) {
        w = textWidth + 10;
        setBadgeValue(QStringLiteral("99+"));
    }
    Geometry::setFrame(this, QRectF(origin, QSizeF(w, h)));
}
