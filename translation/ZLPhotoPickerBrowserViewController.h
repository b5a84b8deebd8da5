#pragma once

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/ViewController.h"
#include "translation/ZLPhotoPickerBrowserPhoto.h"
#include "translation/ZLPhotoPickerBrowserPhotoScrollView.h"

#include <QList>
#include <QPointer>


class ZLPhotoPickerBrowserViewController;

// Told of the browser's editing: the index (in the list as it was before) of a deleted photo.
class ZLPhotoPickerBrowserViewControllerDelegate {
public:
    virtual ~ZLPhotoPickerBrowserViewControllerDelegate() = default;
    virtual void photoBrowserRemovePhotoAtIndex(ZLPhotoPickerBrowserViewController* browser, int index) = 0;
};

// The full-screen photo browser: one photo page at a time on black, "n/total" at the top
// unless hidden, a swipe goes to the neighbour, a tap closes it. Every page carries the
// text-recognition button unless isHiddenReconrizeBtn is set. In editing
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
    // Read for every page the browser builds.
    void setIsHiddenReconrizeBtn(bool hidden) { m_isHiddenReconrizeBtn = hidden; }
    [[nodiscard]] bool isHiddenReconrizeBtn() const { return m_isHiddenReconrizeBtn; }
    void setHideOCRButton(bool hide) { setIsHiddenReconrizeBtn(hide); }
    // The "n/total" label; shown unless hidden.
    void setPageLabelHidden(bool hidden);
    [[nodiscard]] bool isPageLabelHidden() const { return m_pageLabelHidden; }
    // The page of the shown photo (none before the view is loaded).
    [[nodiscard]] ZLPhotoPickerBrowserPhotoScrollView* currentPage() const { return m_page; }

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
    enum class LoadState { Shown, Loading, Failed };
    // The loading ring while a photo downloads, a failure notice when it cannot be loaded.
    void showLoadState(LoadState state);
    void confirmDeletion();

    QList<ZLPhotoPickerBrowserPhoto> m_photos;
    int m_currentIndex = 0;
    bool m_isHiddenReconrizeBtn = false;
    bool m_pageLabelHidden = false;
    bool m_editing = false;
    ZLPhotoPickerBrowserViewControllerDelegate* m_delegate = nullptr;
    QPointer<Button> m_deleteButton;
    QPointer<ZLPhotoPickerBrowserPhotoScrollView> m_page;
    QPointer<Label> m_indexLabel;
    QPointer<ActivityIndicator> m_loadingRing;
    QPointer<Label> m_failedLabel;
};
