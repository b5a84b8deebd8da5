#include "app/NavigationItemSwizzling.h"

#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

namespace NavigationItemSwizzling {

void load() {}

void swizzling_setTitle(NavigationItem* item, const QString& title)
{
    if (!item)
        return;
    auto* label = dynamic_cast<Label*>(item->titleView());
    if (!label || label->objectName() != QLatin1String("swizzlingTitleLabel")) {
        label = new Label;
        label->setObjectName(QStringLiteral("swizzlingTitleLabel"));
        label->setFont(Fonts::systemFont(19));
        label->setTextColor(Qt::black);
        label->setTextAlignment(TextAlignment::Center);
        label->setLineBreakMode(LineBreakMode::TruncatingMiddle);
        Geometry::setFrame(label, QRectF(0, 0, 200, 44));
        item->setTitleView(label);
    }
    label->setText(title);
}

QString swizzling_title(const NavigationItem* item)
{
    if (!item)
        return {};
    if (auto* label = dynamic_cast<Label*>(item->titleView()); label && label->objectName() == QLatin1String("swizzlingTitleLabel"))
        return label->text();
    return item->title();
}

}  // namespace NavigationItemSwizzling
