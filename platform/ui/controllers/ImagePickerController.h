#pragma once

#include "platform/ui/controllers/NavigationController.h"

#include <QImage>
#include <QPointer>
#include <QStringList>

#include <functional>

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
// The camera is available only when a camera source has been installed (see setCameraSource);
// a desktop without one takes the platform's "no camera" path.
class ImagePickerController : public NavigationController {
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera };

    explicit ImagePickerController(SourceType sourceType = SourceType::PhotoLibrary, QObject* parent = nullptr);

    [[nodiscard]] static bool isSourceTypeAvailable(SourceType sourceType);
    // A camera that takes one picture (null image: nothing taken); none by default.
    using CameraSource = std::function<QImage()>;
    static void setCameraSource(CameraSource source);

    [[nodiscard]] static QString libraryFolder();
    // The library's pictures, newest first.
    [[nodiscard]] static QStringList libraryPictures();

    [[nodiscard]] SourceType sourceType() const { return m_sourceType; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    [[nodiscard]] bool allowsEditing() const { return m_allowsEditing; }
    void setPickerDelegate(ImagePickerControllerDelegate* delegate) { m_pickerDelegate = delegate; }

    // What a tap on a picture of the grid does (tests call it too).
    void pickImageAtPath(const QString& path);
    void cancel();

private:
    SourceType m_sourceType;
    bool m_allowsEditing = false;
    ImagePickerControllerDelegate* m_pickerDelegate = nullptr;
};
