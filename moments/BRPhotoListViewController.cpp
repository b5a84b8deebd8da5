#include "moments/BRPhotoListViewController.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "profile/ProfileAvatarSource.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/media/CapturePermission.h"
#include "contacts/TODetailViewController.h"
#include "app/ImageCategories.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "moments/BRFieldImages.h"
#include "moments/BRFieldManager.h"
#include "moments/BRFieldModel.h"
#include "moments/BRPhotoDetailViewController.h"
#include "moments/BRPhotoViewController.h"
#include "moments/FeedScreens.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/FriendFieldData.h"

BRPhotoListViewController::BRPhotoListViewController(QObject* parent)
    : ViewController(parent)
{
}

BRPhotoListViewController::~BRPhotoListViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

bool BRPhotoListViewController::isOwnAlbum() const
{
    return !m_friendId.isEmpty() && m_friendId == StringExtension::acquireUserId();
}

void BRPhotoListViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    getPersonPhotoList();
    getFriendFieldBackgroundImage(m_friendId);
    QWidget* header = buildHeader();
    getUserInfoWithId(m_friendId);
    handleMessageButton();

    const QRectF bounds = Geometry::bounds(view());
    m_tableView = new TableView(QRectF(0, 0, bounds.width(), bounds.height() - 64), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("albumTable"));
    m_tableView->setTableHeaderView(header);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setRowHeight(80);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();

    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("BRFieldHasNewMessageNotification"),
                       [this](const Notification&) { handleMessageButton(); });
    center.addObserver(this, QStringLiteral("BRDetailDeleteFinishNotification"),
                       [this](const Notification&) { getPersonPhotoList(); });
}

