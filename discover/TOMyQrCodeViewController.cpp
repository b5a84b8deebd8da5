/*
 * Builds the user's own code screen: a white card with avatar, name, code picture and the code's
 * text. The name and head picture come from the dictionary given through setMyCodeDic, which is
 * read once while the view loads and so has to be set before that. The text below the picture does
 * not depend on the dictionary; it is made from the current user's id.
 */
#include "discover/TOMyQrCodeViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "net/TOAccountModel.h"

#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QUrl>

TOMyQrCodeViewController::TOMyQrCodeViewController(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("myQrCodeScreen"));
}

QString TOMyQrCodeViewController::codeText()
{
    // The "a_" prefix is what the scanners recognise as a user card; for the id 42 the text is
    // "a_42", and cardId() drops the first two characters again.
    return QStringLiteral("a_") + StringExtension::acquireUserId();
}

void TOMyQrCodeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("我的二维码")));
    Geometry::setBackgroundColor(view(), QColor(235, 235, 235));
    const double width = Geometry::bounds(view()).width();
    auto* card = new View(QRectF(20, 30, width - 40, 380), view());
    Geometry::setBackgroundColor(card, Qt::white);
    Geometry::setCornerRadius(card, 6);

    const TOAccountModel me = TOAccountModel::myself();
    // The account's value is used only when the key is missing. A key that is present with an
    // empty value still wins.
    const QString name = m_myCodeDic.value(QStringLiteral("name"), me.name).toString();
    const QString head = m_myCodeDic.value(QStringLiteral("headUrl"), me.headUrl).toString();
    auto* avatar = new ImageView(card);
    avatar->setObjectName(QStringLiteral("qrAvatar"));
    Geometry::setFrame(avatar, QRectF(20, 20, 60, 60));
    avatar->setImageWithURL(QUrl(head), Images::named(QStringLiteral("my_placeholder_image")));
    auto* nameLabel = new Label(name, card);
    nameLabel->setObjectName(QStringLiteral("qrName"));
    nameLabel->setFont(Fonts::systemFont(17));
    // The label starts 12 to the right of the avatar, which ends at 80, and ends 18 before the
    // card's right edge.
    Geometry::setFrame(nameLabel, QRectF(92, 30, width - 150, 40));

    auto* code = new ImageView(Images::named(QStringLiteral("my_qr_small")), card);
    code->setObjectName(QStringLiteral("qrImage"));
    code->setContentMode(ContentMode::ScaleAspectFit);
    // Centred in the card, which is 40 narrower than the view: at a width of 375 the card is 335
    // wide and the picture starts at 67.5.
    Geometry::setFrame(code, QRectF((width - 40 - 200) / 2, 100, 200, 200));
    auto* content = new Label(codeText(), card);
    content->setObjectName(QStringLiteral("qrContent"));
    content->setFont(Fonts::systemFont(13));
    content->setTextColor(Qt::gray);
    content->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(content, QRectF(0, 320, width - 40, 30));
}
