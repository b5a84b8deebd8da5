/*
 * Builds a table row from an icon and a grey label and positions both by hand. The constructor
 * creates the two views once inside the content view, and layoutSubviews derives their frames from
 * the content view's current size.
 */
#include "contacts/TOSearchTELTableViewCell.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOSearchTELTableViewCell::TOSearchTELTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_searchImage = new ImageView(Images::named(QStringLiteral("search")), contentView());
    m_searchImage->setObjectName(QStringLiteral("searchImage"));
    m_searchImage->setContentMode(ContentMode::Center);
    m_searchLable = new Label(contentView());
    m_searchLable->setObjectName(QStringLiteral("searchLable"));
    QColor color(Qt::black);
    // Black at 30 % opacity makes the label look like a field's placeholder text.
    color.setAlphaF(0.3);
    m_searchLable->setTextColor(color);
    m_searchLable->setFont(Fonts::systemFont(16));
    m_searchLable->setText(AppLocalizedString(QStringLiteral("搜索手机号")));
}

void TOSearchTELTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    // The icon is centred vertically: a 44-high row puts it at y = 12. The label starts 10 after
    // the icon and ends 10 before the right edge, so a 320-wide row gives it 40 to 310.
    Geometry::setFrame(m_searchImage, QRectF(10, (bounds.height() - 20) / 2, 20, 20));
    Geometry::setFrame(m_searchLable, QRectF(40, 0, bounds.width() - 50, bounds.height()));
}
