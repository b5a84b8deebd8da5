#pragma once

#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class MovieExportSession;
#include "media/TOCameraCaptureViewController.h"

// The app's camera and photo picker: hands a picked photo (upright; with editing on, the square
// the user chose on the crop screen that follows the pick or the shot), or a movie exported to
// its own MPEG-4 file in tmp, to its owner's blocks; it never closes itself. Blocks run on the
// main thread.
class TOImagePickerViewController final : public ImagePickerController,
                                          public ImagePickerControllerDelegate,
                                          public ImageCropViewControllerDelegate,
                                          public NavigationControllerDelegate {
    Q_OBJECT
public:
    using PhotoBlock = std::function<void(int flag, const QImage& image)>;
    using VideoBlock = std::function<void(int flag, const QUrl& fileURL)>;
    using CheckBlock = std::function<void(int flag)>;

    // Info keys of a pick.
    static inline const QString kMediaType = QStringLiteral("UIImagePickerControllerMediaType");
    static inline const QString kOriginalImage = QStringLiteral("UIImagePickerControllerOriginalImage");
    static inline const QString kEditedImage = QStringLiteral("UIImagePickerControllerEditedImage");
    static inline const QString kMediaURL = QStringLiteral("UIImagePickerControllerMediaURL");
    static inline const QString kTypeImage = QStringLiteral("public.image");
    static inline const QString kTypeMovie = QStringLiteral("public.movie");

    explicit TOImagePickerViewController(SourceType sourceType = SourceType::PhotoLibrary, QObject* parent = nullptr);

    void tOImagePickerBlock(PhotoBlock block) { m_photoBlock = std::move(block); }
    void tOImagePickerVideoBlock(VideoBlock block) { m_videoBlock = std::move(block); }
    void tOImagePickerCheckSupportVideoBlock(CheckBlock block) { m_checkBlock = std::move(block); }
    [[nodiscard]] QImage image() const { return m_image; }

    // What the camera takes: kTypeImage (pictures, the default) or kTypeMovie (movies).
    void setMediaTypes(const QStringList& types);
    [[nodiscard]] QStringList mediaTypes() const { return m_mediaTypes; }
    // 0 high (the camera's own picture), 1 medium (within 480 × 360 at 768 kbit/s), 2 low
    // (within 192 × 144 at 128 kbit/s): what the camera records.
    void setVideoQuality(int quality);
    [[nodiscard]] int videoQuality() const { return m_videoQuality; }
    void setVideoMaximumDuration(double seconds);
    [[nodiscard]] double videoMaximumDuration() const { return m_videoMaximumDuration; }
    // The camera page (camera source only).
    [[nodiscard]] TOCameraCaptureViewController* cameraPage() const { return m_cameraPage; }

    // Answers through the check block whether the camera can record video.
    void checkSupportVideo();
    // Exports the movie to a new MPEG-4 file and hands it to the video block; a failed export
    // calls nothing.
    void convertMovSourceURL(const QUrl& url);
    void imagePickerControllerDidFinishPickingMediaWithInfo(const QVariantMap& info);
    void imagePickerControllerDidCancel();

    // The folder exports go to: the home's tmp.
    [[nodiscard]] static QString exportFolder();

    // ImagePickerControllerDelegate
    void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) override;
    void imagePickerDidCancel(ImagePickerController* picker) override;
    // ImageCropViewControllerDelegate
    void imageCropperDidFinished(ImageCropViewController* cropper, const QImage& edited) override;
    void imageCropperDidCancel(ImageCropViewController* cropper) override;
    // Each page about to show gets its right bar item tinted white (the bar draws it readable
    // on a light bar).
    void willShowViewController(NavigationController& navigation, ViewController* controller, bool animated) override;

private:
    PhotoBlock m_photoBlock;
    VideoBlock m_videoBlock;
    CheckBlock m_checkBlock;
    QImage m_image;
    QImage m_original;  // the picture on the crop screen
    QStringList m_mediaTypes{kTypeImage};
    int m_videoQuality = 0;
    double m_videoMaximumDuration = 600;
    QPointer<TOCameraCaptureViewController> m_cameraPage;
};
