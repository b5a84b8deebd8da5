/*
 * Common base of the two picker previews: it builds the pager and its bars, while subclasses
 * supply the pages, the starting page, the starting count and the decision whether a page may be
 * flipped. The flags in m_selectPhotoTagArray run parallel to the pages and are filled by the
 * subclass setters before the preview appears. viewDidLoad only creates the views; viewWillAppear
 * loads the pages and moves to the first one. A toggle first asks the subclass and then changes
 * flag, icon and count, and sending collects the flagged pages for the grid's block.
 */
#include "media/TOPhotoPreviewPager.h"

#include "app/AppLocalizedString.h"
#include "media/PhotoPager.h"
#include "media/TOPhotoListViewController.h"
#include "media/TOSendButton.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

TOPhotoPreviewPager::TOPhotoPreviewPager(QObject* parent)
    : ViewController(parent)
{
    setAutomaticallyAdjustsScrollViewInsets(false);
}

void TOPhotoPreviewPager::viewDidLoad()
{
    ViewController::viewDidLoad();
    auto* back = new BarButtonItem(Images::named(QStringLiteral("new_back")), BarButtonItem::Style::Plain,
                                   [this](BarButtonItem&) { goBack(); }, this);
    navigationItem()->setLeftBarButtonItem(back);
    m_checkItem = new BarButtonItem(Images::named(QStringLiteral("photo_select")), BarButtonItem::Style::Plain,
                                    [this](BarButtonItem&) { toggleCurrentPage(); }, this);
    navigationItem()->setRightBarButtonItem(m_checkItem);

    const QRectF screen = Screen::bounds();
    m_collectionView = PhotoPager::make(view(), QStringLiteral("previewPager"), this, this);

    const double bar = TOSendButton::barHeight();
    m_bottomButtonView = new QWidget(view());
    m_bottomButtonView->setObjectName(QStringLiteral("previewBottomBar"));
    Geometry::setBackgroundColor(m_bottomButtonView, Color::rgb(19, 19, 19, 0.75));
    Geometry::setFrame(m_bottomButtonView, QRectF(0, screen.height() - bar, screen.width(), bar));
    m_sendButton = new TOSendButton(m_bottomButtonView);
    m_sendButton->setObjectName(QStringLiteral("previewSendButton"));
    m_sendButton->setTitle(AppLocalizedString(QStringLiteral("发送")));
    Geometry::setFrame(m_sendButton, QRectF(screen.width() - 80, 0, 80, bar));
    m_sendButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { sendPhotos(); }, this);
    // The bar shares its parent with the pager's pages, and raising it puts it on top of its
    // siblings.
    m_bottomButtonView->raise();
    m_bottomButtonView->show();
}

void TOPhotoPreviewPager::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (!m_collectionView)
        return;
    // Runs on each appearance, so the count and the page go back to what the subclass reports as
    // its start.
    m_sendButton->setPhotosCount(firstCount());
    m_collectionView->reloadData();
    m_collectionView->layoutIfNeeded();
    // The pages have to be loaded and laid out before the scroll, and the icon and title come last
    // because they read the current page.
    scrollToPage(startIndex());
    showFlag(currentIndex());
    pageDidChange();
}

void TOPhotoPreviewPager::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // The status bar belongs to the screen and not to this view, so bars hidden here must be
    // brought back or the next controller would appear without them.
    if (!m_barsHidden)
        return;
    if (navigationController())
        navigationController()->setNavigationBarHidden(false, false);
    Screen::main().setStatusBarHidden(false);
    m_barsHidden = false;
}

int TOPhotoPreviewPager::currentIndex() const
{
    return PhotoPager::currentIndex(m_collectionView);
}

void TOPhotoPreviewPager::scrollToPage(int index)
{
    PhotoPager::scrollToPage(m_collectionView, index);
}

