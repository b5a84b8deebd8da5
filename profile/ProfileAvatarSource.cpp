/*
 * Lets a screen obtain a picture from the camera or the album, checking availability and
 * permission on the way. The sheet reports an index, presentPicker passes it to choose, and choose
 * either runs the presenting step or shows an alert. The picker then reports to the caller's
 * delegate, which can call pushCropper to continue. Nothing is stored here: the pickers are
 * recorded in QPointers that belong to the caller and must live as long as its screen.
 */
#include "profile/ProfileAvatarSource.h"

#include "app/AppLocalizedString.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/CapturePermission.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/overlays/AlertController.h"

#include <QPointer>

namespace ProfileAvatarSource {

QStringList availableMediaTypes(bool camera)
{
    return ImagePickerController::availableMediaTypes(camera ? ImagePickerController::SourceType::Camera
                                                             : ImagePickerController::SourceType::PhotoLibrary);
}

bool cameraSupportsMedia(const QString& mediaType, bool camera)
{
    // An empty type is turned down before the source is asked for its list.
    return !mediaType.isEmpty() && availableMediaTypes(camera).contains(mediaType);
}

bool isCameraAvailable()
{
    return ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera);
}

bool isFrontCameraAvailable()
{
    return ImagePickerController::isCameraDeviceAvailable(ImagePickerController::CameraDevice::Front);
}

bool isRearCameraAvailable()
{
    return ImagePickerController::isCameraDeviceAvailable(ImagePickerController::CameraDevice::Rear);
}

bool doesCameraSupportTakingPhotos()
{
    return cameraSupportsMedia(kMediaTypeImage, true);
}

bool isPhotoLibraryAvailable()
{
    return ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::PhotoLibrary);
}

bool canUserPickPhotosFromPhotoLibrary()
{
    return cameraSupportsMedia(kMediaTypeImage, false);
}

bool canUserPickVideosFromPhotoLibrary()
{
    return cameraSupportsMedia(kMediaTypeMovie, false);
}

bool isCameraRefused()
{
    // Two permission sources are read, and a denial or restriction from either one counts as
    // refused. A status that is still undecided does not, so the picker may then be presented.
    const auto asked = CapturePermission::videoAuthorizationStatus();
    const auto device = VideoCaptureDevice::authorizationStatus();
    return asked == CapturePermission::Status::Denied || asked == CapturePermission::Status::Restricted
           || device == VideoCaptureDevice::AuthorizationStatus::Denied
           || device == VideoCaptureDevice::AuthorizationStatus::Restricted;
}

bool isAlbumRefused()
{
    const auto status = PhotoLibrary::authorizationStatus();
    return status == PhotoLibrary::AuthorizationStatus::Denied || status == PhotoLibrary::AuthorizationStatus::Restricted;
}

void choose(ViewController* screen, int index, std::function<void()> present)
{
    // Index 0 is the camera and 1 the album. Anything else ends here, without an alert and without
    // calling present.
    if (!screen || (index != 0 && index != 1))
        return;
    const bool camera = index == 0;
    const auto source = camera ? ImagePickerController::SourceType::Camera : ImagePickerController::SourceType::PhotoLibrary;
    // Availability and permission are read now and captured, so the later steps act on the state
    // at the time of this call.
    const bool available = ImagePickerController::isSourceTypeAvailable(source);
    const bool refused = camera ? isCameraRefused() : isAlbumRefused();
    QPointer<ViewController> self(screen);
    // The camera's absence is told before its permission; the album's after.
    const bool stop = !available && (camera || !refused);
    // The rest runs from the main queue after this function has returned. The screen may be gone
    // by then, so it is held by a QPointer and checked first.
    Dispatch::asyncMain([self, available, refused, camera, stop, present = std::move(present)] {
        if (!self)
            return;
        // Stops for a missing camera whether or not it is refused, and for a missing album that is
        // not refused. What passes is a source that exists, or a missing album with refused
        // access, which gets the permission prompt first.
        if (stop || (!refused && !available)) {
            auto* none = new AlertController(AppLocalizedString(QStringLiteral("温馨提示")),
                                             AppLocalizedString(QStringLiteral("相机不可用")));
            none->setObjectName(QStringLiteral("avatarSourceMissing"));
            none->addAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Default);
            self->presentViewController(none, true);
            return;
        }
        // The source is known to exist here, since a missing one without a refusal has already
        // stopped above.
        if (!refused) {
            present();
            return;
        }
        auto* ask = new AlertController(QStringLiteral("提示"), camera ? QStringLiteral("是否打开相机权限")
                                                                      : QStringLiteral("是否打开相册权限"));
        ask->setObjectName(QStringLiteral("avatarPermissionPrompt"));
        // The picker follows the answer, once the prompt has gone; a missing album still stops.
        auto next = [self, available, present](bool openSettings) {
            if (openSettings)
                (void)CapturePermission::openSettings();
            // Waits for another turn of the main queue, so the prompt's action handler returns
            // before anything else is presented. The screen is checked again because it may have
            // closed meanwhile.
            Dispatch::asyncMain([self, available, present] {
                if (!self)
                    return;
                // Uses the availability captured at the start, and permission is not read again,
                // so an existing source is presented after either answer.
                if (available) {
                    present();
                    return;
                }
                auto* none = new AlertController(AppLocalizedString(QStringLiteral("温馨提示")),
                                                 AppLocalizedString(QStringLiteral("相机不可用")));
                none->setObjectName(QStringLiteral("avatarSourceMissing"));
                none->addAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Default);
                self->presentViewController(none, true);
            });
        };
        // Both answers lead to the same next step; they differ only in whether the system settings
        // are opened.
        ask->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel, [next](AlertAction&) { next(false); });
        ask->addAction(QStringLiteral("确定"), AlertAction::Style::Default, [next](AlertAction&) { next(true); });
        self->presentViewController(ask, true);
    });
}

