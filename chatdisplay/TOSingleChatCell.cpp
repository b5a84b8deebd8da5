/*
 * Draws one chat message as a table row and turns touches on it into playback, menus or delegate
 * calls. setMessageFrame stores a layout record, then drawMessage places the common parts, hides
 * the content groups and shows what the message type needs. Rows are reused, so prepareForReuse
 * deletes the widgets and cell_init builds them again. Voice goes through one shared player, and a
 * notification makes the cells stop before a new voice starts. Late results of downloads and
 * translations are compared with the message still shown before they touch the row.
 */
#include "chatdisplay/TOSingleChatCell.h"

#include "app/AppLocalizedString.h"
#include "app/JSON.h"
#include "app/StringDate.h"
#include "app/StringExtension.h"
#include "chat/MutableAttributedStringEmoji.h"
#include "chatdisplay/ChatClock.h"
#include "chatdisplay/TOMessageContentButton.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "contacts/TOContactsModel.h"
#include "media/TOShowImageControl.h"
#include "messaging/MessageContent.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOAccountModel.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/sdk/StickerCenter.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Button.h"
#include "messaging/VoiceAmr.h"
#include "app/BRLanguageUtil.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Resources.h"
#include <QAbstractButton>
#include <QFile>
#include "platform/foundation/DeviceSensors.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/AudioSession.h"
#include <QDir>
#include <QFileInfo>
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/LongPressGesture.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/kernel/Touch.h"
#include "platform/ui/text/EditMenu.h"
#include "platform/ui/text/Pasteboard.h"
#include "app/StringExtension.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/View.h"
#include "redpackets/TORedPacketModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "storage/TOSQDBStorageDataModel.h"
#include "translation/TKLanguageModel.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

#include <cmath>
#include <limits>

namespace {

QString L(const char* key)
{
    // The keys are Chinese literals, so they are read as UTF-8; as Latin-1 they would be garbled
    // and match no translation.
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
        // A load begun for an earlier address could otherwise finish late and replace the
        // placeholder.
        view->cancelImageLoad();
        view->setImage(placeholder);
        return;
    }
    view->setImageWithURL(url, placeholder);
}

// markName wins over nickName. A null person gives an empty string, so callers can pass a database
// row without checking it first.
QString personName(const std::shared_ptr<TOContactsModel>& person)
{
    if (!person)
        return {};
    return person->markName.isEmpty() ? person->nickName : person->markName;
}

QString memberName(const QString& groupId, const QString& uid)
{
    const auto rows = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(groupId, uid);
    // Just the first row counts. No row gives an empty name, and a notice built from it then
    // starts directly with its verb.
    return rows.isEmpty() ? QString() : personName(rows.first());
}

// A friend as the bubbles show him, read from the friends store at every draw.
struct FriendFace {
    QString name;
    QString headUrl;
};

FriendFace friendFace(const QString& uid)
{
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(uid);
    FriendFace face;
    // An unknown uid or a null row leaves both fields empty, so the caller draws without a name or
    // picture instead of failing.
    if (!rows.isEmpty() && rows.first()) {
        face.name = personName(rows.first());
        face.headUrl = rows.first()->headUrl;
    }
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
    // The cache lives as long as the program and has no lock, so call this from the main thread
    // only. A picture that can't be found is stored as a null image too, and later calls return
    // that without looking for it again.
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
        // For a picture 41 by 33 points, w is 20 and h is 16; the right cap is 41 - 20 - 1 = 20
        // and the bottom cap 33 - 16 - 1 = 16, which leaves one point to stretch each way. At an
        // even width of 40 the caps are 20 and 19. The max keeps a picture under one point from
        // getting a negative cap.
        bubble = Images::resizable(image, QMarginsF(w, h, std::max(0.0, size.width() - w - 1),
                                                    std::max(0.0, size.height() - h - 1)));
    }
    bubbles.insert(name, bubble);
    return bubble;
}

QRectF boundsOf(const QRectF& frame)
{
    // buttonFrame() is in the coordinates of the row, but the views inside the bubble are placed
    // from the bubble's own corner, so the origin is dropped and the size kept.
    return QRectF(0, 0, frame.width(), frame.height());
}

}  // namespace

TOSingleChatCell::TOSingleChatCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::transparent);
    cell_init();
    // The notification handlers below hold a guarded pointer, so one that runs after the cell is
    // gone does nothing. They are registered here and not in cell_init, which runs again on each
    // reuse and would add them a second time.
    QPointer<TOSingleChatCell> self(this);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("UIMenuControllerHiddenNotification"),
                                                    [self](const Notification&) {
                                                        if (self)
                                                            self->hiddenUIMenuControllerNotification();
                                                    });
    // Each living cell listens, so a single post stops them together; playVoice depends on this
    // before it starts a new voice.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("UIAudioPlayerDidFinishPlayVoiceNotification"),
                                                    [self](const Notification&) {
                                                        if (self)
                                                            self->audioPlayerDidFinishPlayVoice();
                                                    });
    NotificationCenter::defaultCenter().addObserver(this, DeviceSensors::kProximityStateDidChange, [self](const Notification&) {
        if (self)
            self->deviceProximityStateDidChangeNotification();
    });
}

TOSingleChatCell::~TOSingleChatCell() = default;

