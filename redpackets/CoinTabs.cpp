#include "redpackets/CoinTabs.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"

namespace CoinTabs {

namespace {

const QColor kChosen(255, 128, 0);

}  // namespace

Tabs make(QWidget* parent, double width, QObject* owner, std::function<void()> uBi, std::function<void()> tongBi)
{
    const auto makeTab = [&](const QString& title, double x, const QString& name, std::function<void()> tapped) {
        auto* tab = new Button(ButtonType::Custom, parent);
        tab->setObjectName(name);
        tab->setTitle(title);
        tab->setCornerRadius(5);
        Geometry::setBackgroundColor(tab, Qt::white);
        Geometry::setFrame(tab, QRectF(x, 0, width / 2, 50));
        tab->addTarget(ControlEventFlag::TouchUpInside, [tapped = std::move(tapped)](Control*) { tapped(); }, owner);
        return tab;
    };
    Tabs tabs;
    tabs.uBi = makeTab(QStringLiteral("U币"), 0, QStringLiteral("uBiBtn"), std::move(uBi));
    tabs.tongBi = makeTab(QStringLiteral("通币"), width / 2, QStringLiteral("tongBiBtn"), std::move(tongBi));
    tabs.sign = new QWidget(parent);
    Geometry::setBackgroundColor(tabs.sign, QColor(255, 80, 63));
    return tabs;
}

void choose(Button* uBi, Button* tongBi, QWidget* sign, int type, double width)
{
    uBi->setTitleColor(type == 1 ? kChosen : Qt::black);
    tongBi->setTitleColor(type == 1 ? Qt::black : kChosen);
    sign->raise();
    Geometry::setFrame(sign, QRectF(type == 1 ? 20 : width / 2 + 20, 49, width / 2 - 40, 1));
}

QString coinName(int type)
{
    return type == 1 ? QStringLiteral("U币") : QStringLiteral("通币");
}

QString balanceLine(int type, const QString& balance)
{
    return LocalizedText::fill(AppLocalizedString(QStringLiteral("%@余额:%@")), {coinName(type), balance});
}

}  // namespace CoinTabs
