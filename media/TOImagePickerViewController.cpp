/*
 * Carries a pick from the library or the camera page to the owner's blocks. The picker is its own
 * delegate: a picture, shot or chosen, enters at one method, passes the crop screen when editing
 * is on, and becomes an info map, while a movie from the camera page starts as such a map. The
 * map's type then decides between the photo block and an export whose finished file goes to the
 * video block. Blocks get flag 1 with a result and 0 on a cancel or refusal. m_original holds a
 * picture only while the crop screen has it.
 */
#include "media/TOImagePickerViewController.h"

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "app/AppLocalizedString.h"
#include "media/TOCameraCaptureViewController.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/CameraRecorder.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/MovieExportSession.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/AlertController.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <utility>

namespace {

// The screen shown at the top of the key window (the picker itself once presented).
ViewController* topController(ViewController* picker)
{
    if (picker && picker->presentingViewController())
        return picker;
    // A picker that nobody presented cannot be assumed to be on screen, so the search starts from
    // the key window's root. The result is null without a key window or root, and callers have to
    // check for that.
    Window* window = Window::keyWindow();
    ViewController* top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

}  // namespace

TOImagePickerViewController::TOImagePickerViewController(SourceType sourceType, QObject* parent)
    : ImagePickerController(sourceType, parent)
{
    // Both delegates are the picker itself, so picks, cancels and page changes arrive at the
    // overrides below.
    setPickerDelegate(this);
    setDelegate(this);
    // For other sources m_cameraPage stays null, which is why the setters below test it before
    // passing a value on.
    if (sourceType != SourceType::Camera)
        return;
    // The camera takes the place of the library grid.
    auto* page = new TOCameraCaptureViewController;
    m_cameraPage = page;
    // The random part keeps captures of different pickers apart in the tmp folder they share.
    page->setOutputPath(QDir(exportFolder()).filePath(QStringLiteral("capture-")
                                                      + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mov")));
    // No setter can have run yet, so this hands over the member's initial 600;
    // setVideoMaximumDuration replaces it later.
    page->setMaximumDuration(m_videoMaximumDuration);
    // The page's callbacks hold a guarded pointer, so one that arrives after the picker has been
    // destroyed does nothing.
    QPointer<TOImagePickerViewController> self(this);
    // A shot takes the same way in as a library pick, so the crop step applies to both.
    page->setPhotoTaken([self](const QImage& picture) {
        if (self)
            self->imagePickerDidFinishPickingImage(self, picture);
    });
    // A movie has no crop step and goes straight to the info map.
    page->setMovieRecorded([self](const QUrl& movie) {
        if (self)
            self->imagePickerControllerDidFinishPickingMediaWithInfo({{kMediaType, kTypeMovie}, {kMediaURL, movie}});
    });
    page->setCancelled([self] {
        if (self)
            self->cancel();
    });
    setNavigationBarHidden(true, false);
    setViewControllers({page}, false);
}

void TOImagePickerViewController::setMediaTypes(const QStringList& types)
{
    m_mediaTypes = types;
    // Movie mode needs movies listed without pictures: {movie} turns it on, while {image, movie}
    // or an empty list leaves the page taking pictures.
    if (m_cameraPage)
        m_cameraPage->setMovieMode(types.contains(kTypeMovie) && !types.contains(kTypeImage));
}

void TOImagePickerViewController::setVideoQuality(int quality)
{
    // The number is stored as given, but the recorder gets High for everything except 1 and 2; a 7
    // records as High and is still returned by videoQuality().
    m_videoQuality = quality;
    if (m_cameraPage)
        m_cameraPage->recorder()->setQuality(quality == 1   ? CameraRecorder::Quality::Medium
                                             : quality == 2 ? CameraRecorder::Quality::Low
                                                            : CameraRecorder::Quality::High);
}

void TOImagePickerViewController::setVideoMaximumDuration(double seconds)
{
    m_videoMaximumDuration = seconds;
    if (m_cameraPage)
        m_cameraPage->setMaximumDuration(seconds);
}

QString TOImagePickerViewController::exportFolder()
{
    return Sandbox::tmpPath();
}

void TOImagePickerViewController::imagePickerDidFinishPickingImage(ImagePickerController*, const QImage& original)
{
    // Without editing, or with a null picture that leaves nothing to crop, the pick is complete
    // here and carries no edited image.
    if (!allowsEditing() || original.isNull()) {
        imagePickerControllerDidFinishPickingMediaWithInfo({{kMediaType, kTypeImage}, {kOriginalImage, original}});
        return;
    }
    // Editing: a square the width of the screen, on the crop screen; "取消" there goes back.
    const QRectF screen = Screen::bounds();
    // The crop square is centred vertically: on a 414 × 736 screen its top is (736 - 414) / 2 =
    // 161, so it covers 161 to 575.
    auto* cropper = new ImageCropViewController(original, QRectF(0, (screen.height() - screen.width()) / 2, screen.width(), screen.width()), 3);
    cropper->setCropDelegate(this);
    // Kept because the crop screen hands back just the edited picture, and the info map needs
    // both.
    m_original = original;
    setNavigationBarHidden(true, false);
    pushViewController(cropper, true);
}

void TOImagePickerViewController::imageCropperDidFinished(ImageCropViewController*, const QImage& edited)
{
    // Takes the picture and empties the member in one step, so the picker does not hold a
    // full-size image after the pick.
    const QImage original = std::exchange(m_original, QImage());
    // A null result from the crop screen falls back to the original, so the edited entry is
    // present in either case.
    imagePickerControllerDidFinishPickingMediaWithInfo({{kMediaType, kTypeImage}, {kOriginalImage, original},
                                                        {kEditedImage, edited.isNull() ? original : edited}});
}

void TOImagePickerViewController::imageCropperDidCancel(ImageCropViewController*)
{
    m_original = QImage();
    popViewController(true);
    // The library grid has its bar; the camera page has none.
    setNavigationBarHidden(sourceType() == SourceType::Camera, false);
}

void TOImagePickerViewController::imagePickerDidCancel(ImagePickerController*)
{
    imagePickerControllerDidCancel();
}

void TOImagePickerViewController::imagePickerControllerDidFinishPickingMediaWithInfo(const QVariantMap& info)
{
    // A missing or unknown type matches neither branch, and then no block is called.
    const QString type = info.value(kMediaType).toString();
    if (type == kTypeImage) {
        // Pictures come upright from the library's reader.
        m_image = allowsEditing() && info.contains(kEditedImage) ? info.value(kEditedImage).value<QImage>()
                                                                   : info.value(kOriginalImage).value<QImage>();
        // m_image is set before the call, so image() already returns the new picture inside the
        // block.
        if (m_photoBlock)
            m_photoBlock(1, m_image);
    } else if (type == kTypeMovie) {
        convertMovSourceURL(info.value(kMediaURL).toUrl());
    }
}

void TOImagePickerViewController::imagePickerControllerDidCancel()
{
    // A cancel does not say what the owner was waiting for, so every block that is set gets flag
    // 0; an owner with all three set hears three calls.
    if (m_photoBlock)
        m_photoBlock(0, QImage());
    if (m_checkBlock)
        m_checkBlock(0);
    if (m_videoBlock)
        m_videoBlock(0, QUrl());
}

void TOImagePickerViewController::convertMovSourceURL(const QUrl& url)
{
    // Each export has a file of its own, so a later one never deletes one still being sent.
    const QString output = QDir(exportFolder())
                               .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mp4"));
    // A movie that cannot be opened fails as its export would: no block is called, and the
    // picker stays for another try or "取消".
    auto* session = new MovieExportSession(url.isLocalFile() ? url.toLocalFile() : QString(), output, this);
    QPointer<TOImagePickerViewController> self(this);
    session->exportAsynchronously([self, session, output] {
        // Deferred deletion, because the session is still running this callback and its status is
        // read on the next line.
        session->deleteLater();
        const bool ok = session->status() == MovieExportSession::Status::Completed;
        // Whatever a failed export has written is removed, so no partial file stays in tmp.
        if (!ok)
            QFile::remove(output);
        // The block receives the file's URL and not its contents, so the finished file has to stay
        // on disk after this call.
        if (self && ok && self->m_videoBlock)
            self->m_videoBlock(1, QUrl::fromLocalFile(output));
    });
}

void TOImagePickerViewController::checkSupportVideo()
{
    // The camera that records is the camera device (or the file standing in for it).
    if (VideoCaptureDevice::defaultDevice()) {
        // With a device present the answer comes before checkSupportVideo returns; otherwise it
        // waits for a button of the alert.
        if (m_checkBlock)
            m_checkBlock(1);
        return;
    }
    QPointer<TOImagePickerViewController> self(this);
    auto* alert = new AlertController(AppLocalizedString(QStringLiteral("请允许访问摄像头")), QString());
    alert->addAction(AppLocalizedString(QStringLiteral("取消")), AlertAction::Style::Cancel, [self](AlertAction&) {
        if (self && self->m_checkBlock)
            self->m_checkBlock(0);
    });
    alert->addAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Default, [self](AlertAction&) {
        // The device is looked up again here, since it may have become available while the alert
        // was open.
        if (!self)
            return;
        // Still no device that records: say so.
        if (VideoCaptureDevice::defaultDevice()) {
            if (self->m_checkBlock)
                self->m_checkBlock(1);
            return;
        }
        auto* refusal = new AlertController(QStringLiteral("不支持摄像"), QString());
        refusal->addAction(QStringLiteral("确定"), AlertAction::Style::Cancel);
        if (ViewController* host = topController(self))
            host->presentViewController(refusal, true);
        // Flag 0 goes out right after the refusal is presented, without waiting for the user to
        // close it.
        if (self->m_checkBlock)
            self->m_checkBlock(0);
    });
    // With no screen to present on, nothing takes over the alert, so it is deleted here.
    if (ViewController* host = topController(this))
        host->presentViewController(alert, true);
    else
        delete alert;
}

void TOImagePickerViewController::willShowViewController(NavigationController&, ViewController* controller,
                                                         bool)
{
    if (!controller)
        return;
    // Pages without a right bar item are left as they are.
    if (BarButtonItem* right = controller->navigationItem()->rightBarButtonItem())
        right->setTintColor(Qt::white);
}