// Runs from the constructor and again from prepareForReuse. Top-level widgets must be created
// directly under the content view, since the cleanup there deletes direct children and relies on
// them to take their descendants along. State that belongs to the cell and not to a widget has to
// be reset in prepareForReuse instead.
void TOSingleChatCell::cell_init()
{
    QWidget* content = contentView();

    timeLabel = new Label(content);
    timeLabel->setObjectName(QStringLiteral("chatTime"));
    timeLabel->setFont(Fonts::systemFont(11));
    timeLabel->setTextAlignment(TextAlignment::Center);
    timeLabel->setTextColor(Qt::white);
    // As dark as the notice pills, so the white time can be read on the chat's grey.
    Geometry::setBackgroundColor(timeLabel, QColor(0, 0, 0, 26));
    timeLabel->setCornerRadius(3);

    iconImageView = new ImageView(content);
    iconImageView->setObjectName(QStringLiteral("chatAvatar"));
    iconImageView->setCornerRadius(5);
    iconImageView->setClipsToBounds(true);
    iconImageView->setBorder(0.5, QColor(0, 0, 0, 51));
    // The avatar carries a tap and a long press, added below, and needs interaction switched on to
    // receive them.
    iconImageView->setUserInteractionEnabled(true);

    nameLabel = new Label(content);
    nameLabel->setObjectName(QStringLiteral("chatName"));
    nameLabel->setFont(Fonts::systemFont(11));
    nameLabel->setTextAlignment(TextAlignment::Left);

    contentButton = new TOMessageContentButton(content);
    contentButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control* c) { contentButtonOnClick(c); }, this);
    longPressGestureRecognizerView = new LongPressGesture(contentButton, [this](GestureRecognizer& g) { longPressGestureRecognizer(g); });

    new TapGesture(iconImageView, [this](GestureRecognizer&) { iconImageViewOnTap(); });
    new LongPressGesture(iconImageView, [this](GestureRecognizer& g) { iconLongPressImageViewOnTap(g); });

    statusImageView = new ImageView(content);
    statusImageView->setObjectName(QStringLiteral("chatFailedMark"));
    statusImageView->setUserInteractionEnabled(true);
    statusImageView->hide();
    new TapGesture(statusImageView, [this](GestureRecognizer&) { onClickReSend(); });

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

    voiceFailedMark = new Label(QStringLiteral("!"), content);
    voiceFailedMark->setObjectName(QStringLiteral("chatVoiceFailed"));
    voiceFailedMark->setFont(Fonts::boldSystemFont(12));
    voiceFailedMark->setTextAlignment(TextAlignment::Center);
    voiceFailedMark->setTextColor(Qt::white);
    Geometry::setBackgroundColor(voiceFailedMark, Qt::red);
    voiceFailedMark->setCornerRadius(8);
    // Touches pass through the mark to whatever lies beneath it, so it can't block a tap on the
    // row.
    voiceFailedMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    voiceFailedMark->hide();
    voiceFailedText = new Label(content);
    voiceFailedText->setObjectName(QStringLiteral("chatVoiceFailedText"));
    voiceFailedText->setFont(Fonts::systemFont(12));
    voiceFailedText->setTextColor(QColor(220, 60, 60));
    voiceFailedText->setAdjustsFontSizeToFitWidth(true);
    voiceFailedText->setMinimumScaleFactor(0.75);
    voiceFailedText->setAttribute(Qt::WA_TransparentForMouseEvents);
    voiceFailedText->hide();

    // Builds a white disc with a button in it. The button is 26 points wide with 5 points on
    // either side, so the disc suits a 36 point frame, of which the radius 18 is half. The new
    // button is written to the caller's member, the disc is returned, and it stays hidden until
    // drawVoice shows it.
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
    voiceTransButton->setObjectName(QStringLiteral("voiceTransButton"));
    textTransButton->setObjectName(QStringLiteral("textTransButton"));
    voiceTransButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { voiceTranslationButtonClick(); }, this);
    textTransButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { textTranslationButtonClick(); }, this);

    translateButton = new Button(ButtonType::Custom, content);
    translateButton->titleLabel()->setFont(Fonts::systemFont(12));
    translateButton->setTitle(L("翻译"), ControlStateFlag::Normal);
    // The selected state stands for an open translation; showMessageText sets it from the message,
    // so the title follows the model and not the last press.
    translateButton->setTitle(L("隐藏"), ControlStateFlag::Selected);
    translateButton->setTitleColor(Qt::black);
    translateButton->setEnabled(false);
    translateButton->hide();
    translateButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { pressTranslateButton(); }, this);
}

void TOSingleChatCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // The voice of the message this cell showed plays on, but no longer as this cell's: a tap on
    // the next message's voice plays it, and the old voice's end reaches no bubble of another.
    if (isPlaying && TOAudioPlayer::sharedInstance().delegate() == this)
        TOAudioPlayer::sharedInstance().setDelegate(nullptr);
    // Cleared after the test above, which needs the old value to know whether the player's
    // delegate has to be taken back.
    isPlaying = false;
    audioPlayer = nullptr;
    // Direct children only: deleting one also deletes what is inside it, so a recursive list would
    // hold pointers to widgets already gone.
    const auto children = contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The members that pointed at these widgets are filled again by cell_init at the end; nothing
    // in between may draw or touch them.
    for (QWidget* child : children)
        delete child;
    m_messageFrame.reset();
    // Without this, a tap on the next message within a second of the last tap on the old one would
    // be swallowed by contentButtonOnClick.
    m_tapAtMs = -1;
    nowMessge.reset();
    burnMessge.reset();
    // playVoice prefers these bytes to any path, so those of the former message must not stay
    // behind.
    voiceData.clear();
    voicePath.clear();
    voiceLocationPath.clear();
    cell_init();
}

// The delegate interface gives no way to notice its destruction, so if the object is also a
// QObject a guarded pointer to it is kept beside the plain one. The flag records that this was so:
// a null guarded pointer alone could mean either a destroyed delegate or one that was no QObject
// to begin with.
void TOSingleChatCell::setDelegate(TOSingleChatCellDelegate* delegate)
{
    m_delegate = delegate;
    auto* object = dynamic_cast<QObject*>(delegate);
    m_delegateObject = object;
    m_delegateIsObject = object != nullptr;
}

