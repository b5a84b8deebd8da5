#include "groups/TOGroupMemberCell.h"

#include "app/StringExtension.h"
#include "contacts/TOContactsModel.h"
#include "groups/TOGroupModel.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <QUrl>

namespace {
constexpr double kGroupTileSide = 21;
constexpr double kGroupAvatarSide = 43;
}  // namespace

TOGroupMemberCell::TOGroupMemberCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    m_headerImage = new ImageView(contentView());
    m_headerImage->setObjectName(QStringLiteral("headerImage"));
    m_headerImage->setContentMode(ContentMode::ScaleAspectFill);
    m_nameLabel = new Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFont(Fonts::systemFont(16));
    m_nameLabel->setTextColor(Qt::black);
    m_countLabel = new Label(contentView());
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    m_countLabel->setFont(Fonts::systemFont(14));
    m_countLabel->setTextColor(QColor(151, 151, 151));
}

QList<QRectF> TOGroupMemberCell::tileFrames(int members)
{
    QList<QRectF> frames;
    if (members == 3) {
        frames << QRectF(12, 0, kGroupTileSide, kGroupTileSide) << QRectF(0, 21, kGroupTileSide, kGroupTileSide)
               << QRectF(22, 21, kGroupTileSide, kGroupTileSide);
    } else if (members >= 4) {
        for (int i = 0; i < 4; ++i)
            frames << QRectF(22 * (i / 2), 22 * (i % 2), kGroupTileSide, kGroupTileSide);
    }
    return frames;
}

void TOGroupMemberCell::setGroupWithStoredMembers(const std::shared_ptr<TOGroupModel>& group)
{
    // The members first: the cell draws itself when it is given the group.
    if (group) {
        const auto summary = TOSQDBGroupDataModel::sharedInstance().queryGroupMemberSummaryWithGroupId(group->groupId, 4);
        setGroupArr(summary.first, summary.count);
    } else {
        setGroupArr({});
    }
    setGroup(group);
}

void TOGroupMemberCell::setGroup(const std::shared_ptr<TOGroupModel>& group)
{
    // Reused rows: drop the picture and the tiles of the group shown before.
    m_headerImage->cancelImageLoad();
    m_headerImage->setImage(QImage());
    for (QWidget* child : m_headerImage->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }
    m_group = group;
    m_nameLabel->setText(group ? group->name : QString());
    m_countLabel->setText(QStringLiteral("(%1 人)").arg(m_memberCount));
    const int count = int(m_memberCount);
    if (count == 2) {
        m_headerImage->setImage(Images::named(QStringLiteral("群聊")));
        return;
    }
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image.png"));
    const QList<QRectF> frames = tileFrames(count);
    for (int i = 0; i < frames.size(); ++i) {
        auto* tile = new ImageView(m_headerImage);
        tile->setObjectName(QStringLiteral("groupTile"));
        tile->setContentMode(ContentMode::ScaleAspectFill);
        tile->setCornerRadius(2);
        tile->setClipsToBounds(true);
        Geometry::setFrame(tile, frames.at(i));
        const auto member = m_groupArr.value(i);
        const QUrl url = StringExtension::returnImageUrlWithImageName(member ? member->headUrl : QString());
        if (url.isValid() && !url.scheme().isEmpty())
            tile->setImageWithURL(url, placeholder);
        else
            tile->setImage(placeholder);
        tile->show();
    }
}

void TOGroupMemberCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    Geometry::setFrame(m_headerImage, QRectF(10, (bounds.height() - kGroupAvatarSide) / 2, kGroupAvatarSide,
                                             kGroupAvatarSide));
    const double x = 10 + kGroupAvatarSide + 12;
    const double nameWidth = qMin(Fonts::boundingSize(m_nameLabel->text(), m_nameLabel->font(), bounds.width()).width() + 2,
                                  bounds.width() - x - 90);
    Geometry::setFrame(m_nameLabel, QRectF(x, 0, qMax(0.0, nameWidth), bounds.height()));
    Geometry::setFrame(m_countLabel, QRectF(x + nameWidth + 4, 0, 86, bounds.height()));
}
