#include "chatdisplay/TOSingleChatCell.h"

#include "app/AppLocalizedString.h"
#include "app/JSON.h"
#include "app/StringDate.h"
#include "app/StringExtension.h"
#include "chat/MutableAttributedStringEmoji.h"
#include "chatdisplay/TOMessageContentButton.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "contacts/TOContactsModel.h"
#include "messaging/TOMessageModel.h"
#include "net/TOAccountModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/sdk/StickerCenter.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "redpackets/TORedPacketModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "translation/TKLanguageModel.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

#include <cmath>
#include <limits>

namespace {

QString L(const char* key)
{
    return AppLocalizedString(QString::fromUtf8(key));
}

// A content's JSON object; empty when it is not one.
QVariantMap jsonMap(const QString& content)
{
    const QVariant parsed = JSON::objectFromJSONString(content);
    return Values::isMap(parsed) ? parsed.toMap() : QVariantMap();
}

QString field(const QVariantMap& map, const char* key)
{
    return Values::string(map.value(QString::fromLatin1(key)));
}

// Pictures come only from web addresses; anything else leaves the placeholder.
void loadImage(ImageView* view, const QString& address, const QImage& placeholder)
{
    const QUrl url = StringExtension::returnImageUrlWithImageName(address);
    if (url.isEmpty()) {
        view->cancelImageLoad();
        view->setImage(placeholder);
        return;
    }
    view->setImageWithURL(url, placeholder);
}

QString personName(const std::shared_ptr<TOContactsModel>& person)
{
    if (!person)
        return {};
    return person->markName.isEmpty() ? person->nickName : person->markName;
}

QString memberName(const QString& groupId, const QString& uid)
{
    const auto rows = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(groupId, uid);
    return rows.isEmpty() ? QString() : personName(rows.first());
}

// Friends as the bubbles show them, read from the friends store once a friend and dropped
// whenever the friends change, so scrolling a chat does not query the store for every row.
struct FriendFace {
    QString name;
    QString headUrl;
};

FriendFace friendFace(const QString& uid)
{
    static QHash<QString, FriendFace> faces;
    static QObject* owner = [] {
        auto* o = new QObject;
        NotificationCenter::defaultCenter().addObserver(o, QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"),
                                                        [](const Notification&) { faces.clear(); });
        return o;
    }();
    (void)owner;
    const auto it = faces.constFind(uid);
    if (it != faces.constEnd())
        return *it;
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(uid);
    FriendFace face;
    if (!rows.isEmpty() && rows.first()) {
        face.name = personName(rows.first());
        face.headUrl = rows.first()->headUrl;
    }
    faces.insert(uid, face);
    return face;
}

QString friendName(const QString& uid)
{
    return friendFace(uid).name;
}

void setFrame(QWidget* view, const QRectF& frame)
{
    Geometry::setFrame(view, frame);
}

// The stretchable bubble picture: caps up to the middle and one point of the middle that
// stretches, so a bubble larger than its picture stays filled (caps of exactly half leave
// nothing to stretch).
QImage bubbleImage(const QString& name)
{
    static QHash<QString, QImage> bubbles;
    const auto it = bubbles.constFind(name);
    if (it != bubbles.constEnd())
        return *it;
    const QImage image = Images::named(name);
    QImage bubble;
    if (!image.isNull()) {
        const QSizeF size = Images::size(image);
        const double w = std::floor(size.width() / 2);
        const double h = std::floor(size.height() / 2);
        bubble = Images::resizable(image, QMarginsF(w, h, std::max(0.0, size.width() - w - 1),
                                                    std::max(0.0, size.height() - h - 1)));
    }
    bubbles.insert(name, bubble);
    return bubble;
}

QRectF boundsOf(const QRectF& frame)
{
    return QRectF(0, 0, frame.width(), frame.height());
}

}  // namespace

TOSingleChatCell::TOSingleChatCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::transparent);
    cell_init();
}

TOSingleChatCell::~TOSingleChatCell() = default;

