/*
 * Builds the avatar, name and add button at fixed positions, then fills avatar and name from the
 * friends store when given a contact id. Taps on the avatar and the button go to the delegate,
 * which is not owned and may be null. Calling the fill method again replaces what is shown, so it
 * also serves as a refresh.
 */
#include "chat/TOChatDetailInfoHeaderView.h"

#include "contacts/TOContactsModel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QUrl>

TOChatDetailInfoHeaderView::TOChatDetailInfoHeaderView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setBackgroundColor(Qt::white);
    m_iconImageView = new ImageView(this);
    m_iconImageView->setObjectName(QStringLiteral("chatDetailAvatar"));
    Geometry::setFrame(m_iconImageView, QRectF(10, 10, 60, 60));
    // Half of the 60-point side, which together with the clipping below makes the avatar a circle.
    Geometry::setCornerRadius(m_iconImageView, 30);
    m_iconImageView->setClipsToBounds(true);
    m_iconImageView->setImage(Images::named(QStringLiteral("my_placeholder_image")));
    m_iconImageView->setUserInteractionEnabled(true);
    // The delegate is read at the time of the tap, so it can be set after construction.
    new TapGesture(m_iconImageView, [this](GestureRecognizer&) {
        if (m_delegate)
            m_delegate->iconImageViewOnTap();
    });
    m_nameLabel = new Label(this);
    Geometry::setFrame(m_nameLabel, QRectF(10, 80, 60, 11));
    m_nameLabel->setTextColor(Qt::black);
    m_nameLabel->setTextAlignment(TextAlignment::Center);
    // A copy of the label's own font, so only the size changes.
    QFont f = m_nameLabel->font();
    f.setPixelSize(13);
    m_nameLabel->setFont(f);
    m_nameLabel->setText(QStringLiteral("昵称"));
    QRectF own = frame;
    // The label ends at 80 + 11 = 91, and 10 points of margin make 101; this replaces the height
    // passed in.
    own.setHeight(Geometry::frame(m_nameLabel).bottom() + 10);
    setFrame(own);
    m_addButton = new Button(ButtonType::Custom, this);
    m_addButton->setObjectName(QStringLiteral("chatDetailAddButton"));
    Geometry::setFrame(m_addButton, QRectF(90, 10, 60, 60));
    m_addButton->setImage(Images::named(QStringLiteral("add")), ControlStateFlag::Normal);
    m_addButton->setCornerRadius(3);
    m_addButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (m_delegate)
            m_delegate->clickToAdd();
    }, this);
}

void TOChatDetailInfoHeaderView::creatHeaderViewWithContactId(const QString& contactId)
{
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(contactId);
    // An empty id, no row and a null first row are all treated as an unknown friend.
    if (contactId.isEmpty() || rows.isEmpty() || !rows.first()) {
        // An avatar load still running for an earlier contact could otherwise finish later and
        // cover the placeholder.
        m_iconImageView->cancelImageLoad();
        m_iconImageView->setImage(Images::named(QStringLiteral("my_placeholder_image")));
        m_nameLabel->setText(QString());
        return;
    }
    const auto& friendRow = *rows.first();
    m_iconImageView->setImageWithURL(QUrl(friendRow.headUrl), Images::named(QStringLiteral("my_placeholder_image")));
    // The remark wins: with remark "Bob" and nickname "B7" the label shows "Bob", and without a
    // remark "B7".
    m_nameLabel->setText(friendRow.markName.isEmpty() ? friendRow.nickName : friendRow.markName);
}
