/*
 * Draws one place row and keeps its mark in step with the selection. setPlace stores the place and
 * lays the row out again, because the label frames depend on whether there is text. The mark
 * changes through showMark, called directly or by setSelected, and the layout and showMark both
 * cope with a mark that has been removed.
 */
#include "places/TOAddressDetailCellTableViewCell.h"

#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOAddressDetailCellTableViewCell::TOAddressDetailCellTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier)
{
    m_name = new Label(contentView());
    m_name->setObjectName(QStringLiteral("placeName"));
    m_name->setFont(Fonts::systemFont(15));
    m_name->setTextColor(QColor(30, 30, 30));
    m_address = new Label(contentView());
    m_address->setObjectName(QStringLiteral("placeAddress"));
    m_address->setFont(Fonts::systemFont(12));
    m_address->setTextColor(QColor(140, 140, 140));
    m_selectedView = new ImageView(contentView());
    m_selectedView->setObjectName(QStringLiteral("placeMark"));
    // Starts unselected, matching the initial m_markSelected.
    m_selectedView->setImage(markImage(false));
}

QImage TOAddressDetailCellTableViewCell::markImage(bool selected)
{
    return Images::named(selected ? QStringLiteral("CellGraySelected.png") : QStringLiteral("CellNotSelected.png"));
}

void TOAddressDetailCellTableViewCell::setPlace(const TOPlaceModel& place)
{
    m_place = place;
    m_name->setText(place.name);
    m_address->setText(place.address);
    layoutSubviews();
}

void TOAddressDetailCellTableViewCell::removeSelectedView()
{
    // The QPointer becomes null by itself on deletion, so showMark and layoutSubviews skip the
    // picture from then on.
    delete m_selectedView;
}

void TOAddressDetailCellTableViewCell::showMark(bool selected)
{
    // Recorded before the picture is touched, so showsSelectedMark stays right after the mark view
    // is gone.
    m_markSelected = selected;
    if (m_selectedView)
        m_selectedView->setImage(markImage(selected));
}

void TOAddressDetailCellTableViewCell::setSelected(bool selected, bool animated)
{
    TableViewCell::setSelected(selected, animated);
    // The list's own selection drives the mark too, and replaces whatever an earlier showMark set.
    showMark(selected);
}

void TOAddressDetailCellTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF content = Geometry::bounds(contentView());
    const double markSide = 22;
    // At a width of 320 the text gets 320 - 15 - 22 - 25 = 258 and ends at 273; the mark starts at
    // 320 - 15 - 22 = 283, leaving a gap of 10. Below a width of 62 the result would be negative,
    // so it is held at 0.
    const double textWidth = std::max(0.0, content.width() - 15 - markSide - 25);
    if (m_place.name.isEmpty() && m_place.address.isEmpty()) {
        // A row that shows only the built-in text label.
        Geometry::setFrame(m_name, QRectF());
        // Both labels shrink to nothing here; setPlace with a text brings their frames back.
        Geometry::setFrame(m_address, QRectF());
    } else {
        Geometry::setFrame(m_name, QRectF(15, 6, textWidth, 20));
        Geometry::setFrame(m_address, QRectF(15, 27, textWidth, 17));
    }
    if (m_selectedView)
        Geometry::setFrame(m_selectedView, QRectF(content.width() - 15 - markSide, (content.height() - markSide) / 2,
                                                  markSide, markSide));
}
