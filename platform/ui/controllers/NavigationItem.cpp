/*
 * Keeps the content a navigation bar shows for one screen and emits changed() after an edit, so
 * that a listener can read the getters again. Bar items are held by guarded pointers, and the
 * getters leave out those deleted meanwhile. A replaced title view goes onto a retired list that
 * one queued call empties later; the destructor empties it too. Both delete a view only if
 * ownedTitleView() still finds it with the bar or with nobody.
 */
#include "platform/ui/controllers/NavigationItem.h"

#include "platform/ui/controllers/BarButtonItem.h"

#include <utility>

namespace {

// A title view is the item's while nothing but the bar holds it.
bool ownedTitleView(const QWidget* view)
{
    // The holder is recognised by class name and object name, so renaming either changes which
    // views are deleted here. A view placed in some other widget is left to that widget.
    const QWidget* holder = view->parentWidget();
    return !holder || holder->inherits("NavigationBar") || holder->objectName() == QLatin1String("barItemHost");
}

// Order is kept: from A, a deleted item and B the result is A, B, and once A is deleted too, B is
// the first item.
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
    // A queued call dies with its receiver, so views still waiting for it have to be freed here.
    // The current title view is skipped by that pass and handled below.
    freeRetiredTitleViews();
    if (m_titleView && ownedTitleView(m_titleView))
        delete m_titleView.data();
}

void NavigationItem::take(BarButtonItem* item)
{
    if (!item)
        return;
    if (!item->parent())
        item->setParent(this);
    // Replaced items stay connected, so without the unique connection an item set a second time
    // would emit changed() twice for one edit.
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
    QWidget* old = m_titleView;
    // Hidden at once because the deletion comes later; a view that sits in another widget is left
    // as it is.
    if (old && old->parentWidget() && old->parentWidget()->inherits("NavigationBar"))
        old->hide();
    m_titleView = view;
    // Takes a view that was retired earlier off the list again. Setting A, B, then A in one go
    // leaves just B to be freed.
    m_retiredTitleViews.removeAll(QPointer<QWidget>(view));
    // The replaced view goes once control is back in the event loop (it may be the one whose
    // signal replaced it); set again before then, it stays.
    if (old) {
        m_retiredTitleViews.append(old);
        // The flag lets several replacements share one queued call.
        if (!m_freeQueued) {
            m_freeQueued = true;
            QMetaObject::invokeMethod(this, &NavigationItem::freeRetiredTitleViews, Qt::QueuedConnection);
        }
    }
    Q_EMIT changed();
}

void NavigationItem::freeRetiredTitleViews()
{
    // Flag and list are reset before anything is deleted, so a title view set from code that a
    // deletion triggers goes onto a fresh list with a call of its own.
    m_freeQueued = false;
    const auto retired = std::exchange(m_retiredTitleViews, {});
    for (const auto& view : retired)
        if (view && view != m_titleView && ownedTitleView(view))
            delete view.data();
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
    // A null entry does no harm: take() ignores it and live() leaves it out of what the getters
    // return.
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
