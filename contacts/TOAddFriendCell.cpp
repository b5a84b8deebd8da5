#include "contacts/TOAddFriendCell.h"

#include "app/AppLocalizedString.h"
#include "contacts/TONewFriendListModel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"

#include <QUrl>

TOAddFriendCell::TOAddFriendCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_iconImageView = new ImageView(contentView());
    m_iconImageView->setObjectName(QStringLiteral("requestAvatar"));
    m_iconImageView->setContentMode(ContentMode::ScaleAspectFill);
    m_iconImageView->setCornerRadius(3);
    m_iconImageView->setClipsToBounds(true);
    m_nameLabel = new Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("requestName"));
    m_nameLabel->setFont(Fonts::systemFont(16));
    m_contentLabel = new Label(contentView());
    m_contentLabel->setObjectName(QStringLiteral("requestComment"));
    m_contentLabel->setFont(Fonts::systemFont(13));
    m_contentLabel->setTextColor(QColor(0, 0, 0, int(0.6 * 255)));
    m_agreeButton = new Button(contentView());
    m_agreeButton->setObjectName(QStringLiteral("agreeButton"));
    m_agreeButton->setTitle(AppLocalizedString(QStringLiteral("同意")));
    m_agreeButton->setTitleColor(Qt::white);
    m_agreeButton->titleLabel()->setFont(Fonts::systemFont(14));
    Geometry::setBackgroundColor(m_agreeButton, Color::rgb(38, 184, 240));
    m_agreeButton->setCornerRadius(4);
    m_agreeButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (m_delegate)
            m_delegate->addFriendCellDidClickOnAgreeButton(this, m_agreeButton, m_newsFriend);
    }, this);
    m_tagLabel = new Label(contentView());
    m_tagLabel->setObjectName(QStringLiteral("requestState"));
    m_tagLabel->setFont(Fonts::systemFont(14));
    m_tagLabel->setTextColor(QColor(0, 0, 0, int(0.4 * 255)));
    m_tagLabel->setTextAlignment(TextAlignment::Right);
}

void TOAddFriendCell::setNewsFriend(const std::shared_ptr<TONewFriendListModel>& request)
{
    m_newsFriend = request;
    if (!request)
        return;
    // Any given address is loaded. Without one the placeholder is shown and a load still running
    // for the row this reused cell showed before is dropped, so no other requester's face shows.
    m_iconImageView->setImageWithURL(QUrl(request->request_head_img), Images::named(QStringLiteral("my_placeholder_image")));
    m_nameLabel->setText(request->request_user_name);
    m_contentLabel->setText(request->request_comment);
    const QString& state = request->audit_status;
    if (state.isEmpty()) {
        m_agreeButton->show();
        m_tagLabel->hide();
        return;
    }
    QString text;
    if (state == QLatin1String("1"))
        text = QStringLiteral("已同意");
    else if (state == QLatin1String("2"))
        text = QStringLiteral("已拒绝");
    else if (state == QLatin1String("3"))
        text = QStringLiteral("已忽略");
    else
        return;
    m_agreeButton->hide();
    m_tagLabel->setText(AppLocalizedString(text));
    m_tagLabel->show();
}

void TOAddFriendCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    Geometry::setFrame(m_iconImageView, QRectF(10, (bounds.height() - 48) / 2, 48, 48));
    const double x = 70;
    const double right = bounds.width() - 80;
    Geometry::setFrame(m_nameLabel, QRectF(x, 12, right - x, 22));
    Geometry::setFrame(m_contentLabel, QRectF(x, 36, right - x, 18));
    Geometry::setFrame(m_agreeButton, QRectF(bounds.width() - 70, (bounds.height() - 30) / 2, 58, 30));
    Geometry::setFrame(m_tagLabel, QRectF(bounds.width() - 80, 0, 68, bounds.height()));
}
