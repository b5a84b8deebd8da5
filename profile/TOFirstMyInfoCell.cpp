#include "profile/TOFirstMyInfoCell.h"

#include "app/AppLocalizedString.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOFirstMyInfoCell::TOFirstMyInfoCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QString::fromLatin1(kIdentifier), parent)
{
    Geometry::setBackgroundColor(this, Qt::white);
    m_hearLable = new Label(contentView());
    m_hearLable->setObjectName(QStringLiteral("myInfoAvatarTitle"));
    m_hearLable->setFont(Fonts::systemFont(15));
    m_iconImageView = new ImageView(contentView());
    m_iconImageView->setObjectName(QStringLiteral("myInfoAvatar"));
    m_iconImageView->setContentMode(ContentMode::ScaleAspectFill);
    setSubViewsOnCell();
}

void TOFirstMyInfoCell::setSubViewsOnCell()
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_hearLable->setText(AppLocalizedString(QStringLiteral("头像")));
    m_iconImageView->setBorder(0.5, QColor::fromRgbF(0, 0, 0, 0.2));
    m_iconImageView->setCornerRadius(32.5);
    m_iconImageView->setClipsToBounds(true);
}

void TOFirstMyInfoCell::setSelected(bool, bool) {}

void TOFirstMyInfoCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF b = Geometry::bounds(this);
    Geometry::setFrame(m_hearLable, QRectF(15, 0, 120, b.height()));
    Geometry::setFrame(m_iconImageView, QRectF(b.width() - 95, (b.height() - 65) / 2, 65, 65));
}