QWidget* BRPhotoListViewController::buildHeader()
{
    const double w = Geometry::bounds(view()).width();
    const double pictureHeight = w * 2 / 3;
    auto* header = new View;
    header->setObjectName(QStringLiteral("albumHeader"));
    header->setFrame(QRectF(0, 0, w, pictureHeight + 40));

    m_imageView = new ImageView(header);
    m_imageView->setObjectName(QStringLiteral("albumBackground"));
    m_imageView->setContentMode(ContentMode::ScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    Geometry::setBackgroundColor(m_imageView, QColor(0, 175, 240));
    m_imageView->setUserInteractionEnabled(true);
    Geometry::setFrame(m_imageView, QRectF(0, 0, w, pictureHeight));
    new TapGesture(m_imageView, [this](GestureRecognizer&) { tapImage(); });

    const QRectF bar(10, pictureHeight - 20 - 40, 120, 40);
    auto* barView = new View(header);
    barView->setBackgroundColor(QColor(255, 255, 255, 128));
    Geometry::setCornerRadius(barView, 20);
    barView->setFrame(bar);

    m_headButton = new Button(ButtonType::Custom, header);
    m_headButton->setObjectName(QStringLiteral("albumHeadButton"));
    Geometry::setFrame(m_headButton, QRectF(bar.x() + 5, bar.center().y() - 14, 28, 28));
    m_headButton->setCornerRadius(14);
    m_headButton->setClipsToBounds(true);
    m_headButton->setBorder(2, QColor(235, 237, 244));
    Geometry::setBackgroundColor(m_headButton, QColor(211, 211, 211));
    m_headButton->setAdjustsImageWhenHighlighted(false);

    m_photoListL = new Label(header);
    m_photoListL->setObjectName(QStringLiteral("albumName"));
    m_photoListL->setTextColor(Qt::white);
    m_photoListL->setFont(Fonts::systemFont(14));
    Geometry::setFrame(m_photoListL, QRectF(bar.x() + 5 + 28 + 10, bar.center().y() - 10, w / 2, 20));

    m_signL = new Label(header);
    m_signL->setObjectName(QStringLiteral("albumSign"));
    m_signL->setTextColor(Qt::white);
    m_signL->setFont(Fonts::systemFont(14));
    Geometry::setFrame(m_signL, QRectF(bar.x(), bar.y() - 10 - 20, w - 20 - 48 - 20 - bar.x(), 20));

    const QRectF bell(w - 20 - 48, pictureHeight - 20 - 48, 48, 48);
    const FeedScreens::NoticeBell notices =
        FeedScreens::addNoticeBell(header, bell, QStringLiteral("album"), this, [this] { enterMessage(); });
    m_bellButton = notices.bell;
    m_noticeL = notices.badge;
    return header;
}

void BRPhotoListViewController::getPersonPhotoList()
{
    const QString friendId = m_friendId;
    QPointer<BRPhotoListViewController> self(this);
    BRFieldManager::sharedManager().getPersonFieldListWithPage(0, friendId, [self, friendId](int, const QVariant& data) {
        if (!self)
            return;
        if (data.isValid() && !data.isNull()) {
            self->m_list = BRFieldModel::modelWithDictionary(data.toMap()).list;
        } else {
            // Offline: the posts of this user that the feed cached on this device.
            self->m_list.clear();
            for (const QVariant& post : FriendFieldData::sharedInstance().getMyOwnFieldsWithFriendId(friendId))
                if (post.typeId() == QMetaType::QVariantMap)
                    self->m_list.append(BRFieldMessageModel::modelWithDictionary(post.toMap()));
        }
        if (self->m_tableView)
            self->m_tableView->reloadData();
    });
}

void BRPhotoListViewController::getFriendFieldBackgroundImage(const QString& userId)
{
    QPointer<BRPhotoListViewController> self(this);
    BRFieldManager::sharedManager().getFieldBackgroundWithId(userId, [self](int, const QVariant& data) {
        if (!self || data.typeId() != QMetaType::QString || data.toString().isEmpty())
            return;
        BRFieldImages::load(self->m_imageView, data.toString());
    });
}

void BRPhotoListViewController::getUserInfoWithId(const QString& userId)
{
    QPointer<BRPhotoListViewController> self(this);
    BRFieldManager::sharedManager().getUserInfoWithDestId(userId, [self](int, const QVariant& data) {
        if (!self)
            return;
        const QVariantMap user = data.toMap();
        QPointer<Button> head = self->m_headButton;
        BRFieldImages::fetch(BRFieldMessageModel::textValue(user.value(QStringLiteral("headUrl"))), head,
                             [head](const QImage& image) {
                                 if (head)
                                     head->setImage(Images::scaled(image, QSizeF(28, 28)));
                             });
        const QString sign = BRFieldMessageModel::textValue(user.value(QStringLiteral("sign")));
        self->m_signL->setText(sign.isEmpty() ? QStringLiteral("有话好好说，别自拍...") : sign);
        self->m_photoListL->setText(BRFieldMessageModel::textValue(user.value(QStringLiteral("nickName"))));
        // Only one's own album is "my album"; another user's keeps the opener's title.
        if (self->isOwnAlbum())
            self->setTitle(AppLocalizedString(QStringLiteral("我的相册")));
    });
}

void BRPhotoListViewController::handleMessageButton()
{
    if (!m_noticeL)
        return;
    const QVariantList records = UserDefaults::standard().arrayForKey(QStringLiteral("about_me_messages"));
    if (!records.isEmpty()) {
        m_noticeL->setText(QString::number(records.size()));
        m_noticeL->show();
    } else {
        m_noticeL->hide();
    }
}

void BRPhotoListViewController::pushScreen(ViewController* screen)
{
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(screen, true);
    else
        delete screen;
}

void BRPhotoListViewController::enterMessage()
{
    FeedScreens::openNotices(this, m_noticeL);
}

void BRPhotoListViewController::photoListDidSelectedThumbImageWithFeedId(const QString& feedId)
{
    auto* viewer = new BRPhotoViewController;
    viewer->setFeedId(feedId);
    viewer->setContactId(m_friendId);
    pushScreen(viewer);
}

// --- table ---------------------------------------------------------------------------------

int BRPhotoListViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_list.size());
}

double BRPhotoListViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 80;
}

TableViewCell* BRPhotoListViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    BRPhotoListCell* cell = BRPhotoListCell::cellWithTableView(tableView, indexPath);
    const int r = indexPath.row;
    cell->setField(m_list.value(r));
    if (r > 0)
        cell->setLastField(m_list.value(r - 1));
    cell->setDelegate(this);
    return cell;
}

void BRPhotoListViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const auto post = m_list.value(indexPath.row);
    if (!post)
        return;
    auto* detail = new BRPhotoDetailViewController;
    detail->setFeedId(post->feedId);
    detail->setContactId(m_contactId);
    detail->setFrom(QStringLiteral("list"));
    pushScreen(detail);
}

// --- background picture ----------------------------------------------------------------------

void BRPhotoListViewController::tapImage()
{
    // Any album's picture changes the signed-in user's own background.
    FeedScreens::showBackgroundSourceSheet(this, [this](int index) {
        if (index == 0 && ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera))
            presentPicker(ImagePickerController::SourceType::Camera);
        else if (index == 1)
            presentPicker(ImagePickerController::SourceType::PhotoLibrary);
    });
}

void BRPhotoListViewController::presentPicker(ImagePickerController::SourceType source)
{
    FeedScreens::presentBackgroundPicker(this, source, this, &m_picker);
}

void BRPhotoListViewController::imagePickerDidFinishPickingImage(ImagePickerController* picker, const QImage& original)
{
    ProfileAvatarSource::pushCropper(this, picker, original, this, false);
}

void BRPhotoListViewController::imagePickerDidCancel(ImagePickerController* picker)
{
    picker->dismissViewController(true);
}

void BRPhotoListViewController::imageCropperDidFinished(ImageCropViewController*, const QImage& edited)
{
    uploadBackground(edited);
    dismissPickerShowingBars();
}

void BRPhotoListViewController::imageCropperDidCancel(ImageCropViewController*)
{
    dismissPickerShowingBars();
}

void BRPhotoListViewController::dismissPickerShowingBars()
{
    if (!m_picker)
        return;
    QPointer<BRPhotoListViewController> self(this);
    m_picker->dismissViewController(true, [self] {
        Screen::main().setStatusBarHidden(false);
        if (self && self->navigationController())
            self->navigationController()->setNavigationBarHidden(false, true);
    });
}

void BRPhotoListViewController::uploadBackground(const QImage& image)
{
    QPointer<BRPhotoListViewController> self(this);
    TOBusinessManager::upLoadImageWithArray({image}, [self](int result, const QVariant& data) {
        const QVariantList urls = data.toList();
        if (result != 1 || urls.isEmpty()) {
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("发送失败")));
            return;
        }
        // The uploaded picture becomes the background even when the screen was left meanwhile.
        const QString url = urls.first().toString();
        if (self)
            self->m_headImageUrlString = url;
        // A refused change says nothing and keeps the picture that the server still has.
        BRFieldManager::sharedManager().modifyHeadImageWithUrl(url, [self, url](int saved, const QVariant&) {
            if (self && saved == 1)
                BRFieldImages::load(self->m_imageView, url);
        });
    });
}

void BRPhotoListViewController::enterInfo()
{
    if (!navigationController() || m_friendId.toLongLong() <= 0)
        return;
    auto* page = new TODetailViewController;
    page->setUserId(m_friendId.toLongLong());
    const auto records = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(m_friendId);
    if (!records.isEmpty())
        page->setPreFriend(records.first());
    navigationController()->pushViewController(page, true);
}

QImage BRPhotoListViewController::imageByScalingToMaxSize(const QImage& sourceImage)
{
    return ImageTOResize::imageByScalingToMaxSize(sourceImage, Screen::bounds().width());
}

QImage BRPhotoListViewController::imageByScalingAndCroppingForSourceImage(const QImage& sourceImage, const QSizeF& targetSize)
{
    return ImageTOResize::imageByScalingAndCroppingForSourceImage(sourceImage, targetSize);
}

bool BRPhotoListViewController::isCameraAvailable()
{
    return ProfileAvatarSource::isCameraAvailable();
}

bool BRPhotoListViewController::isPhotoLibraryAvailable()
{
    return ProfileAvatarSource::isPhotoLibraryAvailable();
}

void BRPhotoListViewController::alertViewClickedButtonAtIndex(AlertView&, int buttonIndex)
{
    if (buttonIndex == 1)
        (void)CapturePermission::openSettings();
}

