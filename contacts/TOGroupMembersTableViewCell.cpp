/*
 * Draws a person row from one of several sources. Each content setter stores its source, writes
 * the name and puts a picture in the avatar: fixed rows and companies use a bundled image at once,
 * while contacts and groups go through a shared loader that takes an address. The setters share
 * the same two views, so the last call decides what is shown, and layout sizes the avatar from the
 * row height before placing the name beside it.
 */
#include "contacts/TOGroupMembersTableViewCell.h"

#include "contacts/TOContactsModel.h"
#include "groups/TOGroupModel.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"

#include <QUrl>

namespace {
constexpr double kAvatarSize = 45;
constexpr double kAvatarRadius = 22.5;
constexpr double kLeft = 10;
// Free space kept above and below an avatar that a short row makes smaller.
constexpr double kAvatarMargin = 5;
}  // namespace

TOGroupMembersTableViewCell::TOGroupMembersTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    // The content view is the parent of both subviews; the QPointer members only observe them.
    m_hearImage = new ImageView(contentView());
    m_hearImage->setObjectName(QStringLiteral("hearImage"));
    m_hearImage->setContentMode(ContentMode::ScaleAspectFill);
    m_hearImage->setCornerRadius(kAvatarRadius);
    m_hearImage->setClipsToBounds(true);
    m_nameLable = new Label(contentView());
    m_nameLable->setObjectName(QStringLiteral("nameLable"));
    m_nameLable->setFont(Fonts::systemFont(16));
    m_nameLable->setTextColor(Qt::black);
}

void TOGroupMembersTableViewCell::loadAvatar(const QString& address)
{
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    const QUrl url(address);
    // A missing or malformed address keeps the placeholder, also in a reused row.
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        // A reused row may still be loading its former avatar, which could otherwise arrive later
        // and replace the placeholder.
        m_hearImage->cancelImageLoad();
        m_hearImage->setImage(placeholder);
    } else {
        m_hearImage->setImageWithURL(url, placeholder);
    }
    m_hearImage->setCornerRadius(kAvatarRadius);
}

// Cancels any running load before setting the icon, so that a late download from an earlier
// contact or group can't cover it. The stored contact, group and company stay as they were, so
// their getters don't tell what the row shows now.
void TOGroupMembersTableViewCell::setDataDict(const QVariantMap& dict)
{
    m_dataDict = dict;
    m_hearImage->cancelImageLoad();
    m_hearImage->setImage(Images::named(dict.value(QStringLiteral("icon")).toString()));
    m_hearImage->setCornerRadius(kAvatarRadius);
    m_nameLable->setText(dict.value(QStringLiteral("name")).toString());
}

void TOGroupMembersTableViewCell::setCompany(const TOCompaniesModel& company)
{
    m_company = company;
    m_hearImage->cancelImageLoad();
    m_hearImage->setImage(Images::named(QStringLiteral("矢量智能对象")));
    m_hearImage->setCornerRadius(kAvatarRadius);
    m_nameLable->setText(company.name);
}

void TOGroupMembersTableViewCell::setContact(const std::shared_ptr<TOContactsModel>& contact)
{
    m_contact = contact;
    // A null contact blanks the name and passes an empty address, which brings back the
    // placeholder instead of the previous person's picture.
    if (!contact) {
        m_nameLable->setText(QString());
        loadAvatar(QString());
        return;
    }
    m_nameLable->setText(!contact->markName.isEmpty() ? contact->markName : contact->nickName);
    loadAvatar(contact->headUrl);
}

void TOGroupMembersTableViewCell::setGroup(const std::shared_ptr<TOGroupModel>& group)
{
    m_group = group;
    m_nameLable->setText(group ? group->name : QString());
    loadAvatar(group ? group->headUrl : QString());
}

void TOGroupMembersTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    // 45 points where the row has room (60 and 55-point lists); a 44-point row gets a smaller
    // avatar, still round, rather than one cut at its edges.
    const double side = qBound(0.0, bounds.height() - 2 * kAvatarMargin, kAvatarSize);
    // A 60-point row leaves 50, capped to 45, so the avatar sits at y 7.5 and the name starts at x
    // 67. A 44-point row gives a side of 34, y 5 and x 56.
    Geometry::setFrame(m_hearImage, QRectF(kLeft, (bounds.height() - side) / 2, side, side));
    const double x = kLeft + side + 12;
    // Ten points stay free on the right, and the width stops at zero when the row is narrower than
    // the avatar and its gaps.
    Geometry::setFrame(m_nameLable, QRectF(x, 0, qMax(0.0, bounds.width() - x - 10), bounds.height()));
}