void TOPhotoPreviewPager::showFlag(int index)
{
    // With no flag for the index, as with an empty preview, the icon stays unchanged.
    if (!m_checkItem || index < 0 || index >= m_selectPhotoTagArray.size())
        return;
    m_checkItem->setImage(Images::named(m_selectPhotoTagArray.at(index) ? QStringLiteral("photo_select")
                                                                          : QStringLiteral("photo_unSelect")));
}

void TOPhotoPreviewPager::toggleCurrentPage()
{
    const int index = currentIndex();
    if (index < 0 || index >= m_selectPhotoTagArray.size())
        return;
    // The subclass has the grid flip its own state first. On a refusal, for example at the
    // selection limit, flag, icon and count here stay as they are, so both sides still agree.
    if (!checkPage(index))
        return;
    const bool on = !m_selectPhotoTagArray.at(index);
    m_selectPhotoTagArray[index] = on;
    showFlag(index);
    // The number on the button is adjusted and not recounted: unchecking one page at 3 gives 2.
    m_sendButton->setPhotosCount(m_sendButton->photosCount() + (on ? 1 : -1));
}

QList<PhotoAsset> TOPhotoPreviewPager::checkedPages() const
{
    QList<PhotoAsset> result;
    const QList<PhotoAsset> all = pages();
    // Stops at the shorter list, so a page without a flag counts as unchecked. Pages A, B, C with
    // flags true, false, true give A, C.
    for (int i = 0; i < all.size() && i < m_selectPhotoTagArray.size(); ++i)
        if (m_selectPhotoTagArray.at(i))
            result.append(all.at(i));
    return result;
}

void TOPhotoPreviewPager::sendPhotos()
{
    // Without a grid or a block nothing is delivered, but the picker still closes.
    if (m_photoListViewController && m_photoListViewController->selectPhotoBlock()) {
        m_photosArray = checkedPages();
        const auto block = m_photoListViewController->selectPhotoBlock();
        block(m_photosArray);
    }
    ViewController* stack = navigationController() ? static_cast<ViewController*>(navigationController()) : this;
    stack->dismissViewController(true);
}

void TOPhotoPreviewPager::goBack()
{
    if (navigationController())
        navigationController()->popViewController(true);
}

void TOPhotoPreviewPager::toggleBars()
{
    m_barsHidden = !m_barsHidden;
    if (navigationController())
        navigationController()->setNavigationBarHidden(m_barsHidden, true);
    Screen::main().setStatusBarHidden(m_barsHidden);
    const QRectF screen = Screen::bounds();
    const double bar = TOSendButton::barHeight();
    // The animation can outlive this controller's views, so it captures a guarded pointer and
    // plain values instead of this.
    QPointer<QWidget> barView = m_bottomButtonView;
    // On a screen 800 high with a bar of 50, the bar sits at 750 when shown and at 800, just below
    // the edge, when hidden.
    const double y = m_barsHidden ? screen.height() : screen.height() - bar;
    Animation::animate(150, [barView, y, screen, bar] {
        if (barView)
            Geometry::setFrame(barView, QRectF(0, y, screen.width(), bar));
    });
}

int TOPhotoPreviewPager::collectionViewNumberOfItemsInSection(CollectionView*, int)
{
    return int(pages().size());
}

CollectionViewCell* TOPhotoPreviewPager::collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                                               const IndexPath& indexPath)
{
    return PhotoPager::pageCell(collectionView, indexPath, pages());
}

void TOPhotoPreviewPager::collectionViewDidSelectItemAtIndexPath(CollectionView* collectionView, const IndexPath& indexPath)
{
    collectionView->deselectItemAtIndexPath(indexPath, false);
    toggleBars();
}

void TOPhotoPreviewPager::scrollViewDidEndDecelerating(ScrollView*)
{
    // Once a swipe has settled the current page may be another one, so the check icon and the
    // subclass's title are refreshed.
    showFlag(currentIndex());
    pageDidChange();
}