void TOSingleChatCell::cell_init()
{
    QWidget* content = contentView();

    timeLabel = new Label(content);
    timeLabel->setObjectName(QStringLiteral("chatTime"));
    timeLabel->setFont(Fonts::systemFont(11));
    timeLabel->setTextAlignment(TextAlignment::Center);
    timeLabel->setTextColor(Qt::white);
    Geometry::setBackgroundColor(timeLabel, QColor(0, 0, 0, 25));
    timeLabel->setCornerRadius(3);

    iconImageView = new ImageView(content);
    iconImageView->setObjectName(QStringLiteral("chatAvatar"));
    iconImageView->setCornerRadius(5);
    iconImageView->setClipsToBounds(true);
    iconImageView->setBorder(0.5, QColor(0, 0, 0, 51));
    iconImageView->setUserInteractionEnabled(true);

    nameLabel = new Label(content);
    nameLabel->setObjectName(QStringLiteral("chatName"));
    nameLabel->setFont(Fonts::systemFont(11));
    nameLabel->setTextAlignment(TextAlignment::Left);

    contentButton = new TOMessageContentButton(content);
    contentButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { contentButtonOnClick(); }, this);

    statusImageView = new ImageView(content);
    statusImageView->setObjectName(QStringLiteral("chatFailedMark"));
    statusImageView->setUserInteractionEnabled(true);
    statusImageView->hide();

    activityIndicatorView = new ActivityIndicator(ActivityIndicatorStyle::White, content);
    activityIndicatorView->setObjectName(QStringLiteral("chatSending"));
    activityIndicatorView->setStyle(ActivityIndicatorStyle::White);
    activityIndicatorView->setColor(QColor(0, 0, 0, 128));

    readLabel = new Label(content);
    readLabel->setObjectName(QStringLiteral("chatRead"));
    readLabel->setFont(Fonts::systemFont(12));
    readLabel->setTextAlignment(TextAlignment::Right);
    readLabel->setTextColor(QColor(135, 135, 135));
    readLabel->hide();

    auto circle = [content](Button** button, const char* image) {
        auto* view = new View(content);
        view->setBackgroundColor(Qt::white);
        Geometry::setCornerRadius(view, 18);
        *button = new Button(ButtonType::Custom, view);
        Geometry::setFrame(*button, QRectF(5, 5, 26, 26));
        (*button)->setBackgroundImage(Images::named(QString::fromLatin1(image)));
        view->hide();
        return view;
    };
    voiceTranslationButtonView = circle(&voiceTransButton, "play");
    textTranslationButtonView = circle(&textTransButton, "switch");

    translateButton = new Button(ButtonType::Custom, content);
    translateButton->titleLabel()->setFont(Fonts::systemFont(12));
    translateButton->setTitle(L("翻译"), ControlStateFlag::Normal);
    translateButton->setTitle(L("隐藏"), ControlStateFlag::Selected);
    translateButton->setTitleColor(Qt::black);
    translateButton->setEnabled(false);
    translateButton->hide();
}

void TOSingleChatCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    const auto children = contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        delete child;
    m_messageFrame.reset();
    nowMessge.reset();
    burnMessge.reset();
    voiceData.clear();
    voicePath.clear();
    voiceLocationPath.clear();
    cell_init();
}

void TOSingleChatCell::contentButtonOnClick()
{
    Q_EMIT contentTapped(this);
}

QImage TOSingleChatCell::createImageColor(const QColor& color, const QSizeF& size)
{
    return Images::withColor(color, size, Screen::kScale);
}

void TOSingleChatCell::photoImageViewSizeToContentButtonWithPhotoImageView(ImageView* imageView, const QImage& image)
{
    if (imageView)
        imageView->setMaskImage(image);
}

void TOSingleChatCell::setMessageFrame(std::shared_ptr<TOMessageFrameModel> frame)
{
    m_messageFrame = std::move(frame);
    if (!m_messageFrame || !m_messageFrame->message())
        return;
    drawMessage();
}

