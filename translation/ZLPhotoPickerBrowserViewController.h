#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/ViewController.h"
#include "translation/ZLPhotoPickerBrowserPhoto.h"

#include <QList>
#include <QPointer>


// The full-screen photo browser: one photo at a time on black, "n/total" at the top, a swipe
// goes to the neighbour, a tap closes it. Its text-recognition button can be hidden.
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

    // Presented over the given screen (animated).
    void showPickerVc(ViewController* presenter);

    void showPhotoAtIndex(int index);

protected:
    void viewDidLoad() override;

private:
    QList<ZLPhotoPickerBrowserPhoto> m_photos;
    int m_currentIndex = 0;
    bool m_hideOCRButton = false;
    QPointer<ImageView> m_imageView;
    QPointer<Label> m_indexLabel;
    QPointer<Button> m_ocrButton;
};