TOSingleChatCellDelegate* TOSingleChatCell::delegate() const
{
    // The delegate was a QObject and has been destroyed, so the plain pointer below dangles and
    // must not be handed out. A delegate that is no QObject can't be checked this way and has to
    // outlive the cell or be cleared by its owner.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

// Null before the first record, after reuse and for a record without a message; the handlers below
// test it instead of assuming that the row shows something.
std::shared_ptr<TOMessageModel> TOSingleChatCell::currentMessage() const
{
    return m_messageFrame ? m_messageFrame->message() : nullptr;
}

bool TOSingleChatCell::isOwn() const
{
    const auto message = currentMessage();
    return message && message->fromId == StringExtension::acquireUserId();
}

void TOSingleChatCell::iconImageViewOnTap()
{
    const auto message = currentMessage();
    if (auto* d = delegate(); d && message)
        d->singleChatCellDidTapIconImageViewWithUserId(this, Values::integerValue(message->fromId));
}

void TOSingleChatCell::iconLongPressImageViewOnTap(GestureRecognizer& recognizer)
{
    // The recogniser reports several states for one press. Acting on the first alone gives a
    // single call, not another on movement or release.
    if (recognizer.state() != GestureRecognizer::State::Began)
        return;
    const auto message = currentMessage();
    if (auto* d = delegate(); d && message)
        d->singleChatCellDidLongPrassTapIconImageViewWithUserId(this, Values::integerValue(message->fromId));
}

void TOSingleChatCell::onClickReSend()
{
    const auto message = currentMessage();
    if (auto* d = delegate(); d && message)
        d->singleChatCellDidClickResend(this, message);
}

namespace {

void endEditingInDelegate(TOSingleChatCellDelegate* d)
{
    // The cast gives null for a null delegate and for one that is no view controller, and then
    // nothing happens.
    if (auto* controller = dynamic_cast<ViewController*>(d))
        Responder::endEditing(controller->view(), true);
}

using MessageTap = void (TOSingleChatCellDelegate::*)(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>&);

// The delegate operation that opens a message of the type, for the types the chat screen opens.
MessageTap delegateTapOf(qint64 messageType)
{
    // Types 2, 3, 16 and 46 are absent because contentButtonOnClick handles them itself before it
    // asks here. A type without an entry gives null, and a tap on it opens nothing.
    switch (messageType) {
    case 17: return &TOSingleChatCellDelegate::singleChatCellDidClickOnRedPacket;
    case 18:
    case 20: return &TOSingleChatCellDelegate::singleChatCellDidClickOnTransfer;
    case 28: return &TOSingleChatCellDelegate::singleChatCellDidClickOnNameCard;
    case 29: return &TOSingleChatCellDelegate::singleChatCellDidClickOnPosition;
    case 30: return &TOSingleChatCellDelegate::singleChatCellDidClickOnVideo;
    case 34: return &TOSingleChatCellDelegate::singleChatCellDidClickOnEmoji;
    default: return nullptr;
    }
}

}  // namespace

// Handles a tap on the bubble or on the cover of a card: notes the time, emits the signal, acts by
// type and blocks the tapped widget for a second. With a first tap at 5000 ms, one at 5600 is
// dropped (600 < 1000) and one at 6000 goes through. The time covers the bubble and its card cover
// together, while the blocking covers just the widget tapped. A negative m_tapAtMs means no tap
// yet.
void TOSingleChatCell::contentButtonOnClick(Control* sender)
{
    // A second tap inside a second is not delivered.
    if (m_tapAtMs >= 0 && ClockTimer::nowMs() - m_tapAtMs < 1000)
        return;
    m_tapAtMs = ClockTimer::nowMs();
    Q_EMIT contentTapped(this);
    const auto message = currentMessage();
    // For cards the sender is the covering button, not contentButton, and it is the one to block;
    // without a sender the bubble stands in.
    QWidget* tapped = sender ? static_cast<QWidget*>(sender) : static_cast<QWidget*>(contentButton);
    if (!message) {
        actionFixMultiClick_enabled(tapped);
        return;
    }
    TOSingleChatCellDelegate* d = delegate();
    // isHidden tells whether the picture itself was hidden, whatever its ancestors do; isVisible
    // would also be false while the row or its window is off screen.
    const bool hasPicture = contentButton && contentButton->photoImageView && !contentButton->photoImageView->isHidden();
    const qint64 type = Values::integerValue(message->messageType);
    // The delegate may take the row away (a burnt picture read): the button, and this cell with
    // it, may be gone when it returns.
    const QPointer<QWidget> guardedTap(tapped);
    switch (type) {
    case 2:
        longPressShowCopyFunction();
        break;
    case 3:
        if (hasPicture && d)
            d->backSingleChatViewImageViewController(indexrow);
        endEditingInDelegate(delegate());
        break;
    case 16:
        playVoice();
        break;
    case 46:
        onLongTap();
        break;
    default:
        // The table gives a pointer to a delegate method, called on d. Cards, positions, videos
        // and stickers thus share this one line, and a new kind needs an entry in delegateTapOf
        // only.
        if (const MessageTap tap = delegateTapOf(type); tap && d)
            (d->*tap)(this, message);
        break;
    }
    if (guardedTap)
        actionFixMultiClick_enabled(guardedTap);
}

std::function<QByteArray(const QByteArray&)>& TOSingleChatCell::voiceDecoder()
{
    // Returned by reference so that the test setter can replace it for later calls. playVoice
    // calls it on a worker thread and there is no lock, so a replacement must be in place before a
    // voice is played.
    static std::function<QByteArray(const QByteArray&)> decoder = [](const QByteArray& data) { return decodeVoiceAmr(data); };
    return decoder;
}

void TOSingleChatCell::setVoiceDecoderForTesting(std::function<QByteArray(const QByteArray&)> decoder)
{
    // An empty function brings the real decoder back; stored as it is, it would throw at the first
    // call.
    voiceDecoder() = decoder ? std::move(decoder) : [](const QByteArray& data) { return decodeVoiceAmr(data); };
}

QString TOSingleChatCell::localVoicePath(const QString& storedPath)
{
    // A stored path may name a documents folder that has since moved, so just the file name is
    // kept and joined to the current one. A path ending in "Documents/Audio12.wav" gives
    // "Audio12.wav" in today's folder. The search takes the first "Audio": for "Audio/12.wav" the
    // rest contains a slash, and such a path, one with ".." or one without "Audio" comes back
    // unchanged.
    const qsizetype at = storedPath.indexOf(QLatin1String("Audio"));
    if (at < 0)
        return storedPath;
    const QString name = storedPath.mid(at);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1String("..")))
        return storedPath;
    return QDir(Sandbox::documentsPath()).filePath(name);
}

// Starts the bubble's voice, or stops it if it is playing. The sources are tried in order: bytes
// already in memory, a download from a web address, then the local file. The last also serves when
// the download or the decoding gives nothing.
void TOSingleChatCell::playVoice()
{
    const auto message = currentMessage();
    if (!message)
        return;
    // Done before the toggle below, so a tap that stops the voice marks it as well.
    markVoiceUsed(message);
    if (isPlaying) {
        audioPlayerDidFinishPlayVoice();
        return;
    }
    // Must come before isPlaying is set: this cell listens too, and its handler clears the flag
    // and stops the player. Posted afterwards, it would cancel the voice about to start.
    NotificationCenter::defaultCenter().post(QStringLiteral("UIAudioPlayerDidFinishPlayVoiceNotification"));
    isPlaying = true;
    audioPlayer = &TOAudioPlayer::sharedInstance();
    // Set before playback is asked for, so that the start callbacks reach this cell and its bubble
    // can animate.
    audioPlayer->setDelegate(this);
    if (!voiceData.isEmpty()) {
        audioPlayer->playWithVoiceData(voiceData);
        return;
    }
    const QString local = localVoicePath(voiceLocationPath);
    const QUrl url(voicePath);
    // Other schemes and an empty address count as not web, and the local file is then played
    // without a request.
    const bool web = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    QPointer<TOSingleChatCell> self(this);
    // Played only while this bubble still shows the voice and has not been stopped.
    const auto stillWanted = [message](const QPointer<TOSingleChatCell>& cell) {
        // The lambda holds the message itself, so its address can't be taken by a new message
        // while the download runs, and comparing pointers is enough to tell whether the bubble
        // still shows it.
        return cell && cell->isPlaying && cell->currentMessage() == message;
    };
    // The failure marks go away only when decoded sound is at hand. An empty wav falls back to the
    // local path worked out before the download and leaves the marks alone.
    const auto play = [local](TOSingleChatCell& cell, const QByteArray& wav) {
        if (!wav.isEmpty() && cell.voiceFailedMark) {
            cell.voiceFailedMark->hide();
            cell.voiceFailedText->hide();
        }
        if (!wav.isEmpty())
            TOAudioPlayer::sharedInstance().playWithVoiceData(wav);
        else
            TOAudioPlayer::sharedInstance().playWithVoiceUrl(local);
    };
    auto withBody = [self, stillWanted, play](const QByteArray& body) {
        if (!stillWanted(self))
            return;
        if (body.isEmpty()) {
            // The download brought nothing, so the empty sound sends playback to the local file.
            play(*self, {});
            return;
        }
        // A peer's file may hold thousands of frames: decoded off the main thread, as pictures are.
        Dispatch::asyncGlobal([self, stillWanted, play, body] {
            // Only the decoder runs on the worker. The guarded cell is carried along but not
            // looked at until the main thread, where stillWanted is asked again, because the user
            // may have stopped the voice or scrolled on during the decoding.
            const QByteArray wav = voiceDecoder()(body);
            Dispatch::asyncMain([self, stillWanted, play, wav] {
                if (stillWanted(self))
                    play(*self, wav);
            });
        });
    };
    if (!web) {
        // An empty body takes the same way as a failed download, so this path keeps the check for
        // a bubble that has changed.
        withBody(QByteArray());
        return;
    }
    // Off the main thread and within the voice bound: a file too large is never held whole.
    TOChatMessageManager::fetchVoiceFile(url, withBody);
}

void TOSingleChatCell::audioPlayerWillStartPlayVoice()
{
    if (contentButton)
        contentButton->beginPlayVoice();
}

void TOSingleChatCell::audioPlayerDidStartPlayVoice()
{
    // Watching for the ear is switched on when sound has really started and off again in
    // audioPlayerDidFinishPlayVoice; in between, deviceProximityStateDidChangeNotification chooses
    // the audio category.
    DeviceSensors::setProximityMonitoringEnabled(true);
    if (contentButton)
        contentButton->didPlayVoice();
}

