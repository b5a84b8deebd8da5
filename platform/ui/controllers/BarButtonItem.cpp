/*
 * Holds the content, look and action of a bar item and emits changed() when a setter here alters
 * them, so a display can follow. The custom view is held through a QPointer and may be destroyed
 * elsewhere first. trigger() runs the action, then emits triggered().
 */
#include "platform/ui/controllers/BarButtonItem.h"

#include "platform/ui/text/Fonts.h"

BarButtonItem::BarButtonItem(const QString& title, Style style, Action action, QObject* parent)
    : QObject(parent), m_title(title), m_style(style), m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(const QImage& image, Style style, Action action, QObject* parent)
    : QObject(parent), m_image(image), m_style(style), m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(QWidget* customView, QObject* parent) : QObject(parent), m_customView(customView)
{
}

BarButtonItem::~BarButtonItem()
{
    // The view is ours unless someone else took it.
    if (m_customView) {
        // No parent, a navigation bar or a host named barItemHost means the view is still the
        // item's to delete; any other parent keeps it.
        QWidget* holder = m_customView->parentWidget();
        if (!holder || holder->inherits("NavigationBar") || holder->objectName() == QLatin1String("barItemHost"))
            delete m_customView.data();
    }
}

BarButtonItem* BarButtonItem::fixedSpace(double width, QObject* parent)
{
    auto* item = new BarButtonItem(QString(), Style::Plain, {}, parent);
    item->m_fixedSpace = true;
    item->m_width = width;
    return item;
}

void BarButtonItem::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void BarButtonItem::setImage(const QImage& image)
{
    m_image = image;
    Q_EMIT changed();
}

void BarButtonItem::setCustomView(QWidget* view)
{
    if (m_customView == view)
        return;
    m_customView = view;
    Q_EMIT changed();
}

void BarButtonItem::setStyle(Style style)
{
    m_style = style;
    Q_EMIT changed();
}

void BarButtonItem::setWidth(double width)
{
    m_width = width;
    Q_EMIT changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // The custom view receives taps itself, so the check in trigger() alone would not stop them.
    if (m_customView)
        m_customView->setEnabled(enabled);
    Q_EMIT changed();
}

void BarButtonItem::setTintColor(const QColor& color)
{
    m_tintColor = color;
    Q_EMIT changed();
}

QFont BarButtonItem::font() const
{
    // A font set explicitly wins over the style, so later style changes no longer affect it.
    if (m_font)
        return *m_font;
    return m_style == Style::Done ? Fonts::boldSystemFont(17) : Fonts::systemFont(17);
}

void BarButtonItem::setFont(const QFont& font)
{
    m_font = font;
    Q_EMIT changed();
}

void BarButtonItem::trigger()
{
    if (!m_enabled)
        return;
    // The action may delete this item; the guarded pointer then turns null and no signal is
    // emitted from a destroyed object.
    QPointer<BarButtonItem> self(this);
    if (m_action)
        m_action(*this);
    if (self)
        Q_EMIT triggered();
}
