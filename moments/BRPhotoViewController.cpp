/*
 * Builds and runs the full-screen photo viewer of one post. viewDidLoad asks for the post by its
 * feed id, and the reply builds the pager, head bar, foot bar and text, so none of them exists
 * before it. getOneFieldWithFinishBlock is the one path by which post data arrives: it stores
 * m_feed and refreshes the praise and comment titles. Praising, cancelling and commenting change
 * nothing on screen themselves; they call the field manager, show its message and load the post
 * again. Callbacks waiting for a reply hold a QPointer, since the screen may be gone by then.
 */
#include "moments/BRPhotoViewController.h"

#include "app/AppLocalizedString.h"
#include "app/BRVerticalLabel.h"
#include "app/StringBRDateFormatter.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "moments/BRFieldImages.h"
#include "moments/BRFieldManager.h"
#include "moments/BRPhotoDetailViewController.h"
#include "moments/FeedScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "translation/ZLPhotoPickerBrowserViewController.h"

namespace {

const QColor kViewerBarColor(32, 32, 32);

// Shows the "info" text of a reply. Data that is not a map, or has no such entry, yields an empty
// string here rather than an error.
void viewerToast(const QVariant& data)
{
    TOShowLoding::sharedInstance().showText(data.toMap().value(QStringLiteral("info")).toString());
}

// Makes one foot bar button. The parent owns it, so callers keep the pointer just to add a target
// or change the title.
Button* viewerBarButton(QWidget* parent, const QString& image, const QString& title, const QRectF& frame)
{
    auto* button = new Button(ButtonType::Custom, parent);
    button->setImage(Images::named(image));
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->titleLabel()->setFont(Fonts::systemFont(12));
    Geometry::setFrame(button, frame);
    return button;
}

}  // namespace

BRPhotoViewController::BRPhotoViewController(QObject* parent)
    : ViewController(parent)
{
}

BRPhotoViewController::~BRPhotoViewController()
{
    // The block added in viewDidLoad captures a bare this, so the observer has to go before the
    // object does, or a later notification would call into freed memory.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void BRPhotoViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), Qt::black);
    m_barHidden = false;
    QPointer<BRPhotoViewController> self(this);
    // The whole screen is built from this reply, and the order matters: the head bar reads
    // m_images, which the pager setup fills, and the bars and text are created after the pager so
    // that they lie above it.
    getOneFieldWithFinishBlock([self](const std::shared_ptr<BRFieldMessageModel>& field) {
        // m_built lets the views be made once; a second run of this block would lay another pager
        // and another pair of bars over the first.
        if (!self || self->m_built)
            return;
        self->m_built = true;
        self->setupScrollViewWithImages(field->feedImgs);
        self->setupHeadBarWithField(*field);
        self->setupFootBar();
        const QString me = StringExtension::acquireUserId();
        // True for a friend's post and for the user's own. With contact id "7" and user id "7" the
        // second test holds even if the friend test fails. An empty contact id gives false.
        self->m_isFriend = (!self->m_contactId.isEmpty()
                            && TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(self->m_contactId))
            || (!self->m_contactId.isEmpty() && self->m_contactId == me);
        // setupFootBar ends by showing the bar, so hiding it has to come after that call.
        self->m_footBar->setHidden(!self->m_isFriend);
        self->setupContent(field->feedText);
    });
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("BRDetailDeleteFinishNotification"),
                                                    [this](const Notification&) { backAction(); });
}

void BRPhotoViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The viewer draws its own head bar, so the navigation bar goes while it is on screen;
    // viewWillDisappear brings it back for the screen that follows.
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    // Loads again on each appearance, so counts are renewed after coming back from the detail
    // screen. If this reply lands before the one that builds the screen, the buttons are still
    // null and their updates are skipped.
    getOneFieldWithFinishBlock({});
}

void BRPhotoViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