void TOSingleChatCell::drawMessage()
{
    const TOMessageFrameModel& F = *m_messageFrame;
    const TOMessageModel& M = *F.message();
    nowMessge = F.message();
    const bool own = TOMessageFrameModel::isOwnMessage(M);
    const bool group = Values::integerValue(M.fromType) == 2;
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));

    // A2: time, avatar and name places.
    timeLabel->setText(StringDate::returnDateStrWithTime(Values::integerValue(M.sendTime)));
    setFrame(timeLabel, F.timeFrame());
    timeLabel->setVisible(!F.timeFrame().isEmpty());
    setFrame(iconImageView, F.iconFrame());
    setFrame(nameLabel, F.nameFrame());

    // A3, A4: avatar and name by side.
    if (own) {
        nameLabel->hide();
        const QString head = TOAccountModel::myself().headUrl;
        if (head.isEmpty())
            iconImageView->setImage(placeholder);
        else
            loadImage(iconImageView, head, placeholder);
        translateButton->titleLabel()->setTextAlignment(TextAlignment::Right);
        nameLabel->setTextAlignment(TextAlignment::Right);
        if (group)
            nameLabel->setText(memberName(M.destId, M.fromId));
    } else {
        nameLabel->setVisible(F.isShowName());
        translateButton->titleLabel()->setTextAlignment(TextAlignment::Left);
        nameLabel->setTextAlignment(TextAlignment::Left);
        if (group) {
            const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(M.msgId);
            if (!stored.isEmpty() && !stored.first()->imageIconUrl.isEmpty())
                loadImage(iconImageView, stored.first()->imageIconUrl, placeholder);
            nameLabel->setText(memberName(M.destId, M.fromId));
        } else {
            loadImage(iconImageView, friendFace(M.fromId).headUrl, QImage());
        }
    }

    // A5, A6: the bubble and its image.
    setFrame(contentButton, F.buttonFrame());
    bool stickerCodes = false;
    (void)TOMessageFrameModel::displayTextOfContent(M.content, &stickerCodes);
    const QImage bubble = stickerCodes
                              ? createImageColor(QColor(235, 235, 235), QSizeF(140, 140))
                              : bubbleImage(own ? QStringLiteral("message_me") : QStringLiteral("message_other"));
    for (ControlState state : {ControlState(ControlStateFlag::Normal), ControlState(ControlStateFlag::Highlighted),
                               ControlState(ControlStateFlag::Selected)})
        contentButton->setBackgroundImage(bubble, state);

    // A7: every content group hidden first.
    for (QWidget* view : {static_cast<QWidget*>(contentButton->textLabel), static_cast<QWidget*>(contentButton->photoImageView),
                          static_cast<QWidget*>(contentButton->videoPlayImageView), contentButton->voiceBgView,
                          contentButton->redPacketBgView, contentButton->transferBgView, contentButton->redPacketReceiveView,
                          contentButton->nameCardBgView, contentButton->positionBgView,
                          static_cast<QWidget*>(contentButton->EnjoImageView)})
        view->hide();

    // A8, A9: read label and status.
    setFrame(readLabel, F.readFrame());
    readLabel->setVisible(own);
    statusImageView->setVisible(own);
    readLabel->setTextAlignment(own ? TextAlignment::Right : TextAlignment::Left);
    sendMessageStatusWith(F);

    // A10: by kind.
    const int type = int(Values::integerValue(M.messageType));
    const QRectF bubbleBounds = boundsOf(F.buttonFrame());
    switch (type) {
    case 2:
        drawText(M);
        break;
    case 3:
        burnMessge = F.message();
        contentButton->photoImageView->show();
        setFrame(contentButton->photoImageView, bubbleBounds);
        if (!M.image.isNull())
            contentButton->photoImageView->setImage(M.image);
        else
            loadImage(contentButton->photoImageView, M.content, placeholder);
        photoImageViewSizeToContentButtonWithPhotoImageView(contentButton->photoImageView, bubble);
        break;
    case 8: case 9: case 21: case 22: case 24: case 32: case 42: case 43: case 44: case 45:
        readLabel->hide();
        creatReturnMessageCell();
        break;
    case 16:
        drawVoice(M, own);
        break;
    case 17:
        drawRedPacketCard(M, own);
        break;
    case 18: case 20:
        creatTranferMessageCell();
        break;
    case 19:
        creatReceiveRedPacketMessage();
        break;
    case 28:
        creatNameCardMessageCell();
        break;
    case 29:
        creatPositionMessageCell();
        break;
    case 30: {
        const QVariantMap J = jsonMap(M.content);
        contentButton->photoImageView->show();
        contentButton->videoPlayImageView->show();
        loadImage(contentButton->photoImageView, field(J, "getVedioBitmapUrl"), placeholder);
        setFrame(contentButton->photoImageView, bubbleBounds);
        setFrame(contentButton->videoPlayImageView, QRectF(30, 30, 40, 40));
        contentButton->videoPlayImageView->raise();
        photoImageViewSizeToContentButtonWithPhotoImageView(contentButton->photoImageView, bubble);
        break;
    }
    case 33:
        setFrame(readLabel, F.readFrame());
        if (Values::integerValue(M.fromType) == 1)
            readLabel->setText(Values::string(M.version) == QLatin1String("1") ? L("已读") : L("未读"));
        break;
    case 34:
        drawSticker(M, bubble);
        break;
    case 46:
        burnMessge = F.message();
        contentButton->photoImageView->show();
        contentButton->photoImageView->cancelImageLoad();
        contentButton->photoImageView->setImage(Images::named(own ? QStringLiteral("self_burn") : QStringLiteral("he_burn")));
        setFrame(contentButton->photoImageView, bubbleBounds);
        photoImageViewSizeToContentButtonWithPhotoImageView(contentButton->photoImageView, bubble);
        break;
    default:
        break;
    }
}

