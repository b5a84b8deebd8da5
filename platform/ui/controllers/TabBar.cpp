/*
 * Draws the bar's background and a row of equally wide buttons, and reports taps by index. A tap
 * does not change the selection; whoever listens to itemTapped answers with setSelectedIndex().
 * New items rebuild the buttons, while a changed item or colour merely repaints them. The buttons
 * read selection and colours from the bar as they paint, so the bar's state is the one place to
 * keep right.
 */
#include "platform/ui/controllers/TabBar.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/TabBarItem.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

const QColor kStandardTint(0, 122, 255);
const QColor kStandardUnselected(146, 146, 146);

// One tab, painted from its item. The item is guarded because the bar does not own it, and once it
// is gone the button paints nothing. The bar is the button's parent and so outlives it.
class TabButton final : public QAbstractButton {
public:
    TabButton(TabBar* bar, TabBarItem* item, int index) : QAbstractButton(bar), m_bar(bar), m_item(item), m_index(index)
    {
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("tabBarButton"));
        refresh();
    }
    // Painting reads the item directly; the text and the badge property just mirror it on the
    // widget.
    void refresh()
    {
        setText(m_item ? m_item->title() : QString());
        setProperty("badge", m_item ? m_item->badgeValue() : QString());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_item)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const bool selected = m_bar->selectedIndex() == m_index;
        QImage image = selected && !m_item->selectedImage().isNull() ? m_item->selectedImage() : m_item->image();
        const QPointF offset = m_item->titlePositionAdjustment();
        const double hasTitle = !m_item->title().isEmpty();
        QRectF iconRect;
        if (!image.isNull()) {
            // Pixels become points here: 80 x 80 pixels at ratio 2 are 40 x 40 points and shrink
            // to 30 x 30, while 60 x 60 pixels are 30 x 30 points and stay.
            const double dpr = std::max(1.0, image.devicePixelRatio());
            QSizeF size(image.width() / dpr, image.height() / dpr);
            if (size.height() > 30)
                size.scale(30, 30, Qt::KeepAspectRatio);
            // With a title the icon starts 5 points from the top. Without one it is centred, so a
            // 30-point icon in a 49-point button starts at 9.5.
            iconRect = QRectF((width() - size.width()) / 2, hasTitle ? 5 : (height() - size.height()) / 2, size.width(),
                              size.height());
            p.drawImage(iconRect, image);
        }
        if (hasTitle) {
            const TabBarItem::TitleStyle style = m_item->titleStyle(selected);
            QColor color = style.color;
            // A colour in the item's own style wins over the bar's colours.
            if (!color.isValid())
                color = selected ? m_bar->tintColor() : m_bar->unselectedItemTintColor();
            p.setPen(color);
            p.setFont(style.font);
            // In a 49-point button the title takes y 33 to 47 before the item's offset is added.
            const QRectF textRect(0, height() - 16 + offset.y(), width(), 14);
            p.drawText(textRect.translated(offset.x(), 0), Qt::AlignHCenter | Qt::AlignVCenter, m_item->title());
        }
        const QString badge = m_item->badgeValue();
        // Null and empty differ: a null badge draws nothing, an empty one a plain 10-point dot.
        if (!badge.isNull()) {
            const QFont font = Fonts::systemFont(13);
            const double textWidth = QFontMetricsF(font).horizontalAdvance(badge);
            const double h = badge.isEmpty() ? 10 : 18;
            // The width never falls below the height, so short text gets a circle: text 6 wide
            // gives 18 x 18, text 20 wide gives 30 x 18.
            const double w = badge.isEmpty() ? 10 : std::max(h, textWidth + 10);
            const double iconRight = iconRect.isNull() ? width() / 2 + 10 : iconRect.right();
            // The badge overlaps the icon's right edge by 8 points. In a 75-point button a
            // 30-point icon ends at 52.5 and the badge starts at 44.5.
            const QRectF r(iconRight - 8, 2, w, h);
            QPainterPath path;
            path.addRoundedRect(r, h / 2, h / 2);
            p.fillPath(path, QColor(255, 59, 48));
            p.setPen(Qt::white);
            p.setFont(font);
            p.drawText(r, Qt::AlignCenter, badge);
        }
    }

private:
    TabBar* m_bar;
    QPointer<TabBarItem> m_item;
    int m_index;
};

}  // namespace

TabBar::TabBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tabBar"));
    setFocusPolicy(Qt::NoFocus);
}

