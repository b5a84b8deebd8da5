/*
 * Shows one address-book person on a card with an invite button below it. viewDidLoad builds the
 * views and fills them once from m_preaContactModel, so the person has to be set before the view
 * loads. A tap hands the person to the shared invitation presenter; the outcome of the message
 * composer comes back through the delegate method, which closes the composer and, for a sent
 * message, passes the number on to TOMyManager.
 */
#include "contacts/TOPhoneContactsDetailViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOContactsNewFriendViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "profile/TOMyManager.h"

TOPhoneContactsDetailViewController::TOPhoneContactsDetailViewController(QObject* parent) : BaseViewController(parent)
{
}

// Frames are worked out once from the view's width at this moment. At 320 the card is 300 wide and
// the name label starts at 90 and is 190 wide, ending 20 short of the card's right edge. Positions
// inside the card are relative to the card, not to the page.
void TOPhoneContactsDetailViewController::buildViews()
{
    const double width = Geometry::bounds(view()).width();
    m_infoView = new QWidget(view());
    m_infoView->setObjectName(QStringLiteral("phoneContactInfo"));
    Geometry::setBackgroundColor(m_infoView, Qt::white);
    Geometry::setFrame(m_infoView, QRectF(10, 20, width - 20, 150));
    m_headImgView = new ImageView(m_infoView);
    m_headImgView->setObjectName(QStringLiteral("headImgView"));
    m_headImgView->setContentMode(ContentMode::ScaleAspectFill);
    Geometry::setFrame(m_headImgView, QRectF(15, 15, 60, 60));
    m_nickNameLabel = new Label(m_infoView);
    m_nickNameLabel->setObjectName(QStringLiteral("nickNameLabel"));
    m_nickNameLabel->setFont(Fonts::systemFont(17));
    Geometry::setFrame(m_nickNameLabel, QRectF(90, 18, width - 130, 24));
    m_phoneLabel = new Label(m_infoView);
    m_phoneLabel->setObjectName(QStringLiteral("phoneLabel"));
    m_phoneLabel->setFont(Fonts::systemFont(14));
    m_phoneLabel->setTextColor(QColor(94, 94, 94));
    Geometry::setFrame(m_phoneLabel, QRectF(90, 48, width - 130, 20));
    auto* line = new QWidget(m_infoView);
    Geometry::setBackgroundColor(line, QColor(230, 230, 230));
    Geometry::setFrame(line, QRectF(0, 90, width - 20, 1));
    m_showInfoLabel = new Label(m_infoView);
    m_showInfoLabel->setObjectName(QStringLiteral("showInfoLabel"));
    m_showInfoLabel->setFont(Fonts::systemFont(15));
    m_showInfoLabel->setNumberOfLines(2);
    Geometry::setFrame(m_showInfoLabel, QRectF(15, 100, width - 50, 40));
    m_sendInviteBtn = new Button(view());
    m_sendInviteBtn->setObjectName(QStringLiteral("sendInviteBtn"));
    Geometry::setBackgroundColor(m_sendInviteBtn, QColor(64, 194, 46));
    Geometry::setCornerRadius(m_sendInviteBtn, 5);
    m_sendInviteBtn->setTitleColor(Qt::white);
    m_sendInviteBtn->titleLabel()->setFont(Fonts::systemFont(18));
    Geometry::setFrame(m_sendInviteBtn, QRectF(10, 200, width - 20, 44));
    m_sendInviteBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapInviteButton(); }, this);
}

void TOPhoneContactsDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Has to come first: the lines below use the views it creates.
    buildViews();
    Geometry::setCornerRadius(m_infoView, 6);
    Geometry::setBorder(m_infoView, 1, QColor(211, 211, 211));
    m_sendInviteBtn->setTitle(AppLocalizedString(QStringLiteral("发送邀请")));
    // The person may be null. The page then shows an empty name and number, the placeholder
    // picture and the "not registered" text.
    const auto person = m_preaContactModel;
    const QString name = person ? person->nickName : QString();
    m_nickNameLabel->setText(name);
    m_phoneLabel->setText(person ? person->mobile : QString());
    m_headImgView->setCornerRadius(4);
    // Aspect fill can draw past the frame of a picture that is not square; clipping cuts that off
    // and lets the rounded corners show.
    m_headImgView->setClipsToBounds(true);
    QImage picture;
    if (person && !person->contactImgData.isEmpty())
        picture = Images::fromData(person->contactImgData);
    // The picture is null when there is no image data and also when the data gives no image, so
    // both cases end in the placeholder.
    m_headImgView->setImage(picture.isNull() ? Images::named(QStringLiteral("my_placeholder_image")) : picture);
    // The flag is text. Surrounding spaces are ignored, and empty or non-numeric text converts to
    // 0, so it counts as unregistered; " 1 " counts as registered.
    const bool registered = person && person->isRegflag.trimmed().toLongLong() == 1;
    if (registered) {
        m_showInfoLabel->setText(name + QLatin1Char(' ') + AppLocalizedString(QStringLiteral("已开通")));
        // A registered person needs no invitation. The button is visible by default, so the other
        // branch leaves it alone.
        m_sendInviteBtn->hide();
    } else {
        m_showInfoLabel->setText(name + QLatin1Char(' ') + AppLocalizedString(QStringLiteral("还未开通")));
    }
    setTitle(AppLocalizedString(QStringLiteral("邀请")));
}

void TOPhoneContactsDetailViewController::tapInviteButton()
{
    TOContactsNewFriendViewController::presentInvitation(this, this, m_preaContactModel,
                                                         QStringLiteral("invite/storeLinkOther"));
}

void TOPhoneContactsDetailViewController::messageComposeViewControllerDidFinishWithResult(
    MessageComposeViewController*, MessageComposeResult result)
{
    // The composer is closed whatever the result, cancelled or failed included; only the step
    // after it depends on the message having been sent.
    dismissViewController(true);
    if (result == MessageComposeResult::Sent && m_preaContactModel)
        TOMyManager::userSetreferWithPhone(m_preaContactModel->mobile, {});
}
