// The chat screens' picture and video roads: the camera, the album and burn-after-reading
// picks, the short-video recording with its two uploads, and the player and place viewer
// behind the bubbles.
#include "chat/TOChatScreen.h"

#include "app/ImageCategories.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "media/MoviePlayerViewController.h"
#include "media/SGImagePickerController.h"
#include "media/TOImagePickerViewController.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOBusinessManager.h"
#include "places/TOShowUserLocationViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Values.h"
#include "platform/media/MovieExportSession.h"
#include "platform/media/MovieThumbnail.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/controllers/Retained.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "storage/TOSQDBStorageDataModel.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QVariantMap chatMediaJsonMap(const QString& text)
{
    const QVariant parsed = Values::fromJson(text.toUtf8());
    return Values::isMap(parsed) ? parsed.toMap() : QVariantMap();
}

}  // namespace

void TOChatScreen::presentOverScreen(ViewController* controller)
{
    ViewController* host = this;
    while (host->presentedViewController())
        host = host->presentedViewController();
    host->presentViewController(controller, true);
}

void TOChatScreen::openCameraPicker()
{
    auto* picker = new TOImagePickerViewController(ImagePickerController::SourceType::Camera);
    picker->setObjectName(QStringLiteral("chatCameraPicker"));
    picker->setAllowsEditing(false);
    QPointer<TOChatScreen> self(this);
    QPointer<TOImagePickerViewController> weakPicker(picker);
    picker->tOImagePickerBlock([self, weakPicker](int flag, const QImage& image) {
        if (!self)
            return;
        if (flag == 1 && !image.isNull()) {
            (void)self->creatMessageFrameModel(QVariant::fromValue(ImageTOUImageFixOrientation::fixOrientation(image)), 0, 3);
            self->reloadDataAndTableViewScrollPositionBottom();
        }
        if (weakPicker)
            weakPicker->dismissViewController(true);
    });
    m_picker = picker;
    presentOverScreen(picker);
}

SGImagePickerController* TOChatScreen::albumPicker() const
{
    return m_albumPicker;
}

void TOChatScreen::checkImagePickerViewWith(int toolIndex)
{
    m_dataSource.clear();
    auto* picker = new SGImagePickerController;
    picker->setObjectName(QStringLiteral("chatPhotoPicker"));
    picker->setMaxCount(kAlbumPickLimit);
    if (!isGroupScreen() && picker->navigationBar())
        picker->navigationBar()->setBarTintColor(Qt::black);
    const qint64 type = toolIndex == burnToolIndex() ? 46 : 3;
    QPointer<TOChatScreen> self(this);
    // Every picked picture goes out as its own message, in the album's order.
    picker->setDidFinishSelectImages([self, type](const QList<QImage>& images) {
        if (!self)
            return;
        self->m_dataSource.append(images);
        const QList<QImage> pictures = self->m_dataSource;
        for (const QImage& picture : pictures) {
            if (picture.isNull())
                continue;
            (void)self->creatMessageFrameModel(QVariant::fromValue(picture), 0, type);
            self->reloadDataAndTableViewScrollPositionBottom();
        }
    });
    m_albumPicker = picker;
    presentOverScreen(picker);
}

void TOChatScreen::checkImagePickerVideo()
{
    auto* picker = new TOImagePickerViewController(ImagePickerController::SourceType::Camera);
    picker->setObjectName(QStringLiteral("chatVideoPicker"));
    QPointer<TOChatScreen> self(this);
    QPointer<TOImagePickerViewController> weakPicker(picker);
    picker->tOImagePickerVideoBlock([self, weakPicker](int flag, const QUrl& url) {
        // The export answers on the main queue already; the work runs after the current event.
        Dispatch::asyncMain([self, weakPicker, flag, url] {
            if (self && flag == 1 && url.isLocalFile())
                self->sendRecordedVideo(url);
            if (weakPicker)
                weakPicker->dismissViewController(true);
        });
    });
    bool supported = false;
    picker->tOImagePickerCheckSupportVideoBlock([&supported](int flag) { supported = flag == 1; });
    picker->checkSupportVideo();
    if (!supported) {
        // The picker's own alerts answer; it is shown only when a camera turns up there.
        picker->tOImagePickerCheckSupportVideoBlock([self, weakPicker](int flag) {
            if (flag == 1 && self && weakPicker)
                self->presentVideoPicker(weakPicker);
            else if (weakPicker && !weakPicker->presentingViewController())
                weakPicker->deleteLater();
        });
        return;
    }
    presentVideoPicker(picker);
}

