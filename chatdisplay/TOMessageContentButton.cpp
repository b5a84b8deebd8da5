#include "chatdisplay/TOMessageContentButton.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/View.h"

#include <QPainter>

namespace {

const QColor kCardGrey(235, 235, 235);
const QColor kLightGrey(170, 170, 170);

Label* label(QWidget* parent, double pt, const QColor& color = Qt::black)
{
    auto* l = new Label(parent);
    l->setFont(Fonts::systemFont(pt));
    l->setTextColor(color);
    return l;
}

// The place card's address: a label on white that paints the white itself rather than asking
// Qt to fill it. A filled child counts as opaque, so nothing is painted under it, and where the
// card's rounded corners cut it the corners would stay unpainted (black).
class AddressLabel final : public Label {
public:
    explicit AddressLabel(QWidget* parent) : Label(parent) { setObjectName(QStringLiteral("positionAddressLabel")); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        Label::paintEvent(event);
    }
};

ImageView* makeImageView(QWidget* parent, const QString& image = {}, double radius = 0)
{
    auto* v = new ImageView(parent);
    if (!image.isEmpty())
        v->setImage(Images::named(image));
    if (radius > 0) {
        v->setCornerRadius(radius);
        v->setClipsToBounds(true);
    }
    return v;
}

QWidget* container(QWidget* parent, double radius, const QColor& background = {})
{
    auto* v = new View(parent);
    if (background.isValid())
        v->setBackgroundColor(background);
    if (radius > 0)
        Geometry::setCornerRadius(v, radius);
    v->hide();
    return v;
}

}  // namespace

TOMessageContentButton::TOMessageContentButton(QWidget* parent) : Button(ButtonType::Custom, parent)
{
    setObjectName(QStringLiteral("messageContentButton"));

    textLabel = label(this, 16);
    textLabel->setObjectName(QStringLiteral("messageText"));
    textLabel->setNumberOfLines(0);
    textLabel->setLineBreakMode(LineBreakMode::CharWrapping);
    textLabel->hide();
    translateTextLabel = label(this, 16, QColor(0, 175, 240));
    translateTextLabel->setNumberOfLines(0);
    translateTextLabel->setLineBreakMode(LineBreakMode::CharWrapping);
    translateTextLabel->hide();

    photoImageView = makeImageView(this, {}, 5);
    photoImageView->setContentMode(ContentMode::ScaleAspectFill);
    photoImageView->hide();
    EnjoImageView = makeImageView(this, {}, 5);
    EnjoImageView->setContentMode(ContentMode::ScaleAspectFill);
    EnjoImageView->hide();
    videoPlayImageView = makeImageView(this, QStringLiteral("message_videoplay"), 5);
    videoPlayImageView->setContentMode(ContentMode::ScaleAspectFill);
    videoPlayImageView->hide();

    voiceBgView = container(this, 0);
    secondsLabel = label(voiceBgView, 13, QColor(107, 180, 88));
    secondsLabel->setTextAlignment(TextAlignment::Center);
    voiceImageView = makeImageView(voiceBgView);

    redPacketBgView = container(this, 4, kCardGrey);
    redPacketImgView = makeImageView(redPacketBgView, QStringLiteral("hb_zz_bkg_mine"), 4);
    redPacketSmallImgView = makeImageView(redPacketBgView, QStringLiteral("small_hbImg"));
    congratulationsLabel = label(redPacketBgView, 16, Qt::white);
    lookUpRedPacketLabel = label(redPacketBgView, 14, Qt::white);
    lookUpRedPacketLabel->setText(AppLocalizedString(QStringLiteral("查看详情")));
    redPacketAppInfoLabel = label(redPacketBgView, 10);
    redPacketAppInfoLabel->setText(AppLocalizedString(QStringLiteral("Brisel红包")));

    transferBgView = container(this, 4);
    transferImgView = makeImageView(transferBgView, QStringLiteral("hb_zz_bkg_mine"), 4);
    Geometry::setBackgroundColor(transferImgView, kCardGrey);
    transferSmallImgView = makeImageView(transferBgView, QStringLiteral("small_zzImg"), 4);
    transferMessageLabel = label(transferBgView, 16, Qt::white);
    transferMoneyLabel = label(transferBgView, 13, Qt::white);
    transferAppInfoLabel = label(transferBgView, 10);
    transferAppInfoLabel->setText(AppLocalizedString(QStringLiteral("Brisel转账")));

    redPacketReceiveView = container(this, 4);
    redPacketReceiveImgView = makeImageView(redPacketReceiveView, QStringLiteral("small_hbImg"), 4);
    redPacketReceiveMessageLabel = label(redPacketReceiveView, 11, Qt::white);
    redPacketReceiveMessageLabel->setObjectName(QStringLiteral("noticeLine"));
    redPacketReceiveMessageLabel->setTextAlignment(TextAlignment::Center);
    // White text needs a darker pill than black at 10 % to be read on the chat's grey.
    Geometry::setBackgroundColor(redPacketReceiveMessageLabel, QColor(0, 0, 0, 26));
    redPacketReceiveMessageLabel->setCornerRadius(8);

    nameCardBgView = container(this, 4, Qt::white);
    nameCardHeadImgView = makeImageView(nameCardBgView, QStringLiteral("my_placeholder_image"), 4);
    nameCardNicknameLabel = label(nameCardBgView, 17);
    nameCardIdLabel = label(nameCardBgView, 15, kLightGrey);
    nameCardInfoLabel = label(nameCardBgView, 13, kLightGrey);
    nameCardInfoLabel->setText(AppLocalizedString(QStringLiteral("个人名片")));
    nameCardLineLabel = label(nameCardBgView, 12);
    Geometry::setBackgroundColor(nameCardLineLabel, kLightGrey);

    positionBgView = container(this, 4, Qt::white);
    positionImgView = makeImageView(positionBgView, QStringLiteral("my_placeholder_image"), 4);
    positionNameLabel = label(positionBgView, 17);
    positionAddressLabel = new AddressLabel(positionBgView);
    positionAddressLabel->setFont(Fonts::systemFont(15));
    positionAddressLabel->setTextColor(kLightGrey);
    positionAddressLabel->setNumberOfLines(3);
}

void TOMessageContentButton::beginPlayVoice()
{
    voiceImageView->hide();
}

void TOMessageContentButton::didPlayVoice()
{
    voiceImageView->show();
    voiceImageView->startAnimating();
}

void TOMessageContentButton::stopPlayVoice()
{
    voiceImageView->stopAnimating();
}