void showSourceSheet(ViewController* screen, std::function<void(int index)> chosen)
{
    auto* sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->setObjectName(QStringLiteral("avatarSourceSheet"));
    sheet->addAction(AppLocalizedString(QStringLiteral("拍照")), AlertAction::Style::Default,
                     [chosen](AlertAction&) { chosen(0); });
    sheet->addAction(AppLocalizedString(QStringLiteral("从相册中选择")), AlertAction::Style::Default,
                     [chosen](AlertAction&) { chosen(1); });
    // Has no handler, so chosen is not called when the user cancels.
    sheet->addAction(AppLocalizedString(QStringLiteral("取消")), AlertAction::Style::Cancel);
    // The screen is used without a check, so it must not be null.
    screen->presentViewController(sheet, true);
}

ImagePickerController* reusablePicker(ViewController* screen, ImagePickerControllerDelegate* delegate,
                                      QPointer<ImagePickerController>* kept)
{
    // The QPointer is null on first use and again after the picker has been destroyed, and a new
    // one is made in both cases.
    if (!*kept) {
        // Not owned by the screen itself, which deletes what it presented once dismissed.
        auto* keeper = new QObject(screen);
        auto* made = new ImagePickerController(ImagePickerController::SourceType::PhotoLibrary, keeper);
        made->setObjectName(QStringLiteral("reusableImagePicker"));
        made->setAllowsEditing(true);
        // Set only when the picker is made, so later calls that find it kept go on using the first
        // delegate.
        made->setPickerDelegate(delegate);
        *kept = made;
    }
    // A crop screen left on it from an earlier pick goes.
    (*kept)->popToRootViewController(false);
    return *kept;
}

void presentPicker(ViewController* screen, int index, ImagePickerControllerDelegate* delegate,
                   QPointer<ImagePickerController>* picker, QPointer<ImagePickerController>* kept)
{
    const bool camera = index == 0;
    QPointer<ViewController> self(screen);
    // picker and kept are plain pointers into the caller's object, so the screen is checked again
    // before they are written. A screen that passes its own members, as the profile form does,
    // meets this condition.
    choose(screen, index, [self, camera, delegate, picker, kept] {
        if (!self)
            return;
        ImagePickerController* shown = nullptr;
        // A camera that is present but cannot take still pictures falls back to the kept album
        // picker, so index 0 may end up showing the album.
        if (camera && !doesCameraSupportTakingPhotos()) {
            shown = reusablePicker(self, delegate, kept);
        } else {
            shown = new ImagePickerController(camera ? ImagePickerController::SourceType::Camera
                                                     : ImagePickerController::SourceType::PhotoLibrary);
            // The front camera is preferred when there is one; otherwise the picker's own default
            // device stays.
            if (camera && isFrontCameraAvailable())
                shown->setCameraDevice(ImagePickerController::CameraDevice::Front);
            // Limits the new picker to still images, since the steps that follow work on a QImage.
            shown->setMediaTypes({kMediaTypeImage});
            shown->setPickerDelegate(delegate);
        }
        *picker = shown;
        // The caller's pointer is filled before this call, so delegate methods that dismiss
        // through it already find the right picker.
        self->presentViewController(shown, true);
    });
}

void pushCropper(ViewController* screen, ImagePickerController* picker, const QImage& original,
                 ImageCropViewControllerDelegate* delegate, bool animated)
{
    if (!picker)
        return;
    const double width = Geometry::bounds(screen->view()).width();
    // The crop area is a square as wide as the screen, 100 points from the top: a width of 375
    // gives y 100 to 475.
    auto* cropper = new ImageCropViewController(original, QRectF(0, 100, width, width), 3);
    cropper->setCropDelegate(delegate);
    // The picker serves as the navigation stack, so dismissing it also closes the crop screen.
    picker->pushViewController(cropper, animated);
}

}  // namespace ProfileAvatarSource
