#pragma once

#include "media/TOSendButton.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/Retained.h"

#include "media/TOPhotoListViewController.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/CollectionView.h"

#include <QList>
#include <QPointer>

class BarButtonItem;
class TOSendButton;

// What the two picker previews share: a full-screen pager of photos with a check item, a dark
// bottom bar with the send button, and a tap that hides and shows the bars.
class TOPhotoPreviewPager : public ViewController, public CollectionViewDataSource, public CollectionViewDelegate {
    Q_OBJECT
public:
    explicit TOPhotoPreviewPager(QObject* parent = nullptr);

    // Held strongly: the grid lives as long as its preview does.
    void setPhotoListViewController(TOPhotoListViewController* grid)
    {
        m_photoListViewController = Retained<TOPhotoListViewController>(grid);
    }
    [[nodiscard]] TOPhotoListViewController* photoListViewController() const { return m_photoListViewController.get(); }
    [[nodiscard]] const QList<bool>& selectPhotoTagArray() const { return m_selectPhotoTagArray; }
    [[nodiscard]] const QList<PhotoAsset>& photosArray() const { return m_photosArray; }
    [[nodiscard]] CollectionView* collectionView() const { return m_collectionView; }
    [[nodiscard]] QWidget* bottomButtonView() const { return m_bottomButtonView; }
    [[nodiscard]] TOSendButton* sendButton() const { return m_sendButton; }
    [[nodiscard]] BarButtonItem* checkItem() const { return m_checkItem; }

    // The page shown: the horizontal offset over the screen width, truncated.
    [[nodiscard]] int currentIndex() const;
    void scrollToPage(int index);
    // The right item: flips the current page's selection (when the grid agrees).
    void toggleCurrentPage();
    // Hands the checked pages, in page order, to the grid's block and closes the picker.
    void sendPhotos();
    virtual void goBack();
    // A tap on a page: bars hide or show.
    void toggleBars();
    [[nodiscard]] bool barsHidden() const { return m_barsHidden; }

    int collectionViewNumberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    [[nodiscard]] virtual QList<PhotoAsset> pages() const = 0;
    [[nodiscard]] virtual int startIndex() const { return 0; }
    [[nodiscard]] virtual qint64 firstCount() const = 0;
    // Asks the grid to flip the page's photo; false when it refuses.
    virtual bool checkPage(int index) = 0;
    virtual void pageDidChange() {}
    [[nodiscard]] QList<PhotoAsset> checkedPages() const;
    void showFlag(int index);

    Retained<TOPhotoListViewController> m_photoListViewController;
    QList<bool> m_selectPhotoTagArray;
    QList<PhotoAsset> m_photosArray;

private:
    QPointer<CollectionView> m_collectionView;
    QPointer<QWidget> m_bottomButtonView;
    QPointer<TOSendButton> m_sendButton;
    QPointer<BarButtonItem> m_checkItem;
    bool m_barsHidden = false;
};