// Also reached through the notification and from the second tap in playVoice, so it has to cope
// with a cell that is playing nothing.
void TOSingleChatCell::audioPlayerDidFinishPlayVoice()
{
    // Every cell stops the one player, also when the voice playing is no longer any bubble's.
    DeviceSensors::setProximityMonitoringEnabled(false);
    // With the flag down, a download or a decoding still under way for this bubble fails the
    // stillWanted check and starts no sound later.
    isPlaying = false;
    if (contentButton)
        contentButton->stopPlayVoice();
    TOAudioPlayer::sharedInstance().stopPlayVoice();
}

void TOSingleChatCell::deviceProximityStateDidChangeNotification()
{
    // Near the ear the session changes to play-and-record, which by default sends sound to the
    // earpiece; away from it, plain playback goes back to the speaker. Cells that play nothing
    // react too, but they set the same value, so the repetition changes nothing.
    AudioSession::sharedInstance().setCategory(DeviceSensors::proximityState() ? AudioSession::kCategoryPlayAndRecord
                                                                              : AudioSession::kCategoryPlayback);
}

// Finds the table key that is the longest prefix of the device language. With keys "zh" and
// "zh-Hant", the language "zh-Hant-HK" matches both and the longer one wins, in whatever order
// they are visited. Without a match the target is "en".
QString TOSingleChatCell::translationTargetFor(const QString& deviceLanguage)
{
    // Read once, on the first call. A missing or unreadable file leaves the table empty for the
    // rest of the run, and the target is then "en" for each language.
    static const QVariantMap table = [] {
        QFile file(Resources::path(QStringLiteral("countryNameAndCode.json")));
        if (!file.open(QIODevice::ReadOnly))
            return QVariantMap();
        // At most 256 KiB are read. A larger file would be cut off, fail to parse and count as an
        // empty table.
        const QVariant parsed = JSON::objectFromJSONData(file.read(256 * 1024));
        const QVariant languages = Values::isMap(parsed) ? parsed.toMap().value(QStringLiteral("countryLanguage")) : QVariant();
        return Values::isMap(languages) ? languages.toMap() : QVariantMap();
    }();
    QString best;
    QString code = QStringLiteral("en");
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        if (!it.key().isEmpty() && deviceLanguage.startsWith(it.key()) && it.key().size() > best.size()) {
            best = it.key();
            code = Values::string(it.value());
        }
    // A key can match and still carry an empty value; the request needs some target, so this falls
    // back as well.
    return code.isEmpty() ? QStringLiteral("en") : code;
}

// Opens or closes the translation under a text. Closing and reopening a text already translated
// happen at once; the first opening asks the service and finishes in the callback. An empty
// translateContent is what marks a text as not yet translated.
void TOSingleChatCell::pressTranslateButton()
{
    const auto message = currentMessage();
    if (!message || !m_messageFrame)
        return;
    // The flag is kept on the message, not on the cell, so the translation stays open when the row
    // scrolls away and another cell draws it.
    message->isTranslateContentShow = !message->isTranslateContentShow;
    // The translation changes the height of the bubble, so the record is measured again before the
    // cell is redrawn from it. The delegate is told last, when the new frames can already be read.
    auto relayout = [](TOSingleChatCell* cell) {
        const auto frame = cell->m_messageFrame;
        frame->updateFrameWith(frame->message());
        cell->setMessageFrame(frame);
        if (auto* d = cell->delegate())
            d->didClickOnTranslatesingleChatCell(cell);
    };
    if (!message->isTranslateContentShow) {
        contentButton->translateTextLabel->hide();
        relayout(this);
        return;
    }
    contentButton->translateTextLabel->show();
    if (!message->translateContent.isEmpty()) {
        relayout(this);
        return;
    }
    const QStringList preferred = BRLanguageUtil::preferredLanguages();
    // value(0) gives an empty string for an empty language list, which matches no key and so leads
    // to "en".
    const QString target = translationTargetFor(preferred.value(0));
    QPointer<TOSingleChatCell> self(this);
    // The request doesn't keep the message alive: if the chat has let it go by the time the reply
    // comes, the reply is dropped.
    const std::weak_ptr<TOMessageModel> weakMessage = message;
    TOBusinessManager::messageTranslateWithText(message->content, target, [self, weakMessage](int result, const QVariant& reply) {
        const auto message = weakMessage.lock();
        if (!message)
            return;
        QString translated;
        // The expected reply is a map such as {"trans_result": [{"dst": "hello"}]}, of which the
        // first entry is read. A non-zero result or any other shape leaves the text empty, which
        // counts as a failure.
        if (result == 0 && Values::isMap(reply)) {
            const QVariant list = reply.toMap().value(QStringLiteral("trans_result"));
            if (Values::isList(list) && !list.toList().isEmpty() && Values::isMap(list.toList().first()))
                translated = Values::string(list.toList().first().toMap().value(QStringLiteral("dst")));
        }
        // A failed translation turns the toggle off again rather than leave an empty line.
        if (translated.isEmpty()) {
            message->isTranslateContentShow = false;
        } else {
            message->translateContent = translated;
            TOSQDBStorageDataModel::sharedInstance().queryFromDataBaseToversion(message->fromId, message->version);
        }
        // The row may show another message by now. The model has been updated all the same, so the
        // translation appears when a cell next draws that message; only the redraw is skipped
        // here.
        if (!self || !self->m_messageFrame || self->m_messageFrame->message() != message)
            return;
        const auto frame = self->m_messageFrame;
        frame->updateFrameWith(message);
        self->setMessageFrame(frame);
        if (auto* d = self->delegate())
            d->didClickOnTranslatesingleChatCell(self);
    });
}

// Gives the widget that really receives a tap on the bubble. Cards have a covering button on top
// which takes the touch, and the loop returns the first one found; other messages have none, and
// the bubble itself is the answer.
QWidget* TOSingleChatCell::bubbleTapTarget() const
{
    if (!contentButton)
        return nullptr;
    for (auto* cover : contentButton->findChildren<Button*>(QStringLiteral("cardCover")))
        return cover;
    return contentButton;
}

// Called from a plain tap on a type 46 message. The viewer gets the picture and the message before
// the delegate is told, because the delegate's answer may remove the row and the picture view with
// it.
void TOSingleChatCell::onLongTap()
{
    const auto message = currentMessage();
    if (!message)
        return;
    TOSingleChatCellDelegate* d = delegate();
    const QPointer<TOSingleChatCell> self(this);
    if (contentButton && contentButton->photoImageView && !contentButton->photoImageView->isHidden()) {
        // The viewer deletes the stored message once the picture is on screen; the delegate then
        // takes its row away, this cell with it.
        TOShowImageControl::showImageView(contentButton->photoImageView, 46, burnMessge ? burnMessge : message);
        if (d)
            d->backSingleChatViewControllerAndburnModel(indexrow, nowMessge ? nowMessge : message);
    }
    // The cell may have been deleted by the delegate call above, and delegate() reads its members,
    // so the guarded pointer is asked first.
    if (self)
        endEditingInDelegate(delegate());
}

