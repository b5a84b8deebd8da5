/*
 * Turns a tap on an image view into a replaced picture. The tap opens a sheet, the choice presents
 * a picker, the picked image goes to a cropper pushed on that same picker, and the cropped result
 * is stored with setImage. Each step starts from a delegate callback on this object, and a pick
 * that ends, with or without a picture, goes through closePicker. The picker is reused between
 * rounds: it loses its parent while presented and gets it back after the dismissal.
 */
#include "media/TOSelectImageView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/overlays/AlertController.h"

#include <QEvent>

TOSelectImageView::TOSelectImageView(QWidget* parent)
    : ImageView(parent)
{
    setObjectName(QStringLiteral("selectImageView"));
    setCornerRadius(10);
    setClipsToBounds(true);
    // A view built without a parent gets its tap later, from the ParentChange branch in event().
    if (parent)
        attachTap();
}

void TOSelectImageView::attachTap()
{
    // One tap recognizer however often the view moves between superviews.
    if (m_tapAttached)
        return;
    m_tapAttached = true;
    new TapGesture(this, [this](GestureRecognizer&) { selectImage(); });
}

bool TOSelectImageView::event(QEvent* event)
{
    // Qt sends ParentChange after the change, so parentWidget() is already the new parent; it is
    // null when the view was only taken out.
    if (event->type() == QEvent::ParentChange && parentWidget())
        attachTap();
    return ImageView::event(event);
}

ImagePickerController* TOSelectImageView::imagePickerController()
{
    // The QPointer turns null if the picker is destroyed elsewhere, and the next call then makes a
    // new one.
    if (!m_imagePickerController) {
        // Made once, on first use, and kept: each pick sets its source.
        m_imagePickerController = new ImagePickerController(ImagePickerController::SourceType::PhotoLibrary, this);
        m_imagePickerController->setPickerDelegate(this);
        m_imagePickerController->setAllowsEditing(true);
    }
    return m_imagePickerController;
}

void TOSelectImageView::selectImage()
{
    ViewController* owner = ViewController::owning(this);
    if (!owner)
        return;
    auto* sheet = new ActionSheet(AppLocalizedString(QStringLiteral("温馨提示")), this, AppLocalizedString(QStringLiteral("取消")),
                                  QString(),
                                  {AppLocalizedString(QStringLiteral("拍照")), AppLocalizedString(QStringLiteral("从相册中选择"))});
    sheet->showInView(owner->view());
}

void TOSelectImageView::showUnavailable(const QString& message)
{
    ViewController* owner = ViewController::owning(this);
    if (!owner)
        return;
    auto* alert = new AlertController(AppLocalizedString(QStringLiteral("温馨提示")), AppLocalizedString(message));
    alert->addAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Cancel);
    owner->presentViewController(alert, true);
}

void TOSelectImageView::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex)
{
    if (buttonIndex == sheet.cancelButtonIndex() || buttonIndex < 0)
        return;
    // Counted from the first non-cancel button: if that has index 0, button 1 gives choice 1, the
    // library.
    const int choice = buttonIndex - sheet.firstOtherButtonIndex();
    ImagePickerController::SourceType source;
    if (choice == 0) {
        // Checked before the picker is touched, so a missing camera leads to the alert and leaves
        // the picker as it was.
        if (!ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera)) {
            showUnavailable(QStringLiteral("相机不可用"));
            return;
        }
        source = ImagePickerController::SourceType::Camera;
    } else if (choice == 1) {
        if (!ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::PhotoLibrary)) {
            showUnavailable(QStringLiteral("相册不可用"));
            return;
        }
        source = ImagePickerController::SourceType::PhotoLibrary;
    } else {
        return;
    }
    ViewController* owner = ViewController::owning(this);
    if (!owner)
        return;
    ImagePickerController* picker = imagePickerController();
    if (picker->presentingViewController())
        return;  // already showing
    picker->setSourceType(source);
    picker->setMediaTypes({QStringLiteral("public.image")});
    // Back at the start screen of the picker when it is shown again.
    if (picker->viewControllers().size() > 1)
        picker->popToRootViewController(false);
    // Without a parent the presented picker is not deleted along with this view if the view goes
    // away meanwhile.
    picker->setParent(nullptr);
    owner->presentViewController(picker, true);
}

void TOSelectImageView::imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original)
{
    if (!picker)
        return;
    // A null picture ends the pick; the view keeps its image and isDefault() its value.
    if (original.isNull()) {
        closePicker();
        return;
    }
    // Editing: a square crop the width of the screen.
    const double width = Screen::bounds().width();
    // The square is centred vertically: a 400 by 800 screen gives y = (800 - 400) / 2 = 200 and a
    // 400 by 400 crop.
    auto* cropper = new ImageCropViewController(original, QRectF(0, (Screen::bounds().height() - width) / 2, width, width), 3);
    cropper->setCropDelegate(this);
    // The cropper stays on the picker's stack after closePicker; the next choice pops it before
    // presenting.
    picker->pushViewController(cropper, true);
}

void TOSelectImageView::imagePickerDidCancel(ImagePickerController*)
{
    closePicker();
}

void TOSelectImageView::imageCropperDidFinished(ImageCropViewController*, const QImage& edited)
{
    if (!edited.isNull()) {
        setImage(edited);
        m_isDefault = false;
    }
    closePicker();
}

void TOSelectImageView::imageCropperDidCancel(ImageCropViewController*)
{
    closePicker();
}

void TOSelectImageView::closePicker()
{
    if (!m_imagePickerController || !m_imagePickerController->presentingViewController())
        return;
    // Kept for the next pick: the view holds the picker again once it is gone.
    QPointer<TOSelectImageView> self(this);
    QPointer<ImagePickerController> picker(m_imagePickerController);
    // The callback runs after the dismissal, when either object may be gone, so it holds both
    // through weak pointers.
    m_imagePickerController->dismissViewController(true, [self, picker] {
        if (self && picker)
            picker->setParent(self);
    });
}
