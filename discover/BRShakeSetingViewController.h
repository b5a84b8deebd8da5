#pragma once

#include "app/BaseTableViewController.h"

#include <QPointer>

#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controls/Switch.h"

// The shake settings: restore the default background picture, choose a custom one (a square
// cut from a picture of the camera or the photo library), and the sound switch. Writes
// "Shake_Image_Path" (the picture's file name in the user's settings-image folder; older
// pictures stay on disk) and "shake_voice" (present = sounds off).
class BRShakeSetingViewController : public BaseTableViewController, public ImagePickerControllerDelegate,
                                    public ImageCropViewControllerDelegate {
    Q_OBJECT
public:
    explicit BRShakeSetingViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    double tableViewHeightForFooterInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForFooterInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewWillDisplayCellForRowAtIndexPath(TableView* tableView, TableViewCell* cell,
                                                   const IndexPath& indexPath) override;

    void onSwithClick(Switch* sender);
    [[nodiscard]] Switch* soundSwitch() const { return m_soundSwitch; }
    // The action sheet's answers: 0 "拍照", 1 "从相册中选择". Each checks the source and its
    // permission, then presents the picker: the camera (front) when it takes pictures, else the
    // editing picker; the library for 1. The picked picture goes to the square crop screen.
    void chooseSource(int index);
    [[nodiscard]] ImagePickerController* picker() const { return m_picker; }
    // The photo-library picker with editing allowed, made on first use and kept for the screen's
    // life; shown when the camera is there but takes no pictures.
    ImagePickerController* imagePickerController();
    // A cropped picture becomes the background: stored as "%lf.jpg" and named in the defaults;
    // false when it could not be written.
    bool cropFinished(const QImage& picture);

    void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) override;
    void imagePickerDidCancel(ImagePickerController* picker) override;
    void imageCropperDidFinished(ImageCropViewController* cropper, const QImage& edited) override;
    void imageCropperDidCancel(ImageCropViewController* cropper) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // 6 below the content view's top, 6 above its bottom, 12 from its right edge.
    void placeSoundSwitch();

    QPointer<Switch> m_soundSwitch;
    QPointer<ImagePickerController> m_picker;
    QPointer<ImagePickerController> m_imagePickerController;
};
