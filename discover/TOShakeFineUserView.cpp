/*
 * Builds a small card from one contact record and opens the person page that goes with it. The
 * constructor fills the child views once, so nothing here reads the record again if it changes
 * later. replaceIn swaps the card on a screen through a pointer the caller keeps, and the tap
 * callback it wires up may lead to openPersonPage.
 */
#include "discover/TOShakeFineUserView.h"

#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

#include <QUrl>

TOShakeFineUserView::TOShakeFineUserView(const std::shared_ptr<TOContactsModel>& model, QWidget* parent)
    : View(parent), m_contactModel(model)
{
    setObjectName(QStringLiteral("shakeCard"));
    setBackgroundColor(QColor(128, 128, 128, int(0.2 * 255)));
    m_headImageView = new ImageView(this);
    m_headImageView->setObjectName(QStringLiteral("shakeCardAvatar"));
    m_nickName = new Label(this);
    m_nickName->setObjectName(QStringLiteral("shakeCardName"));
    QFont nameFont = m_nickName->font();
    nameFont.setPixelSize(16);
    m_nickName->setFont(nameFont);
    m_sexImageView = new ImageView(this);
    m_distanceLabel = new Label(this);
    m_distanceLabel->setObjectName(QStringLiteral("shakeCardDistance"));
    QFont distanceFont = m_distanceLabel->font();
    distanceFont.setPixelSize(14);
    m_distanceLabel->setFont(distanceFont);

    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    // Without a model the card still shows the placeholder picture; name, sex icon and distance
    // stay unset.
    if (model) {
        const QUrl avatar(model->headUrl);
        // An empty headUrl gives an invalid QUrl and a text such as "a/b.png" a relative one; both
        // fall back to the placeholder.
        if (avatar.isValid() && !avatar.isRelative())
            m_headImageView->setImageWithURL(avatar, placeholder);
        else
            m_headImageView->setImage(placeholder);
        m_nickName->setText(model->nickName);
        m_sexImageView->setImage(Images::named(sexImageName(model->sex)));
        m_distanceLabel->setText(distanceText(model->distance));
    } else {
        m_headImageView->setImage(placeholder);
    }
}

TOShakeFineUserView* TOShakeFineUserView::initWithModel(const std::shared_ptr<TOContactsModel>& model)
{
    return new TOShakeFineUserView(model);
}

TOShakeFineUserView* TOShakeFineUserView::replaceIn(QPointer<TOShakeFineUserView>* shown,
                                                   const std::shared_ptr<TOContactsModel>& model, QWidget* screenView,
                                                   const QRectF& frame, QObject* owner, std::function<void()> tapped)
{
    // deleteLater keeps the old card alive until control is back in the event loop, so a swap
    // started from its own tap handler does not destroy it underfoot.
    if (*shown) {
        (*shown)->hide();
        (*shown)->deleteLater();
    }
    auto* card = initWithModel(model);
    *shown = card;
    // initWithModel makes the card without a parent, so this hands it to screenView. Qt hides a
    // widget when its parent changes, hence the show() below.
    card->setParent(screenView);
    Geometry::setFrame(card, frame);
    card->show();
    auto* tap = new TapGesture(card);
    tap->addAction(owner, [tapped = std::move(tapped)](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::Ended)
            tapped();
    });
    return card;
}

void TOShakeFineUserView::openPersonPage(NavigationController* navigation, const std::shared_ptr<TOContactsModel>& model)
{
    if (!model || !navigation)
        return;
    auto* page = new TODetailViewController;
    // An id that is not a number becomes 0 here.
    page->setUserId(model->contactId.toLongLong());
    page->setPreFriend(model);
    navigation->pushViewController(page, true);
}

QString TOShakeFineUserView::sexImageName(const QString& sex)
{
    // Only the exact text picks the first icon; an empty or unknown sex gets the second.
    return sex == QStringLiteral("女") ? QStringLiteral("my_Sex_nv_select") : QStringLiteral("my_Sex_nan_select");
}

QString TOShakeFineUserView::distanceText(const QString& distance)
{
    bool ok = false;
    double d = distance.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        d = 0;
    if (d < 1000)
        return QString::asprintf("%.2fm", d);
    return QString::asprintf("%.2fkm", d / 1000);
}

void TOShakeFineUserView::layoutSubviews()
{
    const double w = width();
    Geometry::setFrame(m_headImageView, QRectF(10, 5, 50, 50));
    // Text starts at 70, after a margin of 10, the 50 wide avatar and a gap of 10. A card 300 wide
    // leaves 220 for it; below 80 the width stops at 0 instead of turning negative.
    Geometry::setFrame(m_nickName, QRectF(70, 5, std::max(0.0, w - 80), 20));
    Geometry::setFrame(m_sexImageView, QRectF(70, 25, 15, 15));
    Geometry::setFrame(m_distanceLabel, QRectF(70, 40, std::max(0.0, w - 80), 20));
}