// A touch that lands on a button is left to the button; otherwise the row's gesture could act on
// the same touch. Both the platform's buttons and Qt's own are recognised. A null view passes, as
// both casts then give null.
bool TOSingleChatCell::gestureShouldReceiveTouch(GestureRecognizer&, const Touch& touch)
{
    return !qobject_cast<Button*>(touch.view.data()) && !qobject_cast<QAbstractButton*>(touch.view.data());
}

// Blocks the button now and lets btnClickedOperations release it after a second. The two belong
// together: without the second step the bubble would stay dead until the cell is rebuilt.
void TOSingleChatCell::actionFixMultiClick_enabled(QWidget* button)
{
    if (!button)
        return;
    button->setEnabled(false);
    btnClickedOperations(button);
}

void TOSingleChatCell::btnClickedOperations(QWidget* button)
{
    QPointer<QWidget> guarded(button);
    Dispatch::after(
        1000,
        [guarded] {
            // The row can be reused within that second, and its widgets are deleted then, so the
            // button is checked again before it is enabled.
            if (guarded)
                guarded->setEnabled(true);
        },
        button);
}

// One's own messages add "撤回". These strings are also the keys by which showMenuWithTitles picks
// an action, so a title added here needs a branch there or it is silently left out. An empty list
// means no menu at all.
QStringList TOSingleChatCell::menuTitlesFor(qint64 messageType, bool own)
{
    switch (messageType) {
    case 2:
        return own ? QStringList{QStringLiteral("复制"), QStringLiteral("撤回"), QStringLiteral("删除")}
                   : QStringList{QStringLiteral("复制"), QStringLiteral("删除")};
    case 3:
    case 34:
        return own ? QStringList{QStringLiteral("撤回"), QStringLiteral("删除"), QStringLiteral("转发给朋友")}
                   : QStringList{QStringLiteral("删除"), QStringLiteral("转发给朋友")};
    case 16:
        return own ? QStringList{QStringLiteral("撤回"), QStringLiteral("删除")} : QStringList{QStringLiteral("删除")};
    default:
        return {};
    }
}

bool TOSingleChatCell::canPerformAction(const QString& action)
{
    // The names are compared whole, colon included: "copyMenuItem:" is accepted and "copyMenuItem"
    // is not.
    static const QStringList accepted{QStringLiteral("copyMenuItem:"), QStringLiteral("forwardingMenuItem:"),
                                      QStringLiteral("collectMenuItem:"), QStringLiteral("deleteMenuItem:"),
                                      QStringLiteral("revertToFriendMenuItem:")};
    return accepted.contains(action);
}

// Picks the menu by message type; cards, notices and other types without a case show none.
void TOSingleChatCell::longPressGestureRecognizer(GestureRecognizer& recognizer)
{
    if (recognizer.state() != GestureRecognizer::State::Began)
        return;
    const auto message = currentMessage();
    if (!message)
        return;
    switch (Values::integerValue(message->messageType)) {
    case 2:
        longPressShowCopyFunction();
        break;
    case 3:
    // Type 34 borrows the menu of type 3, which works because menuTitlesFor gives both the same
    // titles.
    case 34:
        longPressShowBackFunction();
        break;
    case 16:
        longPressTypeVoiceShowBackFunction();
        break;
    default:
        break;
    }
}

void TOSingleChatCell::longPressShowCopyFunction()
{
    showMenuWithTitles(menuTitlesFor(2, isOwn()));
}

void TOSingleChatCell::longPressShowBackFunction()
{
    showMenuWithTitles(menuTitlesFor(3, isOwn()));
}

void TOSingleChatCell::longPressTypeVoiceShowBackFunction()
{
    showMenuWithTitles(menuTitlesFor(16, isOwn()));
}

void TOSingleChatCell::showMenuWithTitles(const QStringList& titles)
{
    if (titles.isEmpty() || !contentButton)
        return;
    // The cell takes the focus: a text being typed gives it up, and the keyboard goes down.
    Responder::endEditing(window(), true);
    // The menu is shared and may still be open when the row is gone, so its actions reach the cell
    // through a guarded pointer.
    QPointer<TOSingleChatCell> self(this);
    // Wraps a method of the cell as a menu action that first checks that the cell exists, so the
    // branches below need to name the method only.
    auto run = [self](void (TOSingleChatCell::*action)()) {
        return [self, action] {
            if (self)
                (self.data()->*action)();
        };
    };
    QList<EditMenu::Item> items;
    for (const QString& title : titles) {
        if (title == QStringLiteral("复制"))
            items.append({title, run(&TOSingleChatCell::copyMenuItem)});
        else if (title == QStringLiteral("撤回"))
            items.append({title, run(&TOSingleChatCell::forwardingMenuItem)});
        else if (title == QStringLiteral("删除"))
            items.append({title, run(&TOSingleChatCell::deleteMenuItem)});
        else if (title == QStringLiteral("转发给朋友"))
            items.append({title, run(&TOSingleChatCell::revertToFriendMenuItem)});
    }
    // Remembered so that hiddenUIMenuControllerNotification knows this cell has shown a menu and
    // can close it.
    menuController = &EditMenu::shared();
    EditMenu& menu = *menuController;
    menu.setMenuItems(items);
    menu.setArrowDirection(EditMenu::ArrowDirection::Down);
    // The frame is in the coordinates of the bubble's parent, so the parent must be given as the
    // reference; with the bubble itself the menu would be shifted by the bubble's own position.
    menu.setTargetRect(Geometry::frame(contentButton), contentButton->parentWidget());
    menu.setMenuVisible(true, true);
}

void TOSingleChatCell::hiddenUIMenuControllerNotification()
{
    // Null until this cell has shown a menu. The menu is one shared object, so any cell that has
    // shown it before closes it here, even if another cell opened it last.
    if (!menuController)
        return;
    if (menuController->isMenuVisible())
        menuController->setMenuVisible(false, true);
}

void TOSingleChatCell::copyMenuItem()
{
    const auto message = currentMessage();
    if (!message)
        return;
    // The text the bubble shows, with its emoji tokens (the label holds placeholders for them).
    QString text = TOMessageFrameModel::displayTextOfContent(message->content);
    // Content of other types isn't plain text, so what the label shows is copied instead.
    if (Values::integerValue(message->messageType) != 2 && contentButton && contentButton->textLabel)
        text = contentButton->textLabel->text();
    Pasteboard::general().setString(text);
}

// Runs for the title "撤回", whatever the method's name suggests. The cell changes nothing itself:
// it hands the row index and the message to the delegate.
void TOSingleChatCell::forwardingMenuItem()
{
    const auto message = currentMessage();
    if (auto* d = delegate(); d && message)
        d->backSingleChatViewControllerAndModel(indexrow, message);
}

void TOSingleChatCell::deleteMenuItem()
{
    const auto message = currentMessage();
    if (!message)
        return;
    // The screen hears of it only when the stored row went.
    const bool deleted = TOSQDBMessageDataModel::sharedInstance()->deleteDataFromDataBaseWithmsgId(message->msgId);
    if (!deleted)
        return;
    if (auto* d = delegate())
        d->tapDetleTobackSingleChatViewController(indexrow);
}

// The bubble goes along with the message, so the delegate can use what is drawn in it.
void TOSingleChatCell::revertToFriendMenuItem()
{
    const auto message = currentMessage();
    if (auto* d = delegate(); d && message)
        d->revertTofriendWithContentBtnMessage(contentButton, message);
}