void TOSingleChatCell::sendMessageStatusWith(const TOMessageFrameModel& F)
{
    if (!F.message())
        return;
    const TOMessageModel& M = *F.message();
    if (!TOMessageFrameModel::isOwnMessage(M)) {
        statusImageView->hide();
        readLabel->hide();
        activityIndicatorView->stopAnimating();
        return;
    }
    const bool oneToOne = Values::integerValue(M.fromType) == 1;
    if (oneToOne) {
        const bool read = M.status == QLatin1String("2");
        readLabel->setText(read ? L("已读") : L("未读"));
        readLabel->setTextColor(read ? QColor(137, 217, 82) : QColor(Qt::red));
    }
    setFrame(activityIndicatorView, F.activityIndicatorViewFrame());
    setFrame(statusImageView, F.statusFrame());
    if (!M.isHide) {
        readLabel->hide();
        activityIndicatorView->startAnimating();
        return;
    }
    activityIndicatorView->stopAnimating();
    setFrame(readLabel, F.readFrame());
    if (oneToOne) {
        readLabel->show();
        readLabel->setTextAlignment(TextAlignment::Right);
    } else {
        readLabel->hide();
        statusImageView->hide();
        readLabel->setTextAlignment(TextAlignment::Left);
    }
    switch (M.sendStatus) {
    case 0:
        readLabel->hide();
        statusImageView->setImage(Images::named(QStringLiteral("叹号")));
        statusImageView->show();
        break;
    case 2:
        readLabel->hide();
        statusImageView->hide();
        activityIndicatorView->startAnimating();
        break;
    default:
        statusImageView->hide();
        break;
    }
}

void TOSingleChatCell::drawText(const TOMessageModel& M)
{
    const TOMessageFrameModel& F = *m_messageFrame;
    // The text the record measured: a dictionary's "msgString", else the content.
    const QString text = TOMessageFrameModel::displayTextOfContent(M.content);
    contentButton->textLabel->show();
    setFrame(contentButton->textLabel, F.textFrame());
    contentButton->textLabel->setAttributedText(MutableAttributedStringEmoji::returnEmojiStrWithText(text));
    setFrame(contentButton->translateTextLabel, F.textTranslateFrame());
    contentButton->translateTextLabel->setAttributedText(
        MutableAttributedStringEmoji::returnEmojiStrWithText(M.translateContent));
    contentButton->translateTextLabel->setVisible(M.isTranslateContentShow);
    setFrame(translateButton, F.translateButtonFrame());
    translateButton->setSelected(M.isTranslateContentShow);
}

