#include "profile/TOFirstMyCell.h"

#include "app/ImageTouchView.h"
#include "net/TOAccountModel.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QUrl>

namespace {

constexpr double kHeaderAvatarSide = 62;
constexpr double kHeaderCodeSide = 24;

}  // namespace

TOFirstMyCell::TOFirstMyCell(QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, QString::fromLatin1(kIdentifier), parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_iconImageView = new ImageView(contentView());
    m_iconImageView->setObjectName(QStringLiteral("meAvatar"));
    m_iconImageView->setContentMode(ContentMode::ScaleAspectFill);
    m_iconImageView->setCornerRadius(kHeaderAvatarSide / 2);
    m_iconImageView->setClipsToBounds(true);
    m_nameLabel = new Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("meName"));
    m_nameLabel->setFont(Fonts::systemFont(17));
    m_nameLabel->setTextColor(Qt::black);
    m_idLabel = new Label(contentView());
    m_idLabel->setObjectName(QStringLiteral("meAccount"));
    m_idLabel->setFont(Fonts::systemFont(14));
    m_idLabel->setTextColor(Color::grey());
    m_codeImageView = new ImageTouchView(contentView());
    m_codeImageView->setObjectName(QStringLiteral("meCode"));
    m_codeImageView->setImage(Images::named(QStringLiteral("my_qr_small")));
    m_codeImageView->setContentMode(ContentMode::ScaleAspectFit);
}

void TOFirstMyCell::setDict(const QVariantMap&)
{
    const TOAccountModel me = TOAccountModel::myself();
    m_iconImageView->setImageWithURL(QUrl(me.headUrl), Images::named(QStringLiteral("my_placeholder_image")));
    m_nameLabel->setText(me.name);
}

void TOFirstMyCell::setSelected(bool, bool) {}

void TOFirstMyCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(this);
    const double top = (bounds.height() - kHeaderAvatarSide) / 2;
    Geometry::setFrame(m_iconImageView, QRectF(15, top, kHeaderAvatarSide, kHeaderAvatarSide));
    const double textLeft = 15 + kHeaderAvatarSide + 12;
    const double textWidth = bounds.width() - textLeft - kHeaderCodeSide - 60;
    Geometry::setFrame(m_nameLabel, QRectF(textLeft, top + 6, textWidth, 24));
    Geometry::setFrame(m_idLabel, QRectF(textLeft, top + 34, textWidth, 20));
    Geometry::setFrame(m_codeImageView, QRectF(bounds.width() - 40 - kHeaderCodeSide,
                                               (bounds.height() - kHeaderCodeSide) / 2, kHeaderCodeSide,
                                               kHeaderCodeSide));
}
