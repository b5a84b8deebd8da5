/*
 * Builds the fixed set of views for a camera page and draws the picture for its round button.
 * build() creates the views under root, places them from the screen's size and returns plain
 * pointers; the widgets belong to their Qt parents, so the returned struct can be dropped. It
 * connects no actions and gives the shutter no picture: the caller does both, with shutterImage()
 * as the source of the picture.
 */
#include "platform/ui/controllers/CameraPageLayout.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QPainter>

CameraPageLayout CameraPageLayout::build(QWidget* root, const QString& prefix, const QString& cancelTitle)
{
    CameraPageLayout page;
    Geometry::setBackgroundColor(root, Qt::black);
    const QRectF screen = Screen::bounds();

    page.preview = new ImageView(root);
    page.preview->setObjectName(prefix + QStringLiteral("Preview"));
    page.preview->setContentMode(ContentMode::ScaleAspectFit);
    Geometry::setFrame(page.preview, QRectF(0, 0, screen.width(), screen.height() - kBarHeight));

    page.notice = new Label(root);
    page.notice->setObjectName(prefix + QStringLiteral("Notice"));
    page.notice->setTextColor(Qt::white);
    page.notice->setFont(Fonts::systemFont(15));
    page.notice->setTextAlignment(TextAlignment::Center);
    page.notice->setNumberOfLines(0);
    // The lower edge lies on the middle of the screen: with a height of 480 the notice spans y 180
    // to 240.
    Geometry::setFrame(page.notice, QRectF(20, screen.height() / 2 - 60, screen.width() - 40, 60));
    page.notice->hide();

    page.bar = new QWidget(root);
    page.bar->setObjectName(prefix + QStringLiteral("Bar"));
    Geometry::setBackgroundColor(page.bar, QColor(0, 0, 0, 200));
    Geometry::setFrame(page.bar, QRectF(0, screen.height() - kBarHeight, screen.width(), kBarHeight));

    page.shutter = new Button(ButtonType::Custom, page.bar);
    page.shutter->setObjectName(prefix + QStringLiteral("Shutter"));
    // Relative to the bar, not the screen: (110 - 70) / 2 leaves 20 points above and below.
    Geometry::setFrame(page.shutter,
                       QRectF((screen.width() - kShutterSide) / 2, (kBarHeight - kShutterSide) / 2, kShutterSide, kShutterSide));

    page.cancel = new Button(ButtonType::Custom, page.bar);
    page.cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    page.cancel->setTitle(cancelTitle, ControlStateFlag::Normal);
    page.cancel->setTitleColor(Qt::white);
    page.cancel->titleLabel()->setFont(Fonts::systemFont(17));
    Geometry::setFrame(page.cancel, QRectF(15, (kBarHeight - 44) / 2, 70, 44));
    return page;
}

QImage CameraPageLayout::shutterImage(bool movie, bool recording)
{
    // 140 x 140 pixels at ratio 2, so the drawing below works in 70 x 70 units. The ratio has to
    // be set before the painter starts, because the painter takes its scale from it.
    QImage image(int(kShutterSide * 2), int(kShutterSide * 2), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5));
    p.setBrush(Qt::NoBrush);
    // The pen straddles the path, so an inset of 3 puts the 5-wide stroke between 0.5 and 5.5,
    // just inside the image.
    p.drawEllipse(QRectF(3, 3, kShutterSide - 6, kShutterSide - 6));
    p.setPen(Qt::NoPen);
    p.setBrush(movie ? QColor(235, 60, 50) : QColor(Qt::white));
    if (recording)
        p.drawRoundedRect(QRectF(23, 23, kShutterSide - 46, kShutterSide - 46), 4, 4);
    else
        p.drawEllipse(QRectF(10, 10, kShutterSide - 20, kShutterSide - 20));
    return image;
}
