#include "app/TOShowMessage.h"

#include "app/StringSize.h"
#include "app/ViewDecorations.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"

#include <QPointer>

#include <cmath>
#include <limits>

void TOShowMessage::showOnKeyWindowWithMessage(const QString& message, double showTime)
{
    Window* window = Window::keyWindow();
    if (!window)
        return;
    auto* layer = new View(Geometry::bounds(window), window);
    layer->setObjectName(QStringLiteral("TOShowMessage"));
    layer->setBackgroundColor(Color::rgb(0, 0, 0, 0.2));
    const QFont font = Fonts::systemFont(18);
    const QSizeF size = StringSize::returnStrSizeWithFont(message, font, QSizeF(240, std::numeric_limits<double>::max()));
    auto* box = new QWidget(layer);
    Geometry::setBackgroundColor(box, Qt::white);
    Geometry::setFrame(box, QRectF(0, 0, size.width() + 40, size.height() + 60));
    Geometry::setCenter(box, Geometry::center(layer));
    ViewRadius::radiusWithAngle(box, 6);
    auto* label = new Label(message, box);
    label->setNumberOfLines(0);
    label->setTextColor(Qt::black);
    label->setFont(font);
    Geometry::setFrame(label, QRectF(20, 30, size.width(), size.height()));
    layer->show();
    layer->raise();
    QPointer<View> guard(layer);
    Dispatch::after(std::max(0, int(std::lround(showTime * 1000))), [guard] { delete guard.data(); });
}

void TOShowMessage::showOnKeyWindowWithMessage(const QString& message)
{
    showOnKeyWindowWithMessage(message, 0.8);
}