// Loads the post, hands m_feed to the block and then writes the current numbers into the foot bar.
// An empty finishBlock is allowed and means a plain refresh. The block also runs after a failed
// reply, so being called is no sign of success.
void BRPhotoViewController::getOneFieldWithFinishBlock(
    std::function<void(const std::shared_ptr<BRFieldMessageModel>&)> finishBlock)
{
    QPointer<BRPhotoViewController> self(this);
    BRFieldManager::sharedManager().getFieldDetailWithFeedId(m_feedId, [self, finishBlock](int result, const QVariant& data) {
        if (!self)
            return;
        const QVariantMap post = data.toMap();
        // A good reply has result 1 and names a feed id. Result 1 with an empty feedId is not
        // fresh, so once a post is loaded it leaves m_feed alone.
        const bool fresh = result == 1 && !BRFieldMessageModel::textValue(post.value(QStringLiteral("feedId"))).isEmpty();
        // The first load takes whatever the reply carries; a failed reload keeps the post last loaded.
        if (fresh || !self->m_feed)
            self->m_feed = BRFieldMessageModel::modelWithDictionary(post);
        // Runs before the titles are set: on the first load this block creates the foot bar
        // buttons, and the same reply then fills in their counts.
        if (finishBlock)
            finishBlock(self->m_feed);
        const BRFieldMessageModel& feed = *self->m_feed;
        if (self->m_rCommentButton)
            self->m_rCommentButton->setTitle(QString::number(feed.imFeedComments.size()));
        if (self->m_rPraiseButton)
            self->m_rPraiseButton->setTitle(QString::number(feed.imFeedPraises.size()));
        // The user has praised if their id is among the praises. The title chosen here is also
        // what praiseAction reads: with the user in the list it becomes "取消", and the next tap
        // cancels.
        if (self->m_praiseButton) {
            const QString me = StringExtension::acquireUserId();
            bool praised = false;
            for (const BRFeedPraiseModel& p : feed.imFeedPraises)
                praised = praised || p.userId == me;
            self->m_praiseButton->setTitle(AppLocalizedString(praised ? QStringLiteral("取消") : QStringLiteral("赞")));
        }
    });
}

void BRPhotoViewController::setupScrollViewWithImages(const QString& feedImgs)
{
    // Splitting an empty string would give one empty entry and so one blank page, which is why it
    // is handled apart. "a,b,c" gives three pages.
    m_images = feedImgs.isEmpty() ? QStringList() : feedImgs.split(QLatin1Char(','));
    const QRectF bounds = Geometry::bounds(view());
    m_scrollView = new ScrollView(view());
    m_scrollView->setObjectName(QStringLiteral("viewerPager"));
    Geometry::setFrame(m_scrollView, bounds);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setAlwaysBounceVertical(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setScrollDelegate(this);
    // One view width per photo: three photos in a view 375 wide make 1125, with pages starting at
    // 0, 375 and 750.
    m_scrollView->setContentSize(QSizeF(bounds.width() * m_images.size(), bounds.height()));
    const double h = bounds.height() / 2;
    for (int i = 0; i < m_images.size(); ++i) {
        auto* photo = new ImageView(m_scrollView->contentView());
        photo->setObjectName(QStringLiteral("viewerPhoto%1").arg(i));
        photo->setContentMode(ContentMode::ScaleToFill);
        // A photo takes half the view's height and is centred by the screen's. With view and
        // screen both 667 high, h is 333.5 and the top lies at 166.75.
        Geometry::setFrame(photo, QRectF(i * bounds.width(), (Screen::bounds().height() - h) / 2, bounds.width(), h));
        BRFieldImages::load(photo, m_images.at(i));
        Geometry::setTag(photo, i);
        photo->setUserInteractionEnabled(true);
        // i is captured by value, so each photo opens the browser at its own place in m_images.
        new TapGesture(photo, [this, i](GestureRecognizer&) { showImageView(i); });
        photo->show();
    }
    new TapGesture(m_scrollView, [this](GestureRecognizer&) { hideBar(); });
    m_scrollView->show();
}

// Needs m_images already filled, since the counter starts from its size. The counter label is kept
// in a member because scrollViewDidEndDecelerating rewrites it; the back button and the time are
// set once and left alone.
void BRPhotoViewController::setupHeadBarWithField(const BRFieldMessageModel& field)
{
    const double w = Geometry::bounds(view()).width();
    m_headBar = new View(view());
    m_headBar->setObjectName(QStringLiteral("viewerHeadBar"));
    m_headBar->setBackgroundColor(kViewerBarColor);
    m_headBar->setFrame(QRectF(0, 0, w, 64));
    auto* back = new Button(ButtonType::Custom, m_headBar);
    back->setObjectName(QStringLiteral("viewerBack"));
    back->setImage(Images::named(QStringLiteral("pback")));
    Geometry::setFrame(back, QRectF(16, 34, 30, 30));
    back->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { backAction(); }, this);
    auto* time = new Label(m_headBar);
    time->setObjectName(QStringLiteral("viewerTime"));
    time->setTextColor(Qt::white);
    time->setFont(Fonts::systemFont(14));
    time->setTextAlignment(TextAlignment::Center);
    // A post without a creation time shows an empty label, and the converter is not called for it.
    time->setText(field.createTime.isEmpty() ? QString() : StringBRDateFormatter::convertToRichTime(field.createTime));
    Geometry::setFrame(time, QRectF((w - 120) / 2, 34, 120, 20));
    m_countLabel = new Label(m_headBar);
    m_countLabel->setObjectName(QStringLiteral("viewerCount"));
    m_countLabel->setTextColor(Qt::white);
    m_countLabel->setFont(Fonts::systemFont(14));
    m_countLabel->setTextAlignment(TextAlignment::Right);
    m_countLabel->setText(QStringLiteral("1/%1").arg(m_images.size()));
    Geometry::setFrame(m_countLabel, QRectF(w - 60, 34, 40, 20));
    m_headBar->show();
}