void TOSingleChatCell::drawVoice(const TOMessageModel& M, bool own)
{
    const TOMessageFrameModel& F = *m_messageFrame;
    contentButton->voiceBgView->show();
    setFrame(contentButton->voiceBgView, QRectF(0, 0, F.buttonFrame().width(), F.buttonFrame().height()));
    contentButton->secondsLabel->setTextColor(QColor(107, 180, 88));
    contentButton->secondsLabel->setText(M.durantion + QStringLiteral("″"));
    setFrame(contentButton->secondsLabel, F.secondsFrame());
    setFrame(contentButton->voiceImageView, F.voiceImageViewFrame());
    setFrame(voiceTranslationButtonView, F.voiceTranslationButtonViewFrame());
    setFrame(textTranslationButtonView, F.textTranslationButtonViewFrame());

    voiceData = M.voiceData;
    voicePath = field(jsonMap(M.content), "url");
    voiceLocationPath = M.audioLocationPath;

    const QString prefix = own ? QStringLiteral("me_voice_0") : QStringLiteral("other_voice_0");
    QList<QImage> frames;
    for (int i = 1; i <= 3; ++i)
        frames.append(Images::named(prefix + QString::number(i)));
    contentButton->voiceImageView->setImage(frames.last());
    contentButton->voiceImageView->setAnimationImages(frames);
    contentButton->voiceImageView->setAnimationDuration(1000);
    if (own)
        return;

    voiceTranslationButtonView->show();
    textTranslationButtonView->show();
    if (voicePath.contains(QStringLiteral(".amr")) || Values::integerValue(M.durantion) >= 61) {
        textTranslationButtonView->hide();
        voiceTransButton->setBackgroundImage(Images::named(QStringLiteral("not_play")));
    }
    const QString userLanguage =
        TKLanguageModel::queryLanguagesWithAppleCode(UserDefaults::standard().stringForKey(QStringLiteral("appLanguage")))
            .language_code;
    QString messageLanguage = TKLanguageModel::queryLanguagesWithLanguageType(M.language_type).language_code;
    if (messageLanguage.isEmpty())
        messageLanguage = userLanguage;
    if (messageLanguage == userLanguage
        || UserDefaults::standard().stringForKey(QStringLiteral("langCodeString")).contains(messageLanguage)) {
        voiceTranslationButtonView->hide();
        textTranslationButtonView->hide();
    }
    // The unplayed dot.
    readLabel->setText(QString());
    Geometry::setBackgroundColor(readLabel, Qt::red);
    readLabel->setCornerRadius(6);
    readLabel->setTextColor(Qt::red);
    readLabel->setVisible(M.status != QLatin1String("2"));
}

void TOSingleChatCell::drawSticker(const TOMessageModel& M, const QImage& bubble)
{
    const QVariant parsed = JSON::objectFromJSONString(M.content);
    QVariant codes;
    const bool isMap = Values::isMap(parsed);
    if (isMap)
        codes = parsed.toMap().value(QStringLiteral("msgCodes"));
    if (codes.isValid()) {
        TOMessageContentButton* button = contentButton;
        button->EnjoImageView->setImage(QImage());
        button->textLabel->setText(QString());
        button->emoji = {};
        QVariant list = codes;
        if (list.typeId() == QMetaType::QString)
            list = JSON::objectFromJSONString(list.toString());
        QStringList codeList;
        const QVariantList outer = list.toList();
        if (!outer.isEmpty()) {
            const QVariant first = outer.first();
            if (Values::isList(first)) {
                for (const QVariant& code : first.toList())
                    codeList.append(Values::string(code));
            } else {
                codeList.append(Values::string(first));
            }
        }
        QPointer<TOMessageContentButton> weakButton(button);
        const QString firstCode = codeList.value(0);
        StickerCenter::sharedCenter().fetchStickers(
            codeList, 4,
            [weakButton, firstCode](const StickerCenter::Stickers& stickers) {
                if (!weakButton)
                    return;
                if (stickers.isEmpty()) {
                    weakButton->EnjoImageView->setImage(Images::named(QStringLiteral("sticker_error")));
                    return;
                }
                if (stickers.first().code != firstCode)
                    return;
                weakButton->EnjoImageView->setImage(stickers.first().image);
                weakButton->textLabel->setText(stickers.first().name);
                weakButton->emoji = stickers.first();
            },
            button);
        button->EnjoImageView->show();
        Geometry::setBackgroundColor(button, Qt::transparent);
        setFrame(button->EnjoImageView, boundsOf(m_messageFrame->buttonFrame()));
        photoImageViewSizeToContentButtonWithPhotoImageView(button->EnjoImageView, bubble);
        return;
    }
    // Without sticker codes the sticker is drawn as text.
    QString text;
    if (isMap)
        text = Values::string(parsed.toMap().value(QStringLiteral("msgString")));
    else if (Values::isList(parsed) && !parsed.toList().isEmpty() && Values::isMap(parsed.toList().first())) {
        const QString id = Values::string(parsed.toList().first().toMap().value(QStringLiteral("id")));
        if (!id.isEmpty())
            text = id;
    }
    const TOMessageFrameModel& F = *m_messageFrame;
    contentButton->textLabel->show();
    setFrame(contentButton->textLabel, F.textFrame());
    contentButton->textLabel->setAttributedText(MutableAttributedStringEmoji::returnEmojiStrWithText(text));
    setFrame(contentButton->translateTextLabel, F.textTranslateFrame());
    contentButton->translateTextLabel->setAttributedText(
        MutableAttributedStringEmoji::returnEmojiStrWithText(M.translateContent));
    contentButton->translateTextLabel->setVisible(M.isTranslateContentShow);
    setFrame(translateButton, F.translateButtonFrame());
    translateButton->setSelected(M.isTranslateContentShow);
}

