#include "app/NVTabView.h"

#include "app/NVTabButton.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

namespace {

double titleWidth(NVTabButton* button)
{
    return button->titleLabel()->sizeThatFits(QSizeF(0, 0)).width();
}

}  // namespace

NVTabView::NVTabView(QWidget* parent) : View(parent)
{
    setUp();
}

NVTabView::NVTabView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setUp();
}

void NVTabView::setUp()
{
    setObjectName(QStringLiteral("NVTabView"));
    m_indicator = new View(this);
    m_indicator->setObjectName(QStringLiteral("NVTabView.indicator"));
    m_indicator->setBackgroundColor(Qt::white);
}

QList<NVTabButton*> NVTabView::buttons() const
{
    QList<NVTabButton*> buttons;
    for (const QPointer<NVTabButton>& button : m_buttons) {
        if (button)
            buttons.append(button);
    }
    return buttons;
}

void NVTabView::setItems(const QStringList& items)
{
    if (items == m_items && !m_buttons.isEmpty())
        return;
    m_items = items;
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto* button = new NVTabButton(this);
        button->setTag(int(i));
        button->setTitle(items.at(i), ControlStateFlag::Normal);
        button->addTarget(ControlEventFlag::TouchUpInside,
                          [this](Control* sender) { buttonPressed(static_cast<NVTabButton*>(sender)); }, this);
        button->show();
        m_buttons.append(button);
    }
    const QList<NVTabButton*> all = buttons();
    if (all.isEmpty())
        return;
    const double w = Geometry::frame(this).width();
    const double h = Geometry::frame(this).height();
    const double each = w / double(items.isEmpty() ? 1 : items.size());
    for (qsizetype i = 0; i < all.size(); ++i)
        Geometry::setFrame(all.at(i), QRectF(double(i) * each, 0, each, h - 2));
    NVTabButton* first = all.first();
    const double width = titleWidth(first);
    Geometry::setFrame(m_indicator, QRectF(Geometry::center(first).x() - width / 2, h - 2, width, 2));
    m_indicator->raise();
    first->setSelected(true);
    m_lastButton = first;
}

void NVTabView::setSelectedItemIndex(qsizetype index)
{
    const QList<NVTabButton*> all = buttons();
    if (index < 0 || index >= all.size())
        return;
    buttonPressed(all.at(index));
}

void NVTabView::buttonPressed(NVTabButton* button)
{
    if (!button)
        return;
    if (m_lastButton)
        m_lastButton->setSelected(false);
    button->setSelected(true);
    m_lastButton = button;
    const double width = titleWidth(button);
    const double centerX = Geometry::center(button).x();
    QPointer<View> indicator(m_indicator);
    Animation::animate(400, [indicator, width, centerX] {
        if (!indicator)
            return;
        const QRectF frame = Geometry::frame(indicator);
        Geometry::setFrame(indicator, QRectF(centerX - width / 2, frame.y(), width, frame.height()));
    });
    if (m_delegate)
        m_delegate->nvTabViewDidSelectedItem(unsigned(button->tag()), button);
}