QImage TOSingleChatCell::createImageColor(const QColor& color, const QSizeF& size)
{
    return Images::withColor(color, size, Screen::kScale);
}

// Gives the picture the outline of the bubble by using the bubble's image as its mask.
void TOSingleChatCell::photoImageViewSizeToContentButtonWithPhotoImageView(ImageView* imageView, const QImage& image)
{
    if (imageView)
        imageView->setMaskImage(image);
}

// Stores the record and draws it. A null record, or one without a message, is stored too but draws
// nothing. The translation code passes in the record already held; it comes by value, so the move
// can't release it halfway.
void TOSingleChatCell::setMessageFrame(std::shared_ptr<TOMessageFrameModel> frame)
{
    m_messageFrame = std::move(frame);
    if (!m_messageFrame || !m_messageFrame->message())
        return;
    drawMessage();
}

// Needs a record with a message, which setMessageFrame has checked. The order matters: general
// values by side come first, then the sending state, then the message type, and later steps
// overrule earlier ones. A redraw of the same row starts from the widgets as they are, which is
// why the content groups are hidden again.
void TOSingleChatCell::drawMessage()
{
    const TOMessageFrameModel& F = *m_messageFrame;
    const TOMessageModel& M = *F.message();
    nowMessge = F.message();
    const bool own = TOMessageFrameModel::isOwnMessage(M);
    const bool group = Values::integerValue(M.fromType) == 2;
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));

    // A2: time, avatar and name places.
    timeLabel->setText(StringDate::returnDateStrWithTime(ChatClock::phoneTime(M)));
    setFrame(timeLabel, F.timeFrame());
    // An empty time frame is how the record says that this message shows no time.
    timeLabel->setVisible(!F.timeFrame().isEmpty());
    setFrame(iconImageView, F.iconFrame());
    setFrame(nameLabel, F.nameFrame());

    // A3, A4: avatar and name by side.
    if (own) {
        // One's own name stays hidden, also in a group where its text is still set further down.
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
            // A member's picture only from the stored message's avatar address; else none.
            const auto stored = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(M.msgId);
            const QString storedIcon = stored.isEmpty() ? QString() : stored.first()->imageIconUrl;
            if (!storedIcon.isEmpty())
                loadImage(iconImageView, storedIcon, placeholder);
            else
                iconImageView->setImage(QImage());
            nameLabel->setText(memberName(M.destId, M.fromId));
        } else {
            // The friend's picture, without a placeholder.
            loadImage(iconImageView, friendFace(M.fromId).headUrl, QImage());
        }
    }

    // A5, A6: the bubble and its image.
    setFrame(contentButton, F.buttonFrame());
    // Just the flag is wanted from this call. Content with sticker codes gets a plain light grey
    // 140 point square instead of a bubble, and the same image later masks the sticker.
    bool stickerCodes = false;
    (void)TOMessageFrameModel::displayTextOfContent(M.content, &stickerCodes);
    const QImage bubble = stickerCodes
                              ? createImageColor(QColor(235, 235, 235), QSizeF(140, 140))
                              : bubbleImage(own ? QStringLiteral("message_me") : QStringLiteral("message_other"));
    // The three states share one image, so the bubble doesn't change its look while pressed or
    // selected.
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
    voiceFailedMark->hide();
    voiceFailedText->hide();
    setFrame(readLabel, F.readFrame());
    readLabel->setVisible(own);
    statusImageView->setVisible(own);
    readLabel->setTextAlignment(own ? TextAlignment::Right : TextAlignment::Left);
    // Has to run before the type branches: voices turn the read label into a dot, and notices hide
    // it together with the spinner and the failure mark. Run after them, it would undo both.
    sendMessageStatusWith(F);

    // A10: by kind.
    const int type = int(Values::integerValue(M.messageType));
    // The bubble's size with its origin at zero, for pictures that fill the bubble from corner to
    // corner.
    const QRectF bubbleBounds = boundsOf(F.buttonFrame());
    switch (type) {
    case 2:
        drawText(M);
        break;
    case 3:
        burnMessge = F.message();
        contentButton->photoImageView->show();
        setFrame(contentButton->photoImageView, bubbleBounds);
        // Three sources in order: the image in memory, then the file kept for one's own message
        // whose content is still empty, then the address in the content. The file is looked up
        // only in the second case, so ordinary pictures cost no such search.
        if (!M.image.isNull()) {
            contentButton->photoImageView->setImage(M.image);
        } else if (const QString kept = own && M.content.isEmpty() ? TOChatMessageManager::keptPictureFile(M.msgId) : QString();
                   !kept.isEmpty()) {
            // Not uploaded yet (the app was closed meanwhile): the picture kept for its resend,
            // read at the size the bubble draws it.
            contentButton->photoImageView->setImageWithURL(QUrl::fromLocalFile(kept), placeholder);
        } else {
            loadImage(contentButton->photoImageView, M.content, placeholder);
        }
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
        contentButton->photoImageView->show();
        contentButton->videoPlayImageView->show();
        setFrame(contentButton->photoImageView, bubbleBounds);
        loadImage(contentButton->photoImageView, MessageContent::video(M.content).picture, placeholder);
        setFrame(contentButton->videoPlayImageView, QRectF(30, 30, 40, 40));
        // Keeps the play sign above the preview picture, which fills the whole bubble.
        contentButton->videoPlayImageView->raise();
        photoImageViewSizeToContentButtonWithPhotoImageView(contentButton->photoImageView, bubble);
        break;
    }
    case 33:
        setFrame(readLabel, F.readFrame());
        // Replaces the text that sendMessageStatusWith set from the status: for this type the
        // version field decides between read and unread.
        if (Values::integerValue(M.fromType) == 1)
            readLabel->setText(Values::string(M.version) == QLatin1String("1") ? L("已读") : L("未读"));
        break;
    case 34:
        drawSticker(M, bubble);
        break;
    case 46:
        burnMessge = F.message();
        contentButton->photoImageView->show();
        // A load still running on this view could put the real picture over the cover image set
        // next. The content's address is deliberately not loaded here; opening the picture is left
        // to onLongTap.
        contentButton->photoImageView->cancelImageLoad();
        contentButton->photoImageView->setImage(Images::named(own ? QStringLiteral("self_burn") : QStringLiteral("he_burn")));
        setFrame(contentButton->photoImageView, bubbleBounds);
        photoImageViewSizeToContentButtonWithPhotoImageView(contentButton->photoImageView, bubble);
        break;
    default:
        break;
    }
}

// Chooses what stands beside the bubble: a spinner while sending, a mark after a failure, the read
// text in a chat between two, or nothing. Messages of others get none of these, though drawVoice
// may later show the read label again as a dot.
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
        // Status "2" means read and gives the green text; any other value counts as unread and is
        // shown in red.
        const bool read = M.status == QLatin1String("2");
        readLabel->setText(read ? L("已读") : L("未读"));
        readLabel->setTextColor(read ? QColor(137, 217, 82) : QColor(Qt::red));
    }
    setFrame(activityIndicatorView, F.activityIndicatorViewFrame());
    setFrame(statusImageView, F.statusFrame());
    // While isHide is false the spinner runs and sendStatus isn't looked at, so the switch below
    // sees only messages past this stage.
    if (!M.isHide) {
        readLabel->hide();
        activityIndicatorView->startAnimating();
        return;
    }
    // Stopped before the switch, so a spinner from an earlier draw ends; the case for status 2
    // starts it again where it is still needed.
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
    // These cases overrule the labels set above. In a group, for instance, the failure mark has
    // just been hidden, and status 0 shows it again; a tap on it leads to onClickReSend. Status 2
    // exchanges the read text for the spinner, and other values keep the text.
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
    // The text the record measured: a dictionary's "msgString", else the content.
    showMessageText(M, TOMessageFrameModel::displayTextOfContent(M.content));
}