void TOSingleChatCell::addCoveringButton(QWidget* card)
{
    auto* cover = new Button(ButtonType::Custom, contentButton);
    cover->setObjectName(QStringLiteral("cardCover"));
    setFrame(cover, boundsOf(m_messageFrame->buttonFrame()));
    cover->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { contentButtonOnClick(); }, this);
    cover->show();
    cover->raise();
    (void)card;
}

void TOSingleChatCell::drawRedPacketCard(const TOMessageModel& M, bool own)
{
    const QVariantMap J = jsonMap(M.content);
    const QRectF bounds = boundsOf(m_messageFrame->buttonFrame());
    const double w = bounds.width();
    const double h = bounds.height();
    const double bw = w;
    TOMessageContentButton* b = contentButton;
    b->redPacketBgView->show();
    setFrame(b->redPacketBgView, bounds);
    setFrame(b->redPacketImgView, bounds);
    if (!own)
        b->redPacketImgView->setImage(Images::named(QStringLiteral("hb_zz_bkg_other")));
    const double dx = own ? 0 : 5;
    setFrame(b->redPacketSmallImgView, QRectF(10 + dx, 18, 30, 40));
    setFrame(b->redPacketAppInfoLabel, QRectF(own ? 5 : 10, h - 20, w - 15, 20));
    setFrame(b->congratulationsLabel, QRectF(52 + dx, 14, bw - 55, 20));
    setFrame(b->lookUpRedPacketLabel, QRectF(52 + dx, 44, bw - 55, 20));
    b->congratulationsLabel->setText(field(J, "msg"));
    b->lookUpRedPacketLabel->setText(L("查看详情"));
    addCoveringButton(b->redPacketBgView);
}

// Notice lines.

void TOSingleChatCell::resetMessageFrame()
{
    activityIndicatorView->stopAnimating();
    iconImageView->hide();
    readLabel->hide();
    statusImageView->hide();
    nameLabel->hide();
    for (ControlState state : {ControlState(ControlStateFlag::Normal), ControlState(ControlStateFlag::Highlighted),
                               ControlState(ControlStateFlag::Selected)})
        contentButton->setBackgroundImage(QImage(), state);
    contentButton->redPacketReceiveView->show();
    contentButton->redPacketReceiveMessageLabel->show();
    setFrame(contentButton->redPacketReceiveView, QRectF(0, 0, Screen::bounds().width(), 24));
}

