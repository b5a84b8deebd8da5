#pragma once

#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/overlays/ActionSheet.h"

#include <QPointer>

// An image view whose picture the user replaces by tapping it: a sheet offers the camera or
// the photo library, the platform picker runs with editing (a square crop), and the cropped
// picture becomes the view's image. The owner reads image() and isDefault() (true until the
// user has picked one). The sheet and the picker belong to the screen that holds the view.
class TOSelectImageView final : public ImageView,
                                public ActionSheetDelegate,
                                public ImagePickerControllerDelegate,
                                public ImageCropViewControllerDelegate {
    Q_OBJECT
public:
    explicit TOSelectImageView(QWidget* parent = nullptr);

    [[nodiscard]] bool isDefault() const { return m_isDefault; }
    // Made on first use, editing allowed; kept for the view's life.
    ImagePickerController* imagePickerController();

    // Opens the source sheet.
    void selectImage();

    // The sheet's choice: 0 camera, 1 library, 2 cancel.
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override;
    void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) override;
    void imagePickerDidCancel(ImagePickerController* picker) override;
    void imageCropperDidFinished(ImageCropViewController* cropper, const QImage& edited) override;
    void imageCropperDidCancel(ImageCropViewController* cropper) override;

protected:
    bool event(QEvent* event) override;

private:
    void attachTap();
    void showUnavailable(const QString& message);
    void closePicker();

    bool m_isDefault = true;
    bool m_tapAttached = false;
    QPointer<ImagePickerController> m_imagePickerController;
};
