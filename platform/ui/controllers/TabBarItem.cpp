/*
 * Holds what a tab shows and emits changed() so that listeners can refresh. The title and badge
 * setters stay silent when the value is the same, while the other setters here emit on every call.
 */
#include "platform/ui/controllers/TabBarItem.h"

#include "platform/ui/text/Fonts.h"

TabBarItem::TabBarItem(QObject* parent) : QObject(parent)
{
    m_normalStyle.font = Fonts::systemFont(10);
    m_selectedStyle.font = Fonts::systemFont(10);
}

void TabBarItem::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void TabBarItem::setImage(const QImage& image)
{
    m_image = image;
    Q_EMIT changed();
}

void TabBarItem::setSelectedImage(const QImage& image)
{
    m_selectedImage = image;
    Q_EMIT changed();
}

void TabBarItem::setBadgeValue(const QString& badge)
{
    // QString's == treats null and empty as equal, so isNull() is compared too and a switch
    // between them still emits.
    if (m_badge == badge && m_badge.isNull() == badge.isNull())
        return;
    m_badge = badge;
    Q_EMIT changed();
}

void TabBarItem::setTitlePositionAdjustment(const QPointF& offset)
{
    m_titleOffset = offset;
    Q_EMIT changed();
}

void TabBarItem::setTitleStyle(bool selected, const TitleStyle& style)
{
    (selected ? m_selectedStyle : m_normalStyle) = style;
    Q_EMIT changed();
}

void TabBarItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    Q_EMIT changed();
}
