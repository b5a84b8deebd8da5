#include "media/SGTip.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"

#include <QPointer>
#include <QTimer>

SGTip::SGTip(QWidget* parent)
    : Label(parent)
{
    setObjectName(QStringLiteral("sgTip"));
}

SGTip* SGTip::loadTipWithContent(const QString& content, QWidget* view)
{
    if (!view)
        return nullptr;
    auto* tip = new SGTip(view);
    tip->setText(content);
    tip->setTextAlignment(TextAlignment::Center);
    tip->setTextColor(Qt::green);
    Geometry::setBackgroundColor(tip, Color::darkGrey());
    Geometry::setCornerRadius(tip, 8);
    const QRectF bounds = Geometry::bounds(view);
    Geometry::setFrame(tip, QRectF(bounds.center().x() - 75, bounds.center().y() - 15, 150, 30));
    Geometry::setAlpha(tip, 0);
    tip->show();
    tip->raise();
    Animation::animateOpacity(tip, 1, 1000);
    // The fade-out starts a second later by the clock, so the tip is seen even when
    // animations complete at once.
    QPointer<SGTip> guard(tip);
    QTimer::singleShot(1000, tip, [guard] {
        if (!guard)
            return;
        Animation::animateOpacity(guard, 0, 1000, [guard](bool) {
            if (guard)
                guard->deleteLater();
        });
    });
    return tip;
}