// Shared by plain texts and by stickers without codes. The frames come from the record, which
// measured the text beforehand, so a text other than the measured one may not fit them.
void TOSingleChatCell::showMessageText(const TOMessageModel& M, const QString& text)
{
    const TOMessageFrameModel& F = *m_messageFrame;
    contentButton->textLabel->show();
    setFrame(contentButton->textLabel, F.textFrame());
    contentButton->textLabel->setAttributedText(MutableAttributedStringEmoji::returnEmojiStrWithText(text));
    setFrame(contentButton->translateTextLabel, F.textTranslateFrame());
    contentButton->translateTextLabel->setAttributedText(
        MutableAttributedStringEmoji::returnEmojiStrWithText(M.translateContent));
    // The translated text is set even when it isn't shown; this flag alone decides, and it must
    // agree with the selected state of the button below.
    contentButton->translateTextLabel->setVisible(M.isTranslateContentShow);
    setFrame(translateButton, F.translateButtonFrame());
    translateButton->setSelected(M.isTranslateContentShow);
}

// Draws the length and the wave picture, stores what playVoice will need and, for voices of
// others, adds the round buttons, the unplayed dot and the failure mark.
void TOSingleChatCell::drawVoice(const TOMessageModel& M, bool own)
{
    const TOMessageFrameModel& F = *m_messageFrame;
    contentButton->voiceBgView->show();
    setFrame(contentButton->voiceBgView, QRectF(0, 0, F.buttonFrame().width(), F.buttonFrame().height()));
    contentButton->secondsLabel->setTextColor(QColor(107, 180, 88));
    // A message stored without its length still carries it in the content's "time".
    const QString seconds = !M.durantion.isEmpty() ? M.durantion : field(jsonMap(M.content), "time");
    contentButton->secondsLabel->setText(seconds + QStringLiteral("″"));
    setFrame(contentButton->secondsLabel, F.secondsFrame());
    setFrame(contentButton->voiceImageView, F.voiceImageViewFrame());
    setFrame(voiceTranslationButtonView, F.voiceTranslationButtonViewFrame());
    setFrame(textTranslationButtonView, F.textTranslationButtonViewFrame());

    // These three fields are all that playVoice reads as its source, so they must be set on each
    // draw, even to empty values.
    voiceData = M.voiceData;
    voicePath = field(jsonMap(M.content), "url");
    voiceLocationPath = M.audioLocationPath;

    const QString prefix = own ? QStringLiteral("me_voice_0") : QStringLiteral("other_voice_0");
    QList<QImage> frames;
    // Loads the three steps of the wave, for one's own voice "me_voice_01" to "me_voice_03". The
    // last is also the still picture, shown while nothing plays.
    for (int i = 1; i <= 3; ++i)
        frames.append(Images::named(prefix + QString::number(i)));
    contentButton->voiceImageView->setImage(frames.last());
    contentButton->voiceImageView->setAnimationImages(frames);
    contentButton->voiceImageView->setAnimationDuration(1000);
    // One's own voice ends here: it keeps the read text from sendMessageStatusWith and gets no
    // round buttons, dot or failure mark.
    if (own)
        return;

    voiceTranslationButtonView->show();
    textTranslationButtonView->show();
    // An .amr address or a length of 61 and more leaves one button, with the "not_play" picture; a
    // length of "60" under another address keeps both.
    if (voicePath.contains(QStringLiteral(".amr")) || Values::integerValue(M.durantion) >= 61) {
        textTranslationButtonView->hide();
        voiceTransButton->setBackgroundImage(Images::named(QStringLiteral("not_play")));
    }
    const QString userLanguage =
        TKLanguageModel::queryLanguagesWithAppleCode(UserDefaults::standard().stringForKey(QStringLiteral("appLanguage")))
            .language_code;
    QString messageLanguage = TKLanguageModel::queryLanguagesWithLanguageType(M.language_type).language_code;
    // An unknown message language is taken to be the user's own, so the comparison below hides the
    // buttons.
    if (messageLanguage.isEmpty())
        messageLanguage = userLanguage;
    // No buttons for a language the user reads: the app's own, or one whose code occurs in the
    // stored string. With the app in "zh" and a stored string containing "en", a voice in "en"
    // shows none. This comes after the choice above and overrules it.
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
    // Kept without its file (the download failed): marked failed beside the dot.
    if (M.voiceData.isEmpty() && (voiceLocationPath.isEmpty() || !QFileInfo::exists(localVoicePath(voiceLocationPath)))) {
        const QRectF dot = F.readFrame();
        setFrame(voiceFailedMark, QRectF(dot.x() + 16, dot.y() - 2, 16, 16));
        voiceFailedMark->show();
        voiceFailedMark->raise();
        // Said in words too: a voice over the size bound, or one its server no longer has.
        voiceFailedText->setText(AppLocalizedString(QStringLiteral("语音无法获取")));
        const double left = dot.x() + 36;
        // The words get what is left of the row, less a margin of 6. With the dot at x = 200 in a
        // row 375 wide, left is 236 and room is 133. Far to the right room can turn negative, and
        // the max below makes it zero.
        const double room = voiceFailedText->parentWidget() ? voiceFailedText->parentWidget()->width() - left - 6 : 150;
        setFrame(voiceFailedText, QRectF(left, dot.y() - 2, std::max(0.0, room), 16));
        voiceFailedText->show();
        voiceFailedText->raise();
    }
}