void TOSingleChatCell::resetMessageTextFrame()
{
    QPointer<Label> label = contentButton->redPacketReceiveMessageLabel;
    QPointer<ImageView> icon = contentButton->redPacketReceiveImgView;
    Dispatch::asyncMain([label, icon] {
        if (!label || !icon)
            return;
        const double W = Screen::bounds().width();
        const QSizeF size = Fonts::boundingSize(label->text(), Fonts::systemFont(11), 0);
        const double w = std::nearbyint(size.width());
        Geometry::setFrame(label, QRectF((W - w - 30) / 2, 2, w + 30, 20));
        Geometry::setFrame(icon, QRectF(Geometry::frame(label).x() + 7, 5, 10, 14));
    });
}

void TOSingleChatCell::creatReturnMessageCell()
{
    resetMessageFrame();
    const TOMessageModel& M = *m_messageFrame->message();
    const QVariantMap J = jsonMap(M.content);
    const bool own = TOMessageFrameModel::isOwnMessage(M);
    const int type = int(Values::integerValue(M.messageType));
    Label* label = contentButton->redPacketReceiveMessageLabel;
    ImageView* icon = contentButton->redPacketReceiveImgView;
    icon->hide();
    QString text;
    const QString code = M.content;
    switch (type) {
    case 8:
        text = field(J, "name") + L("加入群组");
        break;
    case 9:
        text = field(J, "name") + L("退出群组");
        break;
    case 21:
        text = L("转账过期，金额已退还");
        break;
    case 22:
        text = L("红包过期，余额已退还");
        icon->show();
        break;
    case 24: {
        TORedPacketModel packet;
        packet.redpacketId = field(J, "redPacketId");
        const double ms = Values::doubleValue(J.value(QStringLiteral("msg")));
        packet.rushedTime = QString::asprintf("%.0f", ms / 1000);
        text = L("红包") + packet.redPacketRushedTime() + L("被抢光");
        icon->show();
        break;
    }
    case 32: {
        const QString name = own ? QStringLiteral("您") : field(J, "name");
        text = name + L("撤回了一条消息");
        break;
    }
    case 42:
        text = own ? (code == QLatin1String("1") ? L("您发起了语音通话") : L("您取消了语音通话"))
                   : (code == QLatin1String("1") ? L("对方发起了语音通话") : L("对方取消了语音通话"));
        break;
    case 44:
        text = own ? (code == QLatin1String("1") ? L("您发起了视频通话") : L("您取消了视频通话"))
                   : (code == QLatin1String("1") ? L("对方发起了视频通话") : L("对方取消了视频通话"));
        break;
    case 43:
    case 45: {
        const bool voice = type == 43;
        static const char* const ownTexts[2][4] = {
            {"您拒绝了视频通话", "您同意接通了视频通话", "您结束了视频通话", "你正在视频 无法接受新的视频"},
            {"您拒绝了语音通话", "您同意接通了语音通话", "您结束了语音通话", "你正在语音 无法接受新的语音"}};
        static const char* const otherTexts[2][4] = {
            {"对方拒绝了视频通话", "对方同意接通了视频通话", "对方结束了视频通话", "对方正在视频 无法接受您的视频"},
            {"对方拒绝了语音通话", "对方同意接通了语音通话", "对方结束了语音通话", "对方正在语音 无法接受您的语音"}};
        if (code.size() == 1 && code.at(0) >= QLatin1Char('0') && code.at(0) <= QLatin1Char('3')) {
            const int i = code.at(0).unicode() - '0';
            text = L(own ? ownTexts[voice][i] : otherTexts[voice][i]);
        }
        break;
    }
    default:
        break;
    }
    label->setText(text);
    resetMessageTextFrame();
}

void TOSingleChatCell::creatReceiveRedPacketMessage()
{
    resetMessageFrame();
    resetMessageTextFrame();
    const TOMessageModel& M = *m_messageFrame->message();
    const QVariantMap J = jsonMap(M.content);
    contentButton->redPacketReceiveImgView->show();
    QString text;
    if (Values::integerValue(M.fromType) == 2) {
        if (TOMessageFrameModel::isOwnMessage(M))
            text = L("你领取了自己的红包");
        else
            text = memberName(M.destId, M.fromId) + L("领取了你的红包");
    } else {
        const QString userId = Values::string(J.value(QStringLiteral("userId")));
        if (!userId.isEmpty() && userId != QLatin1String("(null)"))
            text = L("你领取了") + friendName(userId) + L("的红包");
        else
            text = friendName(M.fromId) + L("领取了你的红包");
    }
    contentButton->redPacketReceiveMessageLabel->setText(text);
}

