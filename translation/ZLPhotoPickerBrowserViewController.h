#pragma once

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/ViewController.h"
#include "translation/ZLPhotoPickerBrowserPhoto.h"

#include <QList>
#include <QPointer>


class ZLPhotoPickerBrowserViewController;

// Told of the browser's editing: the index (in the list as it was before) of a deleted photo.
class ZLPhotoPickerBrowserViewControllerDelegate {
public:
    virtual ~ZLPhotoPickerBrowserViewControllerDelegate() = default;
    virtual void photoBrowserRemovePhotoAtIndex(ZLPhotoPickerBrowserViewController* browser, int index) = 0;
};

// The full-screen photo browser: one photo at a time on black, "n/total" at the top, a swipe
// goes to the neighbour, a tap closes it. Its text-recognition button can be hidden. In editing
// mode a delete button at the top right removes the shown photo (after a confirmation), tells the
// delegate its index and shows the next one; deleting the last photo closes the browser.
class ZLPhotoPickerBrowserViewController final : public ViewController {
    Q_OBJECT
public:
    explicit ZLPhotoPickerBrowserViewController(QObject* parent = nullptr);

    void setPhotos(const QList<ZLPhotoPickerBrowserPhoto>& photos) { m_photos = photos; }
    [[nodiscard]] const QList<ZLPhotoPickerBrowserPhoto>& photos() const { return m_photos; }
    void setCurrentIndex(int index) { m_currentIndex = index; }
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    void setHideOCRButton(bool hide) { m_hideOCRButton = hide; }
    [[nodiscard]] bool hideOCRButton() const { return m_hideOCRButton; }

    void setEditing(bool editing) { m_editing = editing; }
    [[nodiscard]] bool isEditing() const { return m_editing; }
    void setDelegate(ZLPhotoPickerBrowserViewControllerDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] Button* deleteButton() const { return m_deleteButton; }
    // Removes the shown photo at once, as a confirmed deletion does.
    void deleteCurrentPhoto();

    // Presented over the given screen (animated).
    void showPickerVc(ViewController* presenter);

    void showPhotoAtIndex(int index);

protected:
    void viewDidLoad() override;

private:
    void confirmDeletion();
    enum class LoadState { Shown, Loading, Failed };
    // The loading ring while a photo downloads, a failure notice when it cannot be loaded.
    void showLoadState(LoadState state);

    QList<ZLPhotoPickerBrowserPhoto> m_photos;
    int m_currentIndex = 0;
    bool m_hideOCRButton = false;
    bool m_editing = false;
    ZLPhotoPickerBrowserViewControllerDelegate* m_delegate = nullptr;
    QPointer<Button> m_deleteButton;
    QPointer<ImageView> m_imageView;
    QPointer<Label> m_indexLabel;
    QPointer<Button> m_ocrButton;
    QPointer<ActivityIndicator> m_loadingRing;
    QPointer<Label> m_failedLabel;
};
