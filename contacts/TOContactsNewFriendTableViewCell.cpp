#include "contacts/TOContactsNewFriendTableViewCell.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsModel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

namespace {
constexpr double kNewFriendIconSize = 40;
const QColor kNewFriendInviteGreen(64, 194, 46);
const QColor kNewFriendInviteGrey(200, 200, 200);
}  // namespace

TOContactsNewFriendTableViewCell::TOContactsNewFriendTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_iconImgTouchView = new ImageView(contentView());
    m_iconImgTouchView->setObjectName(QStringLiteral("iconImgTouchView"));
    m_iconImgTouchView->setContentMode(ContentMode::ScaleAspectFill);
    m_iconImgTouchView->setCornerRadius(kNewFriendIconSize / 2);
    m_iconImgTouchView->setClipsToBounds(true);
    m_namelabe = new Label(contentView());
    m_namelabe->setObjectName(QStringLiteral("namelabe"));
    m_namelabe->setFont(Fonts::systemFont(16));
    m_addBtn = new Button(contentView());
    m_addBtn->setObjectName(QStringLiteral("addBtn"));
    Geometry::setCornerRadius(m_addBtn, 4);
    m_addBtn->setTitle(AppLocalizedString(QStringLiteral("邀请")));
    m_addBtn->setTitleColor(Qt::white);
    m_addBtn->titleLabel()->setFont(Fonts::systemFont(14));
    m_addBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapInvigateBtn(m_addBtn); }, this);
}

void TOContactsNewFriendTableViewCell::creatCellWithContact(const std::shared_ptr<TOContactsModel>& contact,
                                                            const IndexPath& indexPath)
{
    QImage picture;
    if (contact && !contact->contactImgData.isEmpty())
        picture = Images::fromData(contact->contactImgData);
    m_iconImgTouchView->setImage(picture.isNull() ? Images::named(QStringLiteral("my_placeholder_image")) : picture);
    m_namelabe->setText(contact ? contact->nickName : QString());
    m_addBtn->setTag(indexPath.section);
    const bool registered = contact && contact->isRegflag.trimmed().toLongLong() == 1;
    m_addBtn->setEnabled(!registered);
    Geometry::setBackgroundColor(m_addBtn, registered ? kNewFriendInviteGrey : kNewFriendInviteGreen);
}

void TOContactsNewFriendTableViewCell::tapInvigateBtn(Button* button)
{
    if (m_delegate)
        m_delegate->tapInvigateBtn(button);
}

void TOContactsNewFriendTableViewCell::hiddenAddBtn()
{
    m_addBtn->hide();
}

void TOContactsNewFriendTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = Geometry::bounds(contentView());
    Geometry::setFrame(m_iconImgTouchView,
                       QRectF(10, (bounds.height() - kNewFriendIconSize) / 2, kNewFriendIconSize, kNewFriendIconSize));
    Geometry::setFrame(m_addBtn, QRectF(bounds.width() - 70, (bounds.height() - 30) / 2, 60, 30));
    const double x = 10 + kNewFriendIconSize + 10;
    Geometry::setFrame(m_namelabe, QRectF(x, 0, bounds.width() - x - 80, bounds.height()));
}