void TOSingleChatCell::creatTranferMessageCell()
{
    const TOMessageModel& M = *m_messageFrame->message();
    const QVariantMap J = jsonMap(M.content);
    const bool own = TOMessageFrameModel::isOwnMessage(M);
    const bool accepted = Values::integerValue(M.messageType) == 20;
    const QRectF bounds = boundsOf(m_messageFrame->buttonFrame());
    const double w = bounds.width();
    const double h = bounds.height();
    TOMessageContentButton* b = contentButton;
    b->transferBgView->show();
    setFrame(b->transferBgView, bounds);
    setFrame(b->transferImgView, bounds);
    if (!own)
        b->transferImgView->setImage(Images::named(QStringLiteral("hb_zz_bkg_other")));
    const double x = own ? 10 : 15;
    setFrame(b->transferSmallImgView, QRectF(x, 25, 35, accepted ? 35 : 30));
    setFrame(b->transferAppInfoLabel, QRectF(own ? 5 : 10, h - 20, w - 15, 20));
    const double tx = own ? 52 : 55;
    setFrame(b->transferMessageLabel, QRectF(tx, 14, w - 55, 20));
    setFrame(b->transferMoneyLabel, QRectF(tx, 44, w - 55, 20));
    if (accepted) {
        b->transferMessageLabel->setText(L("已收钱"));
        b->transferSmallImgView->setImage(Images::named(QStringLiteral("small_receiveImg")));
    } else {
        b->transferMessageLabel->setText(field(J, "msg"));
    }
    b->transferMoneyLabel->setText(QString::asprintf("¥%.2f", Values::doubleValue(J.value(QStringLiteral("amount")))));
    addCoveringButton(b->transferBgView);
}

void TOSingleChatCell::creatNameCardMessageCell()
{
    const TOMessageModel& M = *m_messageFrame->message();
    const QVariantMap J = jsonMap(M.content);
    const QRectF bounds = boundsOf(m_messageFrame->buttonFrame());
    const double bw = bounds.width();
    const double bh = bounds.height();
    const double x0 = TOMessageFrameModel::isOwnMessage(M) ? 57 : 60;
    TOMessageContentButton* b = contentButton;
    b->nameCardBgView->show();
    setFrame(b->nameCardBgView, bounds);
    setFrame(b->nameCardNicknameLabel, QRectF(x0, 15, bw - 60, 20));
    b->nameCardNicknameLabel->setText(field(J, "nickName"));
    setFrame(b->nameCardIdLabel, QRectF(x0, 40, bw - 60, 20));
    b->nameCardIdLabel->setText(QStringLiteral("ID:") + field(J, "contactId"));
    setFrame(b->nameCardHeadImgView, QRectF(10, 15, 40, 40));
    loadImage(b->nameCardHeadImgView, field(J, "headUrl"), Images::named(QStringLiteral("my_placeholder_image")));
    setFrame(b->nameCardLineLabel, QRectF(0, bh - 30, bw, 1));
    setFrame(b->nameCardInfoLabel, QRectF(10, bh - 30, bw, 30));
    addCoveringButton(b->nameCardBgView);
}

void TOSingleChatCell::creatPositionMessageCell()
{
    const TOMessageModel& M = *m_messageFrame->message();
    const QVariantMap J = jsonMap(M.content);
    const QRectF bounds = boundsOf(m_messageFrame->buttonFrame());
    TOMessageContentButton* b = contentButton;
    b->positionBgView->show();
    setFrame(b->positionBgView, bounds);
    setFrame(b->positionImgView, bounds);
    loadImage(b->positionImgView, field(J, "url"), Images::named(QStringLiteral("my_placeholder_image")));
    b->positionAddressLabel->setText(field(J, "addr"));
    Geometry::setBackgroundColor(b->positionAddressLabel, Qt::white);
    setFrame(b->positionAddressLabel, QRectF(0, 0, bounds.width(), bounds.height() - 60));
    addCoveringButton(b->positionBgView);
}