// Content comes in several shapes. A map with "msgCodes" is fetched from the sticker center and
// drawn as a picture; a map without it, or a list of maps, is drawn as text.
void TOSingleChatCell::drawSticker(const TOMessageModel& M, const QImage& bubble)
{
    const QVariant parsed = JSON::objectFromJSONString(M.content);
    QVariant codes;
    const bool isMap = Values::isMap(parsed);
    if (isMap)
        codes = parsed.toMap().value(QStringLiteral("msgCodes"));
    if (codes.isValid()) {
        TOMessageContentButton* button = contentButton;
        // The old picture, name and sticker go first, so that nothing of them is seen or used
        // while the fetch runs.
        button->EnjoImageView->setImage(QImage());
        button->textLabel->setText(QString());
        button->emoji = {};
        QVariant list = codes;
        // The codes may be a list or the same list written as a JSON string; the string is parsed
        // so that both go on alike.
        if (list.typeId() == QMetaType::QString)
            list = JSON::objectFromJSONString(list.toString());
        QStringList codeList;
        const QVariantList outer = list.toList();
        if (!outer.isEmpty()) {
            // Just the first element is used. [["a","b"],["c"]] gives the codes a and b, while
            // ["a","b"] gives a alone. An empty list gives no codes.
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
                // Reuse deletes the bubble, so a reply for a former message finds a null pointer
                // here and is dropped.
                if (!weakButton)
                    return;
                if (stickers.isEmpty()) {
                    // An empty reply shows an error picture instead of a blank square.
                    weakButton->EnjoImageView->setImage(Images::named(QStringLiteral("sticker_error")));
                    return;
                }
                // The reply must begin with the sticker asked for; another one is ignored and the
                // bubble stays as it is.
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
    // A map gives its "msgString", a list the "id" of its first entry. Content that is neither
    // leaves the text empty, and an empty label is drawn.
    if (isMap)
        text = Values::string(parsed.toMap().value(QStringLiteral("msgString")));
    else if (Values::isList(parsed) && !parsed.toList().isEmpty() && Values::isMap(parsed.toList().first())) {
        const QString id = Values::string(parsed.toList().first().toMap().value(QStringLiteral("id")));
        if (!id.isEmpty())
            text = id;
    }
    showMessageText(M, text);
}

// Lays a clear button over the whole card, so that its labels and pictures can't take the tap, and
// sends the tap to contentButtonOnClick. Call it last in a card: it has to be raised above parts
// already in place. It is a child of the bubble and goes with it on reuse.
void TOSingleChatCell::addCoveringButton(QWidget* card)
{
    auto* cover = new Button(ButtonType::Custom, contentButton);
    cover->setObjectName(QStringLiteral("cardCover"));
    setFrame(cover, boundsOf(m_messageFrame->buttonFrame()));
    cover->addTarget(ControlEventFlag::TouchUpInside, [this](Control* c) { contentButtonOnClick(c); }, this);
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
    // The card of the other side gets its own background picture; one's own keeps what the bubble
    // already has.
    if (!own)
        b->redPacketImgView->setImage(Images::named(QStringLiteral("hb_zz_bkg_other")));
    // The other side's parts stand 5 points further right: the icon at x = 15 instead of 10, the
    // texts at 57 instead of 52.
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
    // Waits for the next turn of the main queue, since creatReceiveRedPacketMessage calls this
    // before it sets the text. Measured at once, the label would get the width of the old text.
    // The row may be reused before then, hence the guarded pointers.
    Dispatch::asyncMain([label, icon] {
        if (!label || !icon)
            return;
        const double W = Screen::bounds().width();
        const QSizeF size = Fonts::boundingSize(label->text(), Fonts::systemFont(11), 0);
        const double w = std::nearbyint(size.width());
        // On a screen 375 wide, a text of 99.6 points is rounded to 100; the label is then 130
        // wide at x = (375 - 130) / 2 = 122.5, and the icon stands at 129.5, within its left
        // margin.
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
    // Types 42 to 45 carry a bare code as their content, while others here carry a JSON object;
    // for the former the map above is simply empty.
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
        // The value is in milliseconds and is passed on in seconds as text: 90000 becomes "90".
        // The format writes no decimals and no exponent, even for large values.
        packet.rushedTime = QString::asprintf("%.0f", ms / 1000);
        text = LocalizedText::joinWords({L("红包"), packet.redPacketRushedTime(), L("被抢光")});
        icon->show();
        break;
    }
    case 32: {
        const QString name = own ? QStringLiteral("您") : field(J, "name");
        text = name + L("撤回了一条消息");
        break;
    }
    case 42:
        // Code "1" means that the call was started; any other content, an empty one too, reads as
        // cancelled.
        text = own ? (code == QLatin1String("1") ? L("您发起了语音通话") : L("您取消了语音通话"))
                   : (code == QLatin1String("1") ? L("对方发起了语音通话") : L("对方取消了语音通话"));
        break;
    case 44:
        text = own ? (code == QLatin1String("1") ? L("您发起了视频通话") : L("您取消了视频通话"))
                   : (code == QLatin1String("1") ? L("对方发起了视频通话") : L("对方取消了视频通话"));
        break;
    case 43:
    case 45: {
        // Used as the row index of the tables: 43 picks row 1 with the voice texts, 45 picks row 0
        // with the video texts. Type 43 with code "2" sent by oneself thus gives "您结束了语音通话".
        const bool voice = type == 43;
        static const char* const ownTexts[2][4] = {
            {"您拒绝了视频通话", "您同意接通了视频通话", "您结束了视频通话", "你正在视频 无法接受新的视频"},
            {"您拒绝了语音通话", "您同意接通了语音通话", "您结束了语音通话", "你正在语音 无法接受新的语音"}};
        static const char* const otherTexts[2][4] = {
            {"对方拒绝了视频通话", "对方同意接通了视频通话", "对方结束了视频通话", "对方正在视频 无法接受您的视频"},
            {"对方拒绝了语音通话", "对方同意接通了语音通话", "对方结束了语音通话", "对方正在语音 无法接受您的语音"}};
        // Exactly one character from 0 to 3 is accepted, which keeps the index within the four
        // columns. Anything else leaves the notice empty.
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
    // May come before the text is set because the measuring is put off to the next turn of the
    // main queue.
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
        // A missing id may have been stored as the text "(null)", so that counts as none. With an
        // id the notice says whose packet the user took; without one, that the sender took the
        // user's.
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
    // Types 18 and 20 share this card. The accepted one has a fixed line instead of the sender's
    // message, another icon, and an icon frame 35 high instead of 30.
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
    // What is no number is never shown as a sum.
    const std::optional<QString> amount = MessageContent::amountText(J.value(QStringLiteral("amount")));
    b->transferMoneyLabel->setText(amount ? QStringLiteral("¥") + *amount : L("金额无效"));
    addCoveringButton(b->transferBgView);
}

void TOSingleChatCell::creatNameCardMessageCell()
{
    const TOMessageModel& M = *m_messageFrame->message();
    const MessageContent::NameCard card = MessageContent::nameCard(M.content);
    const QRectF bounds = boundsOf(m_messageFrame->buttonFrame());
    const double bw = bounds.width();
    const double bh = bounds.height();
    // The texts start right of the head picture, which ends at x = 50, with 7 points between them
    // for one's own card and 10 for the other side's.
    const double x0 = TOMessageFrameModel::isOwnMessage(M) ? 57 : 60;
    TOMessageContentButton* b = contentButton;
    b->nameCardBgView->show();
    setFrame(b->nameCardBgView, bounds);
    setFrame(b->nameCardNicknameLabel, QRectF(x0, 15, bw - 60, 20));
    b->nameCardNicknameLabel->setText(card.nickName);
    setFrame(b->nameCardIdLabel, QRectF(x0, 40, bw - 60, 20));
    b->nameCardIdLabel->setText(QStringLiteral("ID:") + card.contactId);
    setFrame(b->nameCardHeadImgView, QRectF(10, 15, 40, 40));
    loadImage(b->nameCardHeadImgView, card.headUrl, Images::named(QStringLiteral("my_placeholder_image")));
    // The line marks the top of the 30 point footer: in a card 100 high both the line and the
    // footer label start at y = 70.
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
    // The label's white background is its own (TOMessageContentButton).
    b->positionAddressLabel->setText(field(J, "addr"));
    // The picture fills the whole card, so the address has to be brought above it; the cover added
    // last then lies over both.
    b->positionAddressLabel->raise();
    // Leaves the lowest 60 points of the picture free: in a card 100 high the address takes the
    // upper 40.
    setFrame(b->positionAddressLabel, QRectF(0, 0, bounds.width(), bounds.height() - 60));
    addCoveringButton(b->positionBgView);
}