QList<TabBarItem*> TabBar::items() const
{
    QList<TabBarItem*> result;
    for (const auto& item : m_items)
        if (item)
            result.append(item);
    return result;
}

void TabBar::setItems(const QList<TabBarItem*>& items)
{
    // Old connections go first, or an item that is in both lists would refresh the buttons twice
    // for each change.
    for (const auto& item : m_items)
        if (item)
            disconnect(item, nullptr, this, nullptr);
    m_items.clear();
    for (TabBarItem* item : items) {
        m_items.append(item);
        connect(item, &TabBarItem::changed, this, [this] {
            for (QWidget* b : m_buttons)
                static_cast<TabButton*>(b)->refresh();
        });
    }
    // Selection 4 with three new items becomes 2, and with no items -1. A selection of -1 stays as
    // it is, since the bar picks no tab by itself.
    if (m_selected >= int(m_items.size()))
        m_selected = int(m_items.size()) - 1;
    rebuild();
}

void TabBar::rebuild()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        auto* button = new TabButton(this, m_items.at(i), i);
        // The index is fixed when the button is made, so a new order of items needs new buttons.
        connect(button, &QAbstractButton::clicked, this, [this, i] { Q_EMIT itemTapped(i); });
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
        m_buttons.append(button);
    }
    layoutButtons();
}

void TabBar::layoutButtons()
{
    const int n = int(m_buttons.size());
    if (n == 0)
        return;
    // Divided as a double so that no width is lost: 375 points over four tabs give 93.75 each,
    // starting at 0, 93.75, 187.5 and 281.25.
    const double w = width() / double(n);
    for (int i = 0; i < n; ++i) {
        Geometry::setFrame(m_buttons.at(i), QRectF(i * w, 0, w, kHeight));
        m_buttons.at(i)->raise();
    }
}

void TabBar::childEvent(QChildEvent* event)
{
    // The event can arrive while the child is still being constructed, so the restacking waits for
    // the event loop. With the bar as context, the timer's call is dropped if the bar goes first.
    QWidget::childEvent(event);
    // Views that screens add stay under the buttons.
    if (event->added() && event->child()->isWidgetType() &&
        !m_buttons.contains(static_cast<QWidget*>(event->child())))
        QTimer::singleShot(0, this, [this] { layoutButtons(); });
}

// Emits nothing, so it can be called in answer to itemTapped. With -1 every button is drawn
// unselected.
void TabBar::setSelectedIndex(int index)
{
    m_selected = index;
    for (QWidget* b : m_buttons)
        b->update();
}

QWidget* TabBar::buttonAt(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void TabBar::setBarTintColor(const QColor& color)
{
    m_barTint = color;
    update();
}

// An invalid colour, which is also the initial state, stands for the standard one.
QColor TabBar::tintColor() const
{
    return m_tint.isValid() ? m_tint : kStandardTint;
}

void TabBar::setTintColor(const QColor& color)
{
    m_tint = color;
    update();
    for (QWidget* b : m_buttons)
        b->update();
}

QColor TabBar::unselectedItemTintColor() const
{
    return m_unselectedTint.isValid() ? m_unselectedTint : kStandardUnselected;
}

void TabBar::setUnselectedItemTintColor(const QColor& color)
{
    m_unselectedTint = color;
    for (QWidget* b : m_buttons)
        b->update();
}

void TabBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    update();
}

// Even a null image fills the optional, and paintEvent() then draws no background instead of going
// back to the tint.
void TabBar::setBackgroundImage(const QImage& image)
{
    m_backgroundImage = image;
    update();
}

void TabBar::setShadowImage(const QImage& image)
{
    m_shadowImage = image;
    update();
}

void TabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void TabBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r(0, 0, width(), height());
    if (m_backgroundImage) {
        if (!m_backgroundImage->isNull())
            p.drawImage(r, *m_backgroundImage);
    } else {
        QColor tint = m_barTint.isValid() ? m_barTint : QColor(247, 247, 247);
        // Only the standard background is made slightly see-through; a tint that was set is filled
        // with its own alpha.
        if (m_translucent && !m_barTint.isValid())
            tint.setAlphaF(0.96f);
        p.fillRect(r, tint);
    }
    // Works like the background: a null image removes the line, and without any image set a
    // half-point line at about 30% black is drawn.
    if (m_shadowImage) {
        if (!m_shadowImage->isNull())
            p.drawImage(QRectF(0, 0, width(), 1), *m_shadowImage);
    } else {
        p.fillRect(QRectF(0, 0, width(), 0.5), QColor(0, 0, 0, 77));
    }
}
