#include "places/TOAddressDetailCellTableViewCell.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"

TOAddressDetailCellTableViewCell::TOAddressDetailCellTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier)
{
    m_selectedView = new ImageView(contentView());
    m_selectedView->setObjectName(QStringLiteral("selectedView"));
}

void TOAddressDetailCellTableViewCell::removeSelectedView()
{
    delete m_selectedView.data();
}

void TOAddressDetailCellTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (m_selectedView) {
        const QRectF bounds = Geometry::bounds(contentView());
        Geometry::setFrame(m_selectedView, QRectF(bounds.width() - 35, bounds.height() / 2 - 10, 20, 20));
    }
}
