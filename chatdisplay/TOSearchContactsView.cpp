/*
 * Holds a single search bar that fills the view, with its backgrounds made transparent so whatever
 * lies behind shows through.
 */
#include "chatdisplay/TOSearchContactsView.h"

#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/TextField.h"

TOSearchContactsView::TOSearchContactsView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("searchContactsView"));
    m_searchBar = new SearchBar(this);
    m_searchBar->setObjectName(QStringLiteral("searchContactsBar"));
    Geometry::setFrame(m_searchBar, bounds());
    // Must follow the creation above: creatSearchBar uses m_searchBar without a null check.
    creatSearchBar();
}

QImage TOSearchContactsView::GetImageWithColor(const QColor& color, double height)
{
    return Images::withColor(color, QSizeF(1, height), Screen::kScale);
}

void TOSearchContactsView::creatSearchBar()
{
    // The field may be missing below, but the bar may not.
    const QImage clear = GetImageWithColor(Qt::transparent, 32);
    m_searchBar->setBackgroundImage(clear);
    m_searchBar->setSearchFieldBackgroundColor(Qt::transparent);
    Geometry::setBackgroundColor(m_searchBar, Qt::transparent);
    // Dark text, placeholder and tint: white ones would vanish on the white navigation bar.
    if (TextField* field = m_searchBar->searchField()) {
        field->setTextColor(Qt::black);
        Geometry::setBackgroundColor(field, Qt::transparent);
        field->setPlaceholderColor(QColor(0, 0, 0, 100));
    }
    m_searchBar->setTintColor(Qt::black);
}

void TOSearchContactsView::layoutSubviews()
{
    // The guarded pointer turns null if the bar is deleted elsewhere, and the layout then does
    // nothing.
    if (m_searchBar)
        Geometry::setFrame(m_searchBar, bounds());
}
