#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class ImageCropViewControllerDelegate;
class ImagePickerController;
class ImagePickerControllerDelegate;
class QImage;

class ViewController;

// The checks on the avatar road of the profile screens, before a picker is shown: index 0 is
// the camera, 1 the photo album. A missing source shows "温馨提示" / "相机不可用" / "确定"
// (localised) and nothing follows. A refused or restricted permission shows "提示" with
// "是否打开相机权限" or "是否打开相册权限" and "取消" / "确定" ("确定" opens the app's page of
// the system settings); the picker still follows, once the prompt is answered. Otherwise
// present runs on the main queue, after the current event (the source sheet has gone).
namespace ProfileAvatarSource {

// What the device stand-ins offer (the kit's picker answers): the camera (a webcam or the
// configured source file, which serves as front and rear camera alike) takes pictures; the
// photo library (the sandbox's Pictures folder) is always there and holds pictures only.
inline const QString kMediaTypeImage = QStringLiteral("public.image");
inline const QString kMediaTypeMovie = QStringLiteral("public.movie");
[[nodiscard]] QStringList availableMediaTypes(bool camera);
// False for an empty media type, else whether the source offers it.
[[nodiscard]] bool cameraSupportsMedia(const QString& mediaType, bool camera);
[[nodiscard]] bool isCameraAvailable();
[[nodiscard]] bool isFrontCameraAvailable();
[[nodiscard]] bool isRearCameraAvailable();
[[nodiscard]] bool doesCameraSupportTakingPhotos();
[[nodiscard]] bool isPhotoLibraryAvailable();
[[nodiscard]] bool canUserPickPhotosFromPhotoLibrary();
[[nodiscard]] bool canUserPickVideosFromPhotoLibrary();

[[nodiscard]] bool isCameraRefused();
[[nodiscard]] bool isAlbumRefused();
void choose(ViewController* screen, int index, std::function<void()> present);
// The source sheet over screen: "拍照" (index 0), "从相册中选择" (index 1) and "取消"
// (localised); a source chosen goes to chosen with its index.
void showSourceSheet(ViewController* screen, std::function<void(int index)> chosen);
// The screen's reusable picker: the photo library with the platform's editing step, delegate
// as its delegate, made on first use and kept in kept for the screen's life (a helper object
// of the screen owns it, so dismissing it does not delete it).
ImagePickerController* reusablePicker(ViewController* screen, ImagePickerControllerDelegate* delegate,
                                      QPointer<ImagePickerController>* kept);
// choose(), then the picker presented over screen with delegate; picker is set to it. The
// camera: a new camera picker for still pictures, on the front camera when there is one, or,
// when the camera takes no still pictures, the reusable picker (kept). The album: a new
// library picker for still pictures.
void presentPicker(ViewController* screen, int index, ImagePickerControllerDelegate* delegate,
                   QPointer<ImagePickerController>* picker, QPointer<ImagePickerController>* kept);
// The square crop screen over the picked image, pushed on the picker.
void pushCropper(ViewController* screen, ImagePickerController* picker, const QImage& original,
                 ImageCropViewControllerDelegate* delegate, bool animated);

}  // namespace ProfileAvatarSource
