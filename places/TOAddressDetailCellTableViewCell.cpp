#include "places/TOAddressDetailCellTableViewCell.h"

#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QPainter>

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
    m_selectedView->setImage(markImage(false));
}

QImage TOAddressDetailCellTableViewCell::markImage(bool selected)
{
    QImage named = Images::named(selected ? QStringLiteral("CellGraySelected.png") : QStringLiteral("CellNotSelected.png"));
    if (!named.isNull())
        return named;
    QImage image(44, 44, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(26, 173, 25));
        p.drawEllipse(QRectF(1, 1, 20, 20));
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(9.5, 14.5), QPointF(16, 7.5)}));
    } else {
        p.setPen(QPen(QColor(200, 200, 200), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 19, 19));
    }
    return image;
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
    delete m_selectedView;
}

void TOAddressDetailCellTableViewCell::showMark(bool selected)
{
    m_markSelected = selected;
    if (m_selectedView)
        m_selectedView->setImage(markImage(selected));
}

void TOAddressDetailCellTableViewCell::setSelected(bool selected, bool animated)
{
    TableViewCell::setSelected(selected, animated);
    showMark(selected);
}

void TOAddressDetailCellTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF content = Geometry::bounds(contentView());
    const double markSide = 22;
    const double textWidth = std::max(0.0, content.width() - 15 - markSide - 25);
    if (m_place.name.isEmpty() && m_place.address.isEmpty()) {
        // A row that shows only the built-in text label.
        Geometry::setFrame(m_name, QRectF());
        Geometry::setFrame(m_address, QRectF());
    } else {
        Geometry::setFrame(m_name, QRectF(15, 6, textWidth, 20));
        Geometry::setFrame(m_address, QRectF(15, 27, textWidth, 17));
    }
    if (m_selectedView)
        Geometry::setFrame(m_selectedView, QRectF(content.width() - 15 - markSide, (content.height() - markSide) / 2,
                                                  markSide, markSide));
}
