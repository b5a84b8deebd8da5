#pragma once

#include "platform/ui/controllers/NavigationController.h"

#include <QImage>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class ImagePickerController;

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // original: the picture as picked, unedited.
    virtual void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) {}
    virtual void imagePickerDidCancel(ImagePickerController* picker) {}
};

// The phone's image picker. The photo library is the sandbox's "Pictures" folder (or the folder
// named by the setting "photos/folder"): a grid of its pictures, newest first; a tap picks one.
// The camera source shows the camera's picture with a shutter and "取消"; the camera is the
// device's camera stand-in (the machine's camera, or the picture or video file named by
// "[camera] source"), or a source a test installed with setCameraSource. With neither the
// camera source is unavailable, and a camera page opened anyway says so and takes nothing.
class ImagePickerController : public NavigationController {
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera };
    // The device's one camera stand-in serves as front and rear camera alike.
    enum class CameraDevice { Rear, Front };

    explicit ImagePickerController(SourceType sourceType = SourceType::PhotoLibrary, QObject* parent = nullptr);

    [[nodiscard]] static bool isSourceTypeAvailable(SourceType sourceType);
    [[nodiscard]] static bool isCameraDeviceAvailable(CameraDevice device);
    // What a source offers: "public.image" while it is available (the library holds pictures
    // only); none when it is not. setCameraMediaTypes describes a camera that offers other
    // kinds (tests); an empty optional restores the default.
    [[nodiscard]] static QStringList availableMediaTypes(SourceType sourceType);
    static void setCameraMediaTypes(std::optional<QStringList> types);
    // A camera that takes one picture (null image: nothing taken), used instead of the camera
    // stand-in; none by default.
    using CameraSource = std::function<QImage()>;
    static void setCameraSource(CameraSource source);

    [[nodiscard]] static QString libraryFolder();
    // The library's pictures, newest first.
    [[nodiscard]] static QStringList libraryPictures();

    [[nodiscard]] SourceType sourceType() const { return m_sourceType; }
    // Switches the picker to another source: its page becomes that source's start page (the
    // library grid or the camera page). A picker is made once and reused this way.
    void setSourceType(SourceType sourceType);
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    [[nodiscard]] bool allowsEditing() const { return m_allowsEditing; }
    void setCameraDevice(CameraDevice device) { m_cameraDevice = device; }
    [[nodiscard]] CameraDevice cameraDevice() const { return m_cameraDevice; }
    // The kinds the picker offers (empty: the source's own).
    void setMediaTypes(const QStringList& types) { m_mediaTypes = types; }
    [[nodiscard]] QStringList mediaTypes() const { return m_mediaTypes; }
    void setPickerDelegate(ImagePickerControllerDelegate* delegate) { m_pickerDelegate = delegate; }

    // What a tap on a picture of the grid does (tests call it too).
    void pickImageAtPath(const QString& path);
    // What the camera page's shutter does: hands the picture shown to the delegate; false (and
    // nothing handed over) when the camera has no picture.
    bool takePicture();
    // Why the camera source cannot take pictures (empty when it can, or before it is shown).
    [[nodiscard]] QString cameraError() const { return m_cameraError; }
    void cancel();

    // Used by the camera page.
    void setCameraError(const QString& error) { m_cameraError = error; }
    [[nodiscard]] QImage cameraPicture() const;
    void setCameraPicture(const QImage& picture) { m_cameraPicture = picture; }

private:
    void showStartPage();

    SourceType m_sourceType;
    bool m_allowsEditing = false;
    CameraDevice m_cameraDevice = CameraDevice::Rear;
    QStringList m_mediaTypes;
    ImagePickerControllerDelegate* m_pickerDelegate = nullptr;
    QString m_cameraError;
    QImage m_cameraPicture;
};
