/*
 * Collects a text and a limited number of photos and publishes them as a post. m_dataSource holds
 * the photos in order; the grid, the browser and the upload all read it, and the grid is reloaded
 * after it changes. sendMsg checks the input, uploads the photos first if there are any, and
 * passes their addresses to publishWithText, where a post of text alone goes directly. The publish
 * button is disabled while sending and enabled again on failure, which keeps a second tap from
 * posting twice.
 */
#include "moments/BRPublishViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "app/XDTextView.h"
#include "moments/BRFieldManager.h"
#include "moments/BRPublishCollectionViewCell.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/LongPressGesture.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/CollectionViewFlowLayout.h"
#include "platform/ui/text/Fonts.h"
#include "translation/ZLPhotoPickerBrowserViewController.h"

BRPublishViewController::BRPublishViewController(QObject* parent)
    : BaseViewController(parent)
{
}

// Creates the text box on the first call and returns the same one afterwards. It has no parent
// until viewDidLoad puts it into the root view.
XDTextView* BRPublishViewController::textView()
{
    if (!m_textView) {
        m_textView = new XDTextView(QRectF(10, 10, Screen::bounds().width() - 20, 120));
        m_textView->setObjectName(QStringLiteral("publishText"));
        m_textView->setBackgroundColor(Qt::white);
        m_textView->setXD_placehodel(AppLocalizedString(QStringLiteral("请输入您要的文字")));
        m_textView->setXD_placehodelColor(Color::rgb(170, 170, 170));
        m_textView->setXD_font(Fonts::systemFont(16));
        m_textView->setXD_textColor(Color::rgb(85, 85, 85));
    }
    return m_textView;
}

void BRPublishViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("发表动态")));
    QWidget* root = view();
    Geometry::setBackgroundColor(root, Qt::white);
    m_dataSource.clear();

    m_publishButton = new Button(ButtonType::Custom);
    m_publishButton->setObjectName(QStringLiteral("publishButton"));
    m_publishButton->setTitle(AppLocalizedString(QStringLiteral("发布")));
    m_publishButton->setTitleColor(QColor(0, 175, 240));
    m_publishButton->titleLabel()->setFont(Fonts::systemFont(15));
    Geometry::setFrame(m_publishButton, QRectF(0, 0, 35, 35));
    m_publishButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control* c) { sendMsg(static_cast<Button*>(c)); },
                               this);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(m_publishButton, this));

    XDTextView* text = textView();
    text->setParent(root);
    text->show();

    const double w = Screen::bounds().width();
    // Four squares of 60 and five equal gaps fill the width: on a screen 375 wide the gap is 27,
    // and 4 * 60 + 5 * 27 = 375.
    const double gap = (w - 240) / 5;
    auto* layout = new CollectionViewFlowLayout;
    layout->setItemSize(QSizeF(60, 60));
    layout->setSectionInset(QMarginsF(gap, 10, gap, 10));
    layout->setMinimumLineSpacing(gap);
    layout->setMinimumInteritemSpacing(gap);
    // The grid starts at 120 while the text box reaches down to 130, so they overlap by 10. The
    // top inset of 10 puts the first row just below the box.
    m_collectionView = new CollectionView(QRectF(0, 120, w, Screen::bounds().height() - 120), layout, root);
    m_collectionView->setObjectName(QStringLiteral("publishGrid"));
    Geometry::setBackgroundColor(m_collectionView, Qt::white);
    m_collectionView->registerClass<BRPublishCollectionViewCell>(QStringLiteral("cell"));
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    m_collectionView->show();
    // The text box stays above the grid.
    text->raise();
    m_collectionView->reloadData();
}

// Text made up of white space alone counts as empty.
bool BRPublishViewController::isEmpty(const QString& text)
{
    return text.trimmed().isEmpty();
}

// --- the grid ----------------------------------------------------------------------------------

int BRPublishViewController::collectionViewNumberOfItemsInSection(CollectionView*, int)
{
    // The add square is an extra item after the photos. No photos give one item, and kMaxPhotos -
    // 1 photos give kMaxPhotos; once the limit is reached the add square is gone and each item is
    // a photo.
    const int n = int(m_dataSource.size());
    return n <= kMaxPhotos - 1 ? n + 1 : kMaxPhotos;
}