// Puts the actions at the left and the counts at the right. The count buttons start without a
// title and the praise button starts as "赞"; getOneFieldWithFinishBlock then sets all three from
// the post.
void BRPhotoViewController::setupFootBar()
{
    const QRectF bounds = Geometry::bounds(view());
    m_footBar = new View(view());
    m_footBar->setObjectName(QStringLiteral("viewerFootBar"));
    m_footBar->setBackgroundColor(kViewerBarColor);
    m_footBar->setFrame(QRectF(0, bounds.height() - 49, bounds.width(), 49));
    m_praiseButton = viewerBarButton(m_footBar, QStringLiteral("praise"), AppLocalizedString(QStringLiteral("赞")),
                                     QRectF(20, 14, 60, 16));
    m_praiseButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { praiseAction(m_praiseButton); }, this);
    m_commentButton = viewerBarButton(m_footBar, QStringLiteral("comment"), AppLocalizedString(QStringLiteral("评论")),
                                      QRectF(80, 14, 80, 16));
    m_commentButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { commentAction(m_commentButton); }, this);
    // The counts are placed from the right edge: in a view 375 wide the comment count starts at
    // 307 and the praise count, 48 further left, at 259.
    const QRectF rComment(bounds.width() - 20 - 48, 14, 48, 16);
    m_rCommentButton = viewerBarButton(m_footBar, QStringLiteral("comment"), QString(), rComment);
    m_rCommentButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { overturnToDetail(); }, this);
    m_rPraiseButton = viewerBarButton(m_footBar, QStringLiteral("praise"), QString(), QRectF(rComment.x() - 48, 14, 48, 16));
    m_rPraiseButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { overturnToDetail(); }, this);
    m_footBar->show();
}

void BRPhotoViewController::setupContent(const QString& text)
{
    const QRectF bounds = Geometry::bounds(view());
    m_contentLabel = new BRVerticalLabel(view());
    m_contentLabel->setObjectName(QStringLiteral("viewerText"));
    m_contentLabel->setTextColor(Qt::white);
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setFont(Fonts::systemFont(12));
    m_contentLabel->setVerticalAlignment(BRVerticalLabel::VerticalAlignmentBottom);
    m_contentLabel->setText(text);
    // The label lies over the pager; without this attribute it would take the taps meant for the
    // photos and the pager beneath it.
    m_contentLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Leaves a gap of 12 above the foot bar: in a view 667 high the text runs from 518 to 606 and
    // the bar starts at 618.
    Geometry::setFrame(m_contentLabel, QRectF(12, bounds.height() - 49 - 100, bounds.width() - 24, 88));
    m_contentLabel->show();
}

// Renews the counter once paging has come to rest. An offset of 750 in a view 375 wide is page 2,
// shown as 3 because pages count from zero. A view without width is taken as page 0, which avoids
// dividing by zero.
void BRPhotoViewController::scrollViewDidEndDecelerating(ScrollView* scrollView)
{
    const double w = Geometry::bounds(view()).width();
    const int page = w > 0 ? int(scrollView->contentOffset().x() / w) : 0;
    // The empty case is tested first because splitting an empty string would count as one photo.
    const int total = m_feed && !m_feed->feedImgs.isEmpty() ? int(m_feed->feedImgs.split(QLatin1Char(',')).size()) : 0;
    if (m_countLabel)
        m_countLabel->setText(QStringLiteral("%1/%2").arg(page + 1).arg(total));
}

