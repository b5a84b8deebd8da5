#include "platform/ui/controllers/NavigationItem.h"

#include "platform/ui/controllers/BarButtonItem.h"

namespace {

QList<BarButtonItem*> live(const QList<QPointer<BarButtonItem>>& items)
{
    QList<BarButtonItem*> result;
    for (const auto& item : items)
        if (item)
            result.append(item);
    return result;
}

}  // namespace

NavigationItem::NavigationItem(QObject* parent) : QObject(parent) {}

NavigationItem::~NavigationItem()
{
    for (const auto& view : m_ownedTitleViews) {
        if (!view)
            continue;
        QWidget* holder = view->parentWidget();
        if (!holder || holder->inherits("NavigationBar") || holder->objectName() == QLatin1String("barItemHost"))
            delete view.data();
    }
}

void NavigationItem::take(BarButtonItem* item)
{
    if (!item)
        return;
    if (!item->parent())
        item->setParent(this);
    connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
}

void NavigationItem::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void NavigationItem::setTitleView(QWidget* view)
{
    if (m_titleView == view)
        return;
    if (m_titleView && m_titleView->parentWidget() && m_titleView->parentWidget()->inherits("NavigationBar"))
        m_titleView->hide();
    m_titleView = view;
    if (view && !m_ownedTitleViews.contains(QPointer<QWidget>(view)))
        m_ownedTitleViews.append(view);
    Q_EMIT changed();
}

BarButtonItem* NavigationItem::leftBarButtonItem() const
{
    const auto items = live(m_left);
    return items.isEmpty() ? nullptr : items.first();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item)
{
    setLeftBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{});
}

QList<BarButtonItem*> NavigationItem::leftBarButtonItems() const
{
    return live(m_left);
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem*>& items)
{
    m_left.clear();
    for (BarButtonItem* item : items) {
        take(item);
        m_left.append(item);
    }
    Q_EMIT changed();
}

BarButtonItem* NavigationItem::rightBarButtonItem() const
{
    const auto items = live(m_right);
    return items.isEmpty() ? nullptr : items.first();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem* item)
{
    setRightBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{});
}

QList<BarButtonItem*> NavigationItem::rightBarButtonItems() const
{
    return live(m_right);
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem*>& items)
{
    m_right.clear();
    for (BarButtonItem* item : items) {
        take(item);
        m_right.append(item);
    }
    Q_EMIT changed();
}

BarButtonItem* NavigationItem::backBarButtonItem() const
{
    return m_backItem;
}

void NavigationItem::setBackBarButtonItem(BarButtonItem* item)
{
    take(item);
    m_backItem = item;
    Q_EMIT changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    if (m_hidesBackButton == hides)
        return;
    m_hidesBackButton = hides;
    Q_EMIT changed();
}