CollectionViewCell* BRPublishViewController::collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                                                  const IndexPath& indexPath)
{
    auto* cell = static_cast<BRPublishCollectionViewCell*>(collectionView->dequeueReusableCell(QStringLiteral("cell"), indexPath));
    const int i = indexPath.item();
    // An index equal to the number of photos is the add square, which has no entry in
    // m_dataSource.
    cell->setImage(i < m_dataSource.size() ? m_dataSource.at(i) : Images::named(QStringLiteral("add_pic")));
    cell->setObjectName(i < m_dataSource.size() ? QStringLiteral("publishItem%1").arg(i) : QStringLiteral("publishAdd"));
    // One recogniser per cell, reporting the item it shows now.
    if (!cell->property("br_longPress").toBool()) {
        // Marks the cell as having its recogniser. Cells are reused, and without the mark each
        // reuse would add one more, so a single press would remove several photos.
        cell->setProperty("br_longPress", true);
        QPointer<BRPublishCollectionViewCell> weakCell(cell);
        new LongPressGesture(cell, [this, weakCell](GestureRecognizer& g) {
            // One press removes one photo: only its beginning counts.
            if (g.state() != GestureRecognizer::State::Began || !weakCell)
                return;
            onClick(weakCell->property("br_item").toInt());
        });
    }
    // Has to be renewed on each use of the cell, or a long press would remove the photo that the
    // cell showed earlier.
    cell->setProperty("br_item", i);
    return cell;
}

void BRPublishViewController::collectionViewDidSelectItemAtIndexPath(CollectionView*, const IndexPath& indexPath)
{
    const int i = indexPath.item();
    // Past the last photo lies the add square, so the tap starts picking instead of browsing.
    if (i >= m_dataSource.size()) {
        addPhotos();
        return;
    }
    auto* browser = new ZLPhotoPickerBrowserViewController;
    browser->setPhotos(photes());
    browser->setCurrentIndex(i);
    browser->setHideOCRButton(true);
    // In editing mode with this screen as delegate, a photo removed in the browser is reported
    // through photoBrowserRemovePhotoAtIndex and leaves the grid too.
    browser->setEditing(true);
    browser->setDelegate(this);
    browser->showPickerVc(this);
}

void BRPublishViewController::reloadGrid()
{
    if (m_collectionView)
        m_collectionView->reloadData();
}

// Removes the photo under a long press. The add square reports an index equal to the number of
// photos, which fails the range test, so nothing is removed.
void BRPublishViewController::onClick(int index)
{
    if (index >= 0 && index < m_dataSource.size())
        m_dataSource.removeAt(index);
    reloadGrid();
}

void BRPublishViewController::photoBrowserRemovePhotoAtIndex(int index)
{
    if (index < 0 || index >= m_dataSource.size())
        return;
    m_dataSource.removeAt(index);
    reloadGrid();
}

// Drops the browser argument and uses the index version, so both forms share one range check.
void BRPublishViewController::photoBrowserRemovePhotoAtIndex(ZLPhotoPickerBrowserViewController*, int index)
{
    photoBrowserRemovePhotoAtIndex(index);
}

// Keeps the order of m_dataSource, so an index in the browser means the same photo in the grid.
QList<ZLPhotoPickerBrowserPhoto> BRPublishViewController::photes() const
{
    QList<ZLPhotoPickerBrowserPhoto> list;
    for (const QImage& image : m_dataSource)
        list.append(ZLPhotoPickerBrowserPhoto::photoAnyImageObjWith(image));
    return list;
}

// --- picking -----------------------------------------------------------------------------------

void BRPublishViewController::addPhotos()
{
    auto* picker = new SGImagePickerController;
    // This limit takes no account of photos already in the grid, so the total is checked again in
    // pickerDidSelectPhotos.
    picker->setMaxCount(kMaxPhotos);
    // The camera cell: a photo taken is saved into the camera roll by the picker and comes
    // back checked, with the other chosen photos.
    picker->setShowsCamera(true);
    // The picker's block may outlive this screen, so it holds a guarded pointer.
    QPointer<BRPublishViewController> self(this);
    picker->setDidFinishSelectImages([self](const QList<QImage>& images) {
        if (self)
            self->pickerDidSelectPhotos(images);
    });
    m_multiPicker = picker;
    presentViewController(picker, true);
}