// Slides both bars out of the view or back in, and does nothing until both exist. In a view 667
// high the head bar moves from 0 to -64 and the foot bar from 618 to 667. The post text stays
// where it is.
void BRPhotoViewController::hideBar()
{
    if (!m_headBar || !m_footBar)
        return;
    const QRectF bounds = Geometry::bounds(view());
    const bool hide = !m_barHidden;
    // The animation block gets guarded pointers and its own copy of the bounds instead of this, so
    // it does not depend on the controller or the bars still being there.
    QPointer<View> head = m_headBar;
    QPointer<View> foot = m_footBar;
    Animation::animate(1000, [head, foot, hide, bounds] {
        if (head)
            Geometry::setFrame(head, QRectF(0, hide ? -64 : 0, bounds.width(), 64));
        if (foot)
            Geometry::setFrame(foot, QRectF(0, hide ? bounds.height() : bounds.height() - 49, bounds.width(), 49));
    });
    // Set here rather than in a finish callback, so the flag names the state the bars are heading
    // for and the next tap reverses it.
    m_barHidden = hide;
}

// Shared by the back button and the delete notification; without a navigation controller it does
// nothing.
void BRPhotoViewController::backAction()
{
    if (NavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

// The title decides the action: "赞" praises and "取消" cancels. The comparison has to use the same
// localised string that getOneFieldWithFinishBlock writes, or a tap would pick the wrong request.
void BRPhotoViewController::praiseAction(Button* sender)
{
    if (sender && sender->title() == AppLocalizedString(QStringLiteral("赞")))
        praise();
    else
        cancelPraise();
}

// The result code is not looked at: the message is shown either way, and the reload decides what
// the count and the title become.
void BRPhotoViewController::praise()
{
    QPointer<BRPhotoViewController> self(this);
    BRFieldManager::sharedManager().takePraiseWithFeedId(m_feedId, [self](int, const QVariant& data) {
        // Comes before the check on self, so the message is shown even when the user has left the
        // screen.
        viewerToast(data);
        if (self)
            self->getOneFieldWithFinishBlock({});
    });
}

// Takes the same path as praise. The title returns to "赞" when the reloaded post no longer lists
// the user's id.
void BRPhotoViewController::cancelPraise()
{
    QPointer<BRPhotoViewController> self(this);
    BRFieldManager::sharedManager().cancelPraiseWithFeedId(m_feedId, [self](int, const QVariant& data) {
        viewerToast(data);
        if (self)
            self->getOneFieldWithFinishBlock({});
    });
}

// The placeholder is made from the author's name, or from an empty name while no post is loaded.
void BRPhotoViewController::commentAction(Button*)
{
    showInputView(FeedScreens::replyPlaceholder(m_feed ? m_feed->userName : QString()));
}

void BRPhotoViewController::showInputView(const QString& placeholder)
{
    QPointer<BRPhotoViewController> self(this);
    FeedScreens::showCommentBox(placeholder, this, [self](const QString& text) { self->postCommentWithText(text, [] {}); });
}

// finishBlock runs after any reply, good or bad, and even when the screen is gone, so it must not
// rely on this object. The reload after it renews the comment count.
void BRPhotoViewController::postCommentWithText(const QString& text, std::function<void()> finishBlock)
{
    QPointer<BRPhotoViewController> self(this);
    BRFieldManager::sharedManager().takeCommentWithFeedId(m_feedId, QString(), text,
                                                          [self, finishBlock](int, const QVariant& data) {
                                                              viewerToast(data);
                                                              if (finishBlock)
                                                                  finishBlock();
                                                              if (self)
                                                                  self->getOneFieldWithFinishBlock({});
                                                          });
}

// Keeps the order of m_images, so the index of a tapped photo is also its index in the browser.
QList<ZLPhotoPickerBrowserPhoto> BRPhotoViewController::photes() const
{
    QList<ZLPhotoPickerBrowserPhoto> list;
    for (const QString& url : m_images)
        list.append(ZLPhotoPickerBrowserPhoto::photoAnyImageObjWith(url));
    return list;
}

void BRPhotoViewController::showImageView(int index)
{
    auto* browser = new ZLPhotoPickerBrowserViewController;
    browser->setPhotos(photes());
    browser->setCurrentIndex(index);
    browser->setHideOCRButton(true);
    browser->setPageLabelHidden(true);
    browser->showPickerVc(this);
}

// The detail screen is created without a parent. With no navigation controller to push it onto,
// nothing would take it over, so it is deleted here.
void BRPhotoViewController::overturnToDetail()
{
    auto* detail = new BRPhotoDetailViewController;
    detail->setFeedId(m_feedId);
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(detail, true);
    else
        detail->deleteLater();
}