void TOChatScreen::presentVideoPicker(TOImagePickerViewController* picker)
{
    picker->tOImagePickerCheckSupportVideoBlock({});
    picker->setMediaTypes({TOImagePickerViewController::kTypeMovie});
    picker->setVideoQuality(1);
    picker->setVideoMaximumDuration(300);
    picker->setAllowsEditing(true);
    m_picker = picker;
    presentOverScreen(picker);
}

QVariantMap TOChatScreen::getVideoInfoWithSourcePath(const QUrl& url)
{
    const MovieInfo info = MovieProbe::inspect(url.toLocalFile());
    // Whole seconds, in milliseconds.
    const qint64 duration = info.valid ? (info.durationMs / 1000) * 1000 : 0;
    return {{QStringLiteral("duration"), qint32(duration)}};
}

QImage TOChatScreen::getThumbnailImage(const QUrl& url)
{
    return url.isLocalFile() ? MovieThumbnail::imageAtStart(url.toLocalFile()) : QImage();
}

QString TOChatScreen::convertToJsonData(const QVariantMap& dic)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(dic)).toJson(QJsonDocument::Compact));
}

bool TOChatScreen::isOwnVideoFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile())
        return false;
    const QString home = QFileInfo(Sandbox::home()).canonicalFilePath();
    return !home.isEmpty() && file.canonicalFilePath().startsWith(home + QLatin1Char('/'));
}

std::shared_ptr<TOMessageModel> TOChatScreen::sendRecordedVideo(const QUrl& url)
{
    if (!m_chatMessageManager || !isOwnVideoFile(url))
        return nullptr;
    flushReadReceipts();
    const std::shared_ptr<TOMessageModel> previous = m_messagesArray.isEmpty() ? nullptr : m_messagesArray.last()->message();
    const QString text = url.toString();
    const QString content = convertToJsonData({{QStringLiteral("vedioUrl"), text},
                                               {QStringLiteral("vedioSize"), getVideoInfoWithSourcePath(url).value(QStringLiteral("duration"))},
                                               {QStringLiteral("vedioPath"), text}});
    QPointer<TOChatScreen> self(this);
    const bool group = isGroupScreen();
    auto message = m_chatMessageManager->creatMessageMdodelWithmessageType(30, content, previous,
                                                                         [self, group](const std::shared_ptr<TOMessageModel>&) {
        if (self && !group)
            self->scrollToBottomWithAnimated(false);
    });
    if (!message)
        return nullptr;
    if (!group) {
        auto frame = std::make_shared<TOMessageFrameModel>();
        frame->setIsShowName(rowShowsName());
        frame->setMessage(message);
        m_messagesArray.append(frame);
        reloadDataAndTableViewScrollPositionBottom();
    }
    uploadPhoto(getThumbnailImage(url), url, message);
    return message;
}

void TOChatScreen::uploadPhoto(const QImage& thumbnail, const QUrl& videoUrl, const std::shared_ptr<TOMessageModel>& message)
{
    if (!message)
        return;
    // No thumbnail counts as a failed thumbnail upload.
    if (thumbnail.isNull()) {
        videoUploadFailed(message, true);
        return;
    }
    // The upload chain holds the screen until its last step: a chat left meanwhile still takes
    // the video in and writes its row after it.
    QPointer<TOChatScreen> self(this);
    auto engine = m_chatMessageManager;
    const bool group = isGroupScreen();
    TOBusinessManager::upLoadImageWithImage(thumbnail, [self, keep = Retained<TOChatScreen>(this), engine, group, videoUrl,
                                                        message](int result, const QVariant& data) {
        const QString address = TOChatMessageManager::uploadedAddress(data);
        if (result != 1 || address.isEmpty()) {
            finishFailedVideo(self, group, message, true);
            return;
        }
        uploadVideoWith(self, engine, group, videoUrl, address, message);
    });
}

void TOChatScreen::uploadVideo(const QUrl& videoUrl, const QString& photoUrl, const std::shared_ptr<TOMessageModel>& message)
{
    uploadVideoWith(this, m_chatMessageManager, isGroupScreen(), videoUrl, photoUrl, message);
}

