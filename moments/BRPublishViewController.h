#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "app/XDTextView.h"

#include "app/BaseViewController.h"
#include "media/SGImagePickerController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/lists/CollectionViewDataSource.h"
#include "platform/ui/lists/CollectionViewDelegate.h"
#include "translation/ZLPhotoPickerBrowserPhoto.h"
#include "translation/ZLPhotoPickerBrowserViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>


// Writing a moments post: a text of at most 500 characters and up to nine photos. The photos
// go up in one request first; the post names only the addresses that upload returned, in
// photo order. On success the screen goes back and posts "PublishFinishedNotification".
class BRPublishViewController : public BaseViewController,
                                public CollectionViewDataSource,
                                public CollectionViewDelegate,
                                public ImagePickerControllerDelegate,
                                public ZLPhotoPickerBrowserViewControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kMaxPhotos = 9;
    static constexpr int kMaxCharacters = 500;

    explicit BRPublishViewController(QObject* parent = nullptr);

    [[nodiscard]] XDTextView* textView();
    [[nodiscard]] CollectionView* collectionView() const { return m_collectionView; }
    [[nodiscard]] Button* publishButton() const { return m_publishButton; }
    [[nodiscard]] const QList<QImage>& dataSource() const { return m_dataSource; }

    [[nodiscard]] static bool isEmpty(const QString& text);
    void sendMsg(Button* sender = nullptr);
    [[nodiscard]] QList<ZLPhotoPickerBrowserPhoto> photes() const;

    // The picker's answer: the chosen photos in the picker's order; a pick that would make
    // more than nine is refused whole.
    void pickerDidSelectPhotos(const QList<QImage>& photos);
    // The browser's deletion of photo index (ignored when out of range).
    void photoBrowserRemovePhotoAtIndex(int index);
    void photoBrowserRemovePhotoAtIndex(ZLPhotoPickerBrowserViewController* browser, int index) override;
    // A long press on item index: removes that photo (the add cell only reloads).
    void onClick(int index);
    // Opens the multi-photo picker (the add cell's tap): at most nine a pick.
    void addPhotos();
    [[nodiscard]] SGImagePickerController* picker() const { return m_multiPicker; }

    void imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original) override;
    void imagePickerDidCancel(ImagePickerController* picker) override;

protected:
    void viewDidLoad() override;
    int collectionViewNumberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                             const IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;

private:
    // Sends the post; the answer is handled even when the screen has gone meanwhile (the feed
    // still learns of a published post).
    static void publishWithText(const QPointer<BRPublishViewController>& screen, const QString& text,
                                const QStringList& images);
    void reloadGrid();

    QPointer<XDTextView> m_textView;
    QPointer<CollectionView> m_collectionView;
    QPointer<Button> m_publishButton;
    QPointer<ImagePickerController> m_picker;
    QPointer<SGImagePickerController> m_multiPicker;
    QList<QImage> m_dataSource;
};
