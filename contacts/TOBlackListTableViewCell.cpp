#include "contacts/TOBlackListTableViewCell.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsModel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"

#include <QUrl>

TOBlackListTableViewCell::TOBlackListTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_iconImgView = new ImageView(contentView());
    m_iconImgView->setContentMode(ContentMode::ScaleAspectFill);
    m_iconImgView->setCornerRadius(22.5);
    m_iconImgView->setClipsToBounds(true);
    m_nameLabel = new Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("blackName"));
    m_nameLabel->setFont(Fonts::systemFont(16));
    m_deleteBtn = new Button(contentView());
    m_deleteBtn->setObjectName(QStringLiteral("removeBlackButton"));
    m_deleteBtn->setCornerRadius(4);
    Geometry::setBackgroundColor(m_deleteBtn, Color::rgb(0, 175, 240));
    m_deleteBtn->setTitle(AppLocalizedString(QStringLiteral("移除")));
    m_deleteBtn->setTitleColor(Qt::white);
    m_deleteBtn->titleLabel()->setFont(Fonts::systemFont(14));
}

void TOBlackListTableViewCell::reloadWithObject(const std::shared_ptr<TOContactsModel>& person)
{
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    const QUrl url(person ? person->headUrl : QString());
    if (url.isValid() && !url.scheme().isEmpty()) {
        m_iconImgView->setImageWithURL(url, placeholder);
    } else {
        // A reused row may still be loading its previous person's face.
        m_iconImgView->cancelImageLoad();
        m_iconImgView->setImage(placeholder);
    }
    m_nameLabel->setText(person ? person->nickName : QString());
}

void TOBlackListTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    Geometry::setFrame(m_iconImgView, QRectF(10, (bounds.height() - 45) / 2, 45, 45));
    Geometry::setFrame(m_nameLabel, QRectF(67, 0, bounds.width() - 67 - 80, bounds.height()));
    Geometry::setFrame(m_deleteBtn, QRectF(bounds.width() - 70, (bounds.height() - 30) / 2, 58, 30));
}
