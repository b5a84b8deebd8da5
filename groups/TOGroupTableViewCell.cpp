#include "groups/TOGroupTableViewCell.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

#include <QFont>

TOGroupTableViewCell::TOGroupTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    m_nameLable = new Label(contentView());
    m_nameLable->setObjectName(QStringLiteral("groupCellTitle"));
    QFont f = m_nameLable->font();
    f.setPixelSize(16);
    m_nameLable->setFont(f);
    m_groupName = new Label(contentView());
    m_groupName->setTextAlignment(TextAlignment::Right);
    m_groupName->setTextColor(Color::rgb(136, 136, 136));
    QFont g = m_groupName->font();
    g.setPixelSize(14);
    m_groupName->setFont(g);
    m_arrowImage = new ImageView(contentView());
    m_arrowImage->setImage(Images::named(QStringLiteral("chat_cell_arrow")));
}

void TOGroupTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = Geometry::bounds(contentView());
    Geometry::setFrame(m_nameLable, QRectF(15, 0, b.width() / 2, b.height()));
    Geometry::setFrame(m_arrowImage, QRectF(b.width() - 23, (b.height() - 13) / 2, 8, 13));
    Geometry::setFrame(m_groupName, QRectF(b.width() / 2, 0, b.width() / 2 - 30, b.height()));
}
