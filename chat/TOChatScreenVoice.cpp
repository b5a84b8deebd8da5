// The chat screens' voice recording: hold to talk, slide off to cancel, lift to send.
#include "chat/TOChatScreen.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowMessage.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "messaging/BRChatEmojiMessageModel.h"
#include "messaging/TOChatMessageManager.h"
#include "chat/TOTextView.h"
#include "platform/ui/controls/Button.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/DeviceSensors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

void setBarItemsEnabled(NavigationItem* item, bool enabled)
{
    if (!item)
        return;
    for (BarButtonItem* b : item->leftBarButtonItems())
        b->setEnabled(enabled);
    for (BarButtonItem* b : item->rightBarButtonItems())
        b->setEnabled(enabled);
}

}  // namespace

AudioSession& TOChatScreen::audioSession()
{
    if (!m_audioSession)
        m_audioSession = &AudioSession::sharedInstance();
    return *m_audioSession;
}

AssetsLibrary& TOChatScreen::assetsLibrary()
{
    if (!m_assetsLibrary)
        m_assetsLibrary = std::make_unique<AssetsLibrary>();
    return *m_assetsLibrary;
}

void TOChatScreen::setPlayer(AudioPlayer* player)
{
    if (m_player == player)
        return;
    if (m_player)
        m_player->deleteLater();
    m_player = player;
    if (!player)
        return;
    player->setParent(this);
    QPointer<AudioPlayer> played(player);
    connect(player, &AudioPlayer::finished, this, [this, played] {
        if (played)
            audioPlayerDidFinishPlaying(played, true);
    });
}

void TOChatScreen::audioPlayerDidFinishPlaying(AudioPlayer* player, bool)
{
    DeviceSensors::setProximityMonitoringEnabled(false);
    if (player)
        player->stop();
    if (m_player) {
        m_player->deleteLater();
        m_player = nullptr;
    }
}

QString TOChatScreen::newRecordingPath()
{
    return newRecordingPath([] { return QRandomGenerator::global()->generate(); });
}

QString TOChatScreen::newRecordingPath(const std::function<quint32()>& draw)
{
    const QDir documents(Sandbox::documentsPath());
    documents.mkpath(QStringLiteral("."));
    for (;;) {
        const auto number = static_cast<qint32>(draw());
        const QString path = documents.filePath(QStringLiteral("%1.wav").arg(number));
        // An earlier recording, maybe sent, keeps its file.
        if (!QFileInfo::exists(path))
            return path;
    }
}

void TOChatScreen::didStartRecordingVoiceAction(QWidget* recordView)
{
    auto* overlay = dynamic_cast<TORecordView*>(recordView);
    if (!overlay)
        return;
    if (!isGroupScreen())
        NotificationCenter::defaultCenter().post(QStringLiteral("UIAudioPlayerDidFinishPlayVoiceNotification"));
    Geometry::setUserInteractionEnabled(m_tableView, false);
    setBarItemsEnabled(navigationItem(), false);
    if (m_inputFunctionView->IsRecord()) {
        QRectF frame = Geometry::frame(overlay);
        frame.moveCenter(QPointF(frame.center().x(), Geometry::bounds(view()).center().y()));
        Geometry::setFrame(overlay, frame);
        if (overlay->parentWidget() != view())
            overlay->setParent(view());
        overlay->show();
        overlay->raise();
        if (m_recording)
            return;
        m_recording = true;
        AudioSession& session = audioSession();
        const bool sessionOk = session.setCategory(AudioSession::kCategoryPlayAndRecord);
        m_fileUrl = newRecordingPath();
        m_recorder = new AudioRecorder(m_fileUrl, this);
        if (sessionOk && m_recorder->prepareToRecord()) {
            m_recorder->setMeteringEnabled(true);
            (void)m_recorder->record();
        }
        overlay->setAvRecorder(m_recorder);
    }
    overlay->recordButtonTouchDown();
}

void TOChatScreen::endRecordingLook(TORecordView* overlay, bool inside)
{
    if (overlay) {
        if (inside)
            overlay->recordButtonTouchUpInside();
        else
            overlay->recordButtonTouchUpOutside();
        overlay->hide();
        overlay->setAvRecorder(nullptr);
    }
    Geometry::setUserInteractionEnabled(m_tableView, true);
    setBarItemsEnabled(navigationItem(), true);
}

