#include "groups/TOGroupMemberCollectionViewCell.h"

#include "contacts/TOContactsModel.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QPainter>
#include <QUrl>

namespace {

double memberTileWidth()
{
    return (Screen::bounds().width() - 30) / 5;
}

double memberPictureSide()
{
    return memberTileWidth() - 10;
}

QImage memberStarImage()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 190, 0));
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 7.5 : 3.2;
        const double a = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
    }
    p.drawPolygon(star);
    return image;
}

}  // namespace

TOGroupMemberCollectionViewCell::TOGroupMemberCollectionViewCell(QWidget* parent) : CollectionViewCell(parent)
{
    m_headImgView = new ImageView(contentView());
    m_headImgView->setObjectName(QStringLiteral("headImgView"));
    m_headImgView->setContentMode(ContentMode::ScaleAspectFill);
    m_headImgView->setCornerRadius(memberPictureSide() / 2);
    m_headImgView->setClipsToBounds(true);
    m_nameLabel = new Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(Fonts::systemFont(12));
    m_nameLabel->setTextColor(QColor(38, 38, 40));
    m_nameLabel->setTextAlignment(TextAlignment::Center);
    m_startImgView = new ImageView(contentView());
    m_startImgView->setObjectName(QStringLiteral("startImgView"));
    m_startImgView->setImage(memberStarImage());
    m_startImgView->hide();
}

std::shared_ptr<TOContactsModel> TOGroupMemberCollectionViewCell::friendRecordForMember(const TOContactsModel& member,
                                                                                      bool* isFriend)
{
    auto& friends = TOSQDBContactsDataModel::sharedInstance();
    const bool known = !member.contactId.isEmpty() && friends.isFriendWithContactId(member.contactId);
    if (isFriend)
        *isFriend = known;
    if (!known)
        return nullptr;
    const auto rows = friends.queryDataFromDataBaseWithFriendContactId(member.contactId);
    return rows.isEmpty() ? nullptr : rows.first();
}

QString TOGroupMemberCollectionViewCell::displayNameForMember(const TOContactsModel& member)
{
    bool isFriend = false;
    const auto friendRecord = friendRecordForMember(member, &isFriend);
    // A blacklisted friend has no friend record, and his entry shows no name.
    if (isFriend && !friendRecord)
        return QString();
    const TOContactsModel& source = friendRecord ? *friendRecord : member;
    return !source.markName.isEmpty() ? source.markName : source.nickName;
}

void TOGroupMemberCollectionViewCell::cellCreatWithModel(const std::shared_ptr<TOContactsModel>& member)
{
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    const QUrl url(member ? member->headUrl : QString());
    if (url.isValid() && !url.scheme().isEmpty())
        m_headImgView->setImageWithURL(url, placeholder);
    else {
        m_headImgView->cancelImageLoad();
        m_headImgView->setImage(placeholder);
    }
    m_nameLabel->setText(member ? displayNameForMember(*member) : QString());
    m_nameLabel->show();
}

// The grid's own round add and remove pictures (the chat panel's "add" picture is square).
void TOGroupMemberCollectionViewCell::addImg()
{
    m_headImgView->cancelImageLoad();
    m_headImgView->setImage(Images::named(QStringLiteral("images/groups/add")));
    m_nameLabel->hide();
}

void TOGroupMemberCollectionViewCell::deleImage()
{
    m_headImgView->cancelImageLoad();
    m_headImgView->setImage(Images::named(QStringLiteral("images/groups/reduce")));
    m_nameLabel->hide();
}

void TOGroupMemberCollectionViewCell::creatCellWithText(const QString& text)
{
    m_nameLabel->setText(text);
}

void TOGroupMemberCollectionViewCell::addGanapatiIcon()
{
    m_startImgView->show();
}

void TOGroupMemberCollectionViewCell::addManagerIcon()
{
    m_startImgView->show();
}

void TOGroupMemberCollectionViewCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    m_startImgView->hide();
}

void TOGroupMemberCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    const double side = memberPictureSide();
    // Picture and name both fit the detail page's one-line grid.
    Geometry::setFrame(m_headImgView, QRectF((bounds.width() - side) / 2, 0, side, side));
    Geometry::setFrame(m_nameLabel, QRectF(0, side + 1, bounds.width(), 15));
    Geometry::setFrame(m_startImgView, QRectF((bounds.width() + side) / 2 - 14, 0, 16, 16));
}