void TOChatScreen::uploadVideoWith(QPointer<TOChatScreen> self, std::shared_ptr<TOChatMessageManager> engine, bool group,
                                   const QUrl& videoUrl, const QString& photoUrl, const std::shared_ptr<TOMessageModel>& message)
{
    if (!message)
        return;
    TOShowLoding::sharedInstance().showText(QStringLiteral("视频上传中,请稍后..."));
    TOBusinessManager::upLoadProfile(videoUrl, QStringLiteral("mp4"), [self, keep = Retained<TOChatScreen>(self.data()), engine, group,
                                                                        videoUrl, photoUrl, message](int result, const QVariant& data) {
        const QString address = TOChatMessageManager::uploadedAddress(data);
        if (result != 1 || address.isEmpty() || !engine) {
            finishFailedVideo(self, group, message, false);
            return;
        }
        message->content = convertToJsonData({{QStringLiteral("vedioUrl"), address},
                                              {QStringLiteral("vedioSize"), getVideoInfoWithSourcePath(videoUrl).value(QStringLiteral("duration"))},
                                              {QStringLiteral("getVedioBitmapUrl"), photoUrl},
                                              {QStringLiteral("vedioBitmappath"), QString()},
                                              {QStringLiteral("vedioPath"), videoUrl.toString()}});
        if (group && self) {
            auto frame = std::make_shared<TOMessageFrameModel>();
            frame->setIsShowName(self->rowShowsName());
            frame->setMessage(message);
            self->m_messagesArray.append(frame);
        }
        TOSQDBStorageDataModel::sharedInstance().updataContentToDataBase(message->destId, message->content, message->msgId);
        engine->sendMessageWithMessage(message, [self, keep](const std::shared_ptr<TOMessageModel>& sent) {
            if (sent)
                TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(*sent);
            if (self)
                self->reloadDataAndTableViewScrollPositionBottom();
        });
    });
}

void TOChatScreen::videoUploadFailed(const std::shared_ptr<TOMessageModel>& message, bool thumbnailStep)
{
    finishFailedVideo(this, isGroupScreen(), message, thumbnailStep);
}

void TOChatScreen::finishFailedVideo(QPointer<TOChatScreen> self, bool group, const std::shared_ptr<TOMessageModel>& message,
                                     bool thumbnailStep, bool toast)
{
    if (!message)
        return;
    message->isHide = true;
    message->sendStatus = 0;
    TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithmessageModel(*message);
    if (self) {
        for (const auto& frame : self->m_messagesArray)
            if (frame->message() == message)
                frame->setMessage(message);
        if (group) {
            if (self->m_tableView)
                self->m_tableView->reloadData();
        } else {
            self->reloadDataAndTableViewScrollPositionBottom();
        }
    }
    if (toast && (group || !thumbnailStep))
        TOShowLoding::sharedInstance().showText(QStringLiteral("视频上传失败"));
}

void TOChatScreen::resendVideo(const std::shared_ptr<TOMessageModel>& message)
{
    const QUrl url(Values::string(chatMediaJsonMap(message->content).value(QStringLiteral("vedioPath"))));
    // Only our own recording inside the app's home is uploaded again.
    const QImage thumbnail = isOwnVideoFile(url) ? getThumbnailImage(url) : QImage();
    if (thumbnail.isNull()) {
        // The recording is gone: nothing more happens, but the bubble shows the failure again
        // rather than a spinner.
        finishFailedVideo(this, isGroupScreen(), message, false, false);
        return;
    }
    uploadPhoto(thumbnail, url, message);
}

void TOChatScreen::singleChatCellDidClickOnVideo(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>& message)
{
    if (!message)
        return;
    const QString address = Values::string(chatMediaJsonMap(message->content).value(QStringLiteral("vedioUrl")));
    if (address.isEmpty() || !MoviePlayerViewController::isPlayableAddress(QUrl(address)))
        return;
    // A local file is only ever our own recording still uploading; a peer's names none of ours.
    if (QUrl(address).isLocalFile() && message->fromId != StringExtension::acquireUserId())
        return;
    auto* player = new MoviePlayerViewController;
    player->setObjectName(QStringLiteral("chatMoviePlayer"));
    player->setUrl(address);
    player->setIsLocationVideo(false);
    presentOverScreen(player);
}

void TOChatScreen::singleChatCellDidClickOnPosition(TOSingleChatCell*, const std::shared_ptr<TOMessageModel>& message)
{
    if (!message || !navigationController())
        return;
    auto* viewer = new TOShowUserLocationViewController;
    viewer->setJsonStr(message->content);
    navigationController()->pushViewController(viewer, true);
}