void TOChatScreen::didCancelRecordingVoiceAction(QWidget* recordView)
{
    // Also the 90 s limit while the finger is down: the recording stops and stays on disk, and
    // the lift that follows decides.
    endRecordingLook(dynamic_cast<TORecordView*>(recordView), false);
    if (m_recorder) {
        if (m_recorder->isRecording()) {
            m_recording = false;
            m_recorder->stop();
        }
        m_recorder->deleteLater();
        m_recorder = nullptr;
    }
}

void TOChatScreen::didFinishRecoingVoiceAction(QWidget* recordView)
{
    endRecordingLook(dynamic_cast<TORecordView*>(recordView), true);
    m_recording = false;
    if (m_recorder) {
        m_recorder->stop();
        m_recorder->deleteLater();
        m_recorder = nullptr;
    }
    const double length = m_fileUrl.isEmpty() ? 0 : AudioRecorder::wavDuration(m_fileUrl);
    if (length <= 1.0) {
        TOShowMessage::showOnKeyWindowWithMessage(AppLocalizedString(QStringLiteral("您录音时间太短了")), 0.8);
        return;
    }
    flushReadReceipts();
    const std::shared_ptr<TOMessageModel> previous = m_messagesArray.isEmpty() ? nullptr : m_messagesArray.last()->message();
    m_chatMessageManager->setSeconds(qint64(length));
    QPointer<TOChatScreen> self(this);
    const bool group = isGroupScreen();
    auto message = m_chatMessageManager->creatMessageMdodelWithmessageType(
        16, m_fileUrl, previous, [self, group](const std::shared_ptr<TOMessageModel>&) {
            if (!self)
                return;
            if (group)
                self->m_tableView->reloadData();
            else
                self->reloadDataAndTableViewScrollPositionBottom();
        });
    if (!message)
        return;
    message->hideTime = hidesTimeAfter(*message, previous.get());
    auto frame = std::make_shared<TOMessageFrameModel>();
    frame->setIsShowName(rowShowsName());
    frame->setMessage(message);
    m_messagesArray.append(frame);
    reloadDataAndTableViewScrollPositionBottom();
}

void TOChatScreen::didDragOutsideAction(QWidget* recordView)
{
    if (auto* overlay = dynamic_cast<TORecordView*>(recordView))
        overlay->recordButtonDragOutside();
}

void TOChatScreen::didDragInsideAction(QWidget* recordView)
{
    if (auto* overlay = dynamic_cast<TORecordView*>(recordView))
        overlay->recordButtonDragInside();
}

// Stickers.

QString TOChatScreen::stickerContent(const QString& code, const QString& name)
{
    BRChatEmojiMessageModel::Sticker sticker;
    sticker.code = code;
    sticker.kind = 4;
    sticker.name = name;
    return BRChatEmojiMessageModel::stringEmoji(sticker);
}

void TOChatScreen::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The chat on top answers the sticker centre, also when it comes back on top.
    StickerCenter::sharedCenter().setDelegate(this);
}

void TOChatScreen::stickerCenterDidSelectSticker(const QString& code, const QString& name)
{
    (void)creatMessageFrameModel(stickerContent(code, name), 0, 34);
}

void TOChatScreen::stickerCenterDidSelectSuggestedSticker(const QString& code, const QString& name)
{
    (void)creatMessageFrameModel(stickerContent(code, name), 0, 34);
    m_inputFunctionView->textView()->setText(QString());
}

void TOChatScreen::stickerCenterDidClickSendButton(TextView*)
{
    // The tokens of the typed emoji go, not their placeholders.
    TOTextView* text = m_inputFunctionView->textView();
    const QString typed = text->text();
    if (typed.isEmpty())
        return;
    (void)creatMessageFrameModel(typed, 0, 2);
    text->setText(QString());
}

void TOChatScreen::stickerCenterDidTapOverlay()
{
    m_inputFunctionView->emojiButton()->setSelected(false);
    StickerCenter::sharedCenter().switchToSystemKeyboard();
}