// A single picked image goes through the same method as a multiple choice, so the limit and the
// null check hold for both.
void BRPublishViewController::imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original)
{
    picker->dismissViewController(true);
    pickerDidSelectPhotos({original});
}

void BRPublishViewController::imagePickerDidCancel(ImagePickerController* picker)
{
    picker->dismissViewController(true);
}

void BRPublishViewController::pickerDidSelectPhotos(const QList<QImage>& photos)
{
    // The old size is kept so that a choice that goes over the limit can be undone as a whole.
    // With a limit of nine, as the message says, seven photos plus three make ten, and all three
    // new ones are dropped. Null images are skipped and do not count.
    const qsizetype before = m_dataSource.size();
    for (const QImage& photo : photos)
        if (!photo.isNull())
            m_dataSource.append(photo);
    if (m_dataSource.size() > kMaxPhotos) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("图片不能超过九张")));
        m_dataSource.resize(before);
    }
    reloadGrid();
}

// --- publishing --------------------------------------------------------------------------------

void BRPublishViewController::sendMsg(Button*)
{
    // A disabled button means a post is already on its way, so a further call is ignored.
    if (m_publishButton && !m_publishButton->isEnabled())
        return;
    QString text = m_textView ? m_textView->XD_text() : QString();
    // Blank text is sent as empty text; text with content keeps its spaces and line breaks as
    // typed.
    if (isEmpty(text))
        text = QString();
    // QString counts UTF-16 units, so a character outside the basic plane, such as many emoji,
    // counts as two. A text of exactly kMaxCharacters passes.
    if (text.size() > kMaxCharacters) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("发送内容不能超过500字哦")));
        return;
    }
    // With photos the text may be empty, so this branch comes before the test for empty text.
    if (!m_dataSource.isEmpty()) {
        TOShowLoding::sharedInstance().showLoadingWithTitle(AppLocalizedString(QStringLiteral("发送中...")));
        if (m_publishButton)
            m_publishButton->setEnabled(false);
        QPointer<BRPublishViewController> self(this);
        // Taken now, because the grid can change during the upload and the reply has to be
        // measured against the photos that were sent.
        const int count = int(m_dataSource.size());
        TOBusinessManager::upLoadImageWithArray(m_dataSource, [self, text, count](int result, const QVariant& data) {
            QStringList urls;
            for (const QVariant& url : data.toList())
                urls.append(url.toString());
            // The post names exactly the photos uploaded, one address per photo, in order.
            if (result != 1 || urls.size() != count) {
                TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("发送失败")));
                TOShowLoding::sharedInstance().hiddenLoading();
                if (self && self->m_publishButton)
                    self->m_publishButton->setEnabled(true);
                return;
            }
            // Published even when the screen was left during the upload.
            publishWithText(self, text, urls);
        });
        // The upload's callback does the publishing, so the path for text alone must not run as
        // well.
        return;
    }
    // Reached without photos, so here the text is all there is to post.
    if (text.isEmpty()) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("发送内容不能为空")));
        return;
    }
    if (m_publishButton)
        m_publishButton->setEnabled(false);
    publishWithText(this, text, {});
}

// Works from a guarded pointer instead of this, because the screen may be gone before the call or
// before its reply. With a null screen the post is still made and announced; just the steps that
// touch the screen are skipped.
void BRPublishViewController::publishWithText(const QPointer<BRPublishViewController>& screen, const QString& text,
                                              const QStringList& images)
{
    BRFieldManager::sharedManager().publishWithContent(text, images, [screen](int result, const QVariant&) {
        TOShowLoding::sharedInstance().hiddenLoading();
        if (result == 1) {
            // The screen is popped before the notification goes out, and the notification is
            // posted whether or not the screen still exists.
            if (screen)
                screen->popViewController();
            NotificationCenter::defaultCenter().post(QStringLiteral("PublishFinishedNotification"));
            return;
        }
        // A refused or failed post shows nothing; text and photos stay for another try.
        if (screen && screen->m_publishButton)
            screen->m_publishButton->setEnabled(true);
    });
}
