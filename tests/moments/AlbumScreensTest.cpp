// The album, the photo viewer, the post detail screen, publishing and the notices list against
// the local server, driven through the screens; A (10001) and her friend B (10002) take turns.
#include "FieldReply.h"
#include "PixelCheck.h"
#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "app/XDTextView.h"
#include "moments/BRAlbumCells.h"
#include "moments/BRAlbumViewController.h"
#include "moments/BRFieldCell.h"
#include "moments/BRFieldCommentCell.h"
#include "moments/BRFieldFrameModal.h"
#include "moments/BRFieldImages.h"
#include "moments/BRFieldManager.h"
#include "moments/BRMessageCell.h"
#include "moments/BRMessagesViewController.h"
#include "moments/BRPhotoDetailViewController.h"
#include "contacts/TODetailViewController.h"
#include "moments/BRPhotoListViewController.h"
#include "moments/BRPhotoViewController.h"
#include "moments/BRPublishCollectionViewCell.h"
#include "translation/ZLPhotoPickerBrowserViewController.h"
#include "moments/BRPublishViewController.h"
#include "media/SGAssetsGroupController.h"
#include "media/SGCameraCell.h"
#include "media/SGCollectionController.h"
#include "media/SGImagePickerController.h"
#include "media/SGShowCell.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/media/PhotoLibrary.h"
#include "moments/FriendFieldDetailPraiseIconCell.h"
#include "moments/XHInputView.h"
#include "net/TOBusinessManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"
#include "storage/FriendFieldData.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QDir>
#include <QImage>
#include <QFile>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <QPainter>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Plays whole sessions of the moments screens against the local server: publishing, albums,
// viewer, post detail, notices and background pictures. Steps go through taps or the screens' own
// methods, and the results are read back from the screens, from the server through the manager
// calls, and from the local cache and user defaults. The server, the signed-in user and the stored
// notices are shared state, so within a test the steps build on one another and their order
// counts. Replies arrive later, so a step waits for its effect before the next one starts, and
// leftover toasts are waited out before a text is searched for. Failures are produced by arming
// the server with a canned answer for a path.
class AlbumScreens : public ServerSuite {
protected:
    // A fatal failure inside a helper ends the helper alone. The macro around the calls stops the
    // setup as well, so no test goes on with a half-prepared server or without a signed-in user.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        ASSERT_NO_FATAL_FAILURE(become("13800000001"));
    }

    void TearDown() override { TOSocketManager::sharedInstance().disconnect(); }

    // Changes the signed-in user. The old user's screens are removed and the socket closed before
    // the new login, so nothing of the first user is still running under the second. The socket
    // stays closed afterwards; a test that needs deliveries connects it itself.
    static void become(const char* mobile)
    {
        resetScreen();
        TOSocketManager::sharedInstance().disconnect();
        const auto outcome = signIn(QString::fromLatin1(mobile));
        ASSERT_TRUE(outcome && outcome->result == 1);
    }

    using Reply = FieldReply;

    // Turns an operation that answers through a callback into a plain call. If no reply comes, the
    // result is -2 with empty data, so callers can read the data without a check of their own.
    static Reply call(const std::function<void(BRFieldManager::Completed)>& operation)
    {
        return runFieldCall(operation).value_or(Reply{-2, {}});
    }

    // A plain colour with a darker block in the middle, which starts a quarter of the way in from
    // the edges. Tests that sample near a corner therefore get the pure colour, even if the
    // picture has been stretched.
    static QImage picture(const QColor& color)
    {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(color);
        QPainter p(&image);
        p.fillRect(QRect(75, 50, 150, 100), color.darker(160));
        return image;
    }

    // On a stack with an opaque bar, as the tabs' stacks that open these screens have.
    template <class Screen>
    static Screen* open(Screen* screen)
    {
        // Inside this template, Screen means the type of the screen being opened and not the
        // platform's Screen class.
        auto* navigation = new RCDNavigationViewController(screen);
        navigation->navigationBar()->setTranslucent(false);
        showInWindow(navigation);
        settle();
        return screen;
    }

    // The first screen must already be in a navigation stack. The push is not animated, so the new
    // screen is on top when the helper returns.
    static void push(ViewController* on, ViewController* screen)
    {
        on->navigationController()->pushViewController(screen, false);
        settle();
    }

    // Works with any screen that is still in the stack. Do not pass one that has been popped,
    // since it has no stack to ask.
    static ViewController* top(ViewController* any) { return any->navigationController()->topViewController(); }

    // Returns as soon as the text shows, but a text that does not come costs the full five
    // seconds, which matters where a test expects it to be absent.
    static bool toastShows(const QString& text)
    {
        return waitUntil([&] { return findByText(text) != nullptr; }, 5000);
    }

    // Toasts outlast the step that raised them, and a leftover one would pass for the next step's
    // message. The result of the wait is ignored, as this is just clearing up.
    static void waitForToasts() { waitUntil([] { return TOShowLoding::hudViews().isEmpty(); }, 4000); }

    // A's post with three photos (red, green, blue) published through the screen.
    static QString publishThroughTheScreen(const QString& text)
    {
        // An empty screen lies under the publishing screen, so that a successful post can be
        // recognised by the return to it.
        auto* root = open(new ViewController);
        auto* publish = new BRPublishViewController;
        push(root, publish);
        // Yellow is the second of the four, item 1. It is removed again below, which leaves red,
        // green and blue in picking order.
        publish->pickerDidSelectPhotos({picture(Qt::red), picture(Qt::yellow), picture(Qt::green), picture(Qt::blue)});
        // A long press removes exactly the photo pressed (yellow).
        settle();
        QWidget* yellow = nullptr;
        // The cells carry their item number in the property br_item. Hidden cells are passed over,
        // because an old cell may still exist with the same number.
        for (QWidget* cell : publish->collectionView()->findChildren<QWidget*>())
            if (cell->property("br_item").isValid() && cell->property("br_item").toInt() == 1 && cell->isVisible())
                yellow = cell;
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the condition below guards the null pointer.
        EXPECT_NE(yellow, nullptr);
        if (yellow)
            longPress(yellow, 900);
        settle();
        EXPECT_EQ(publish->dataSource().size(), 3);
        publish->textView()->setXD_text(text);
        settle();
        screenshot(QStringLiteral("moments_publish_three_photos"));
        publish->sendMsg();
        // The screen leaves by itself once the photos are uploaded and the post is accepted, so
        // being back at the root is the sign of success.
        EXPECT_TRUE(waitUntil([&] { return top(root) == root; }, 15000));
        // The first entry of page 0 is taken to be the post just made, so the list must have the
        // newest first. An empty list gives an empty id, which the caller has to check.
        const Reply page = call([](auto c) { BRFieldManager::sharedManager().getPersonFieldListWithPage(0, "10001", c); });
        const QVariantList list = page.data.toMap().value("list").toList();
        return list.isEmpty() ? QString() : list.first().toMap().value("feedId").toString();
    }
};

TEST_F(AlbumScreens, PublishingLimitsAndTheGrid)
{
    auto* root = open(new ViewController);
    auto* publish = new BRPublishViewController;
    push(root, publish);
    EXPECT_EQ(publish->title(), QStringLiteral("发表动态"));
    EXPECT_EQ(publish->collectionView()->numberOfItemsInSection(0), 1);  // the add cell
    // The add cell shows its shipped picture, and it can be seen on the white grid.
    BRPublishCollectionViewCell* addCell = nullptr;
    // The cell may not exist until the grid has been laid out, so it is asked for repeatedly. The
    // wait stores what it finds, and the ASSERT after it reports a failure.
    waitUntil([&] {
        addCell = dynamic_cast<BRPublishCollectionViewCell*>(publish->collectionView()->cellForItemAtIndexPath(IndexPath(0, 0)));
        return addCell != nullptr;
    }, 3000);
    ASSERT_NE(addCell, nullptr);
    ASSERT_NE(addCell->imageV(), nullptr);
    EXPECT_FALSE(Images::named(QStringLiteral("add_pic")).isNull());
    EXPECT_EQ(addCell->imageV()->image(), Images::named(QStringLiteral("add_pic")));
    EXPECT_TRUE(standsOut(addCell->imageV()));
    screenshot(QStringLiteral("moments_publish_empty"));

    // How many photos are picked, how many the post then has, whether the pick is refused, and how
    // many cells the grid shows.
    struct Pick {
        int count;
        int after;
        bool refused;
        int items;
    };
    // The limit is nine, and a pick that would pass it is refused as a whole: 5 + 5 leaves 5, not
    // 9. The grid shows one cell more than there are photos for the add cell, so 5 gives 6 and 8
    // gives 9. At nine photos the add cell goes, and the grid stays at 9.
    for (const Pick& p : {Pick{5, 5, false, 6}, Pick{5, 5, true, 6}, Pick{3, 8, false, 9}, Pick{1, 9, false, 9},
                          Pick{1, 9, true, 9}}) {
        SCOPED_TRACE(p.count);
        waitForToasts();
        QList<QImage> photos;
        // The hues are 40 degrees apart, so the photos of one pick differ and can be told apart
        // after a deletion.
        for (int i = 0; i < p.count; ++i)
            photos << picture(QColor::fromHsv((i * 40) % 360, 200, 220));
        publish->pickerDidSelectPhotos(photos);
        settle();
        EXPECT_EQ(publish->dataSource().size(), p.after);
        EXPECT_EQ(publish->collectionView()->numberOfItemsInSection(0), p.items);
        EXPECT_EQ(findByText(QStringLiteral("图片不能超过九张")) != nullptr, p.refused);
    }
    screenshot(QStringLiteral("moments_publish_nine_photos"));

    // The browser's deletion removes exactly that photo; an index beyond the photos is ignored.
    const QImage third = publish->dataSource().at(3);
    // With photo 2 gone, the one kept from position 3 moves up to 2. Index 40 lies past the end
    // and must change nothing, so nine photos become eight.
    publish->photoBrowserRemovePhotoAtIndex(2);
    publish->photoBrowserRemovePhotoAtIndex(40);
    EXPECT_EQ(publish->dataSource().size(), 8);
    EXPECT_EQ(publish->dataSource().at(2), third);

    // Text limits: 501 characters refused (even with photos), blank with no photos refused.
    struct Send {
        QString text;
        bool photos;
        QString toast;
    };
    // The length is checked whether or not there are photos, while blank text is refused just
    // because there are none. The case with photos comes first: it uses the eight left from above,
    // and the cases after it empty the list for good.
    for (const Send& s : {Send{QString(501, 'a'), true, "发送内容不能超过500字哦"}, Send{QString(501, 'a'), false, "发送内容不能超过500字哦"},
                          Send{QStringLiteral("  \n \n"), false, "发送内容不能为空"}, Send{QString(), false, "发送内容不能为空"}}) {
        SCOPED_TRACE(s.toast.toStdString());
        waitForToasts();
        // onClick removes the photo at the given index, and the rest move up, so index 0 is
        // removed until none is left.
        if (!s.photos)
            while (!publish->dataSource().isEmpty())
                publish->onClick(0);
        publish->textView()->setXD_text(s.text);
        publish->sendMsg();
        EXPECT_TRUE(toastShows(s.toast));
        EXPECT_EQ(top(root), publish);
        // These refusals happen before a request goes out, so the button must not be left
        // disabled.
        EXPECT_TRUE(publish->publishButton()->isEnabled());
    }

    // 500 characters are accepted. A post refused after its photos went up, or a text-only one,
    // shows no message and keeps text, photos and button for another try.
    for (const bool photos : {true, false}) {
        SCOPED_TRACE(photos ? "with a photo" : "text only");
        waitForToasts();
        if (photos)
            publish->pickerDidSelectPhotos({picture(Qt::darkGreen)});
        // Only the request that creates the post is made to fail. The photo upload before it uses
        // another path and succeeds, so the screen is stopped halfway.
        s_server->control("POST", "failNext", {{"path", "/feed/addFeed"}, {"status", 500}, {"body", "down"}});
        // The limit counts characters and not bytes: this text has 500 characters but takes 1500
        // bytes in UTF-8.
        publish->textView()->setXD_text(QString(500, QChar(0x6625)));
        publish->sendMsg();
        // The button is off while the post is under way, so that a second press cannot send it
        // twice. Its coming back on is how the test notices that the request has ended.
        EXPECT_FALSE(publish->publishButton()->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return publish->publishButton()->isEnabled(); }, 10000));
        settle();
        EXPECT_EQ(findByText(QStringLiteral("发送失败")), nullptr);
        EXPECT_EQ(findByText(QStringLiteral("发送中...")), nullptr);
        EXPECT_EQ(top(root), publish);
        EXPECT_EQ(publish->textView()->XD_text().size(), 500);
        EXPECT_EQ(publish->dataSource().size(), photos ? 1 : 0);
        if (photos) {
            screenshot(QStringLiteral("moments_publish_refused"));
            // Takes the photo out again so that the second round is a post of text alone.
            publish->onClick(0);
        }
    }
    waitForToasts();
    // The armed failure was used up by the round before, so the same text, left in the box, now
    // goes through without being typed again.
    publish->sendMsg();
    EXPECT_TRUE(waitUntil([&] { return top(root) == root; }, 10000));
    const Reply page = call([](auto c) { BRFieldManager::sharedManager().getPersonFieldListWithPage(0, "10001", c); });
    const QVariantMap first = page.data.toMap().value("list").toList().value(0).toMap();
    EXPECT_EQ(first.value("feedText").toString().size(), 500);
    EXPECT_TRUE(first.value("feedImgs").toString().isEmpty());
}

TEST_F(AlbumScreens, AlbumViewerDetailNoticesAndDeletion)
{
    const QString feedId = publishThroughTheScreen(QStringLiteral("春天来了，去公园拍了几张照片"));
    ASSERT_FALSE(feedId.isEmpty());
    // The photos went up in picking order: the first address is the red one.
    const Reply one = call([&](auto c) { BRFieldManager::sharedManager().getFieldDetailWithFeedId(feedId, c); });
    // The reply fetched above is kept for later: it dates from before B's praise and comment, and
    // is put into the cache further down as an outdated copy.
    const QStringList urls = one.data.toMap().value("feedImgs").toString().split(',');
    ASSERT_EQ(urls.size(), 3);
    // The optional separates "not answered yet" from "answered with a null image", which a bare
    // image could not.
    std::optional<QImage> firstPhoto;
    BRFieldImages::fetch(urls.first(), nullptr, [&](const QImage& image) { firstPhoto = image; });
    ASSERT_TRUE(waitUntil([&] { return firstPhoto.has_value(); }, 5000));
    // The pixel lies outside the darker block in the middle. Thresholds are used in place of an
    // exact colour, so a slightly changed copy from the server still passes.
    EXPECT_EQ(QColor(firstPhoto->pixel(5, 5)).red() > 200 && QColor(firstPhoto->pixel(5, 5)).green() < 60, true);

    // B praises and comments.
    ASSERT_NO_FATAL_FAILURE(become("13800000002"));
    EXPECT_EQ(call([&](auto c) { BRFieldManager::sharedManager().takePraiseWithFeedId(feedId, c); }).result, 1);
    // The empty second argument means that the comment answers nobody in particular.
    EXPECT_EQ(call([&](auto c) { BRFieldManager::sharedManager().takeCommentWithFeedId(feedId, "", "真好看", c); }).result, 1);

    // A's album: the post under today's date with its thumbnail and count, the badge reads 2.
    ASSERT_NO_FATAL_FAILURE(become("13800000001"));
    // Changing the user left the socket closed. The two notices are delivered over it and then
    // stand in the user defaults, which the badge and the notices list are read from.
    TOSocketManager::sharedInstance().connect();
    ASSERT_TRUE(waitUntil([] { return UserDefaults::standard().arrayForKey("about_me_messages").size() == 2; }, 15000));
    auto* album = new BRPhotoListViewController;
    album->setFriendId("10001");
    open(album);
    ASSERT_TRUE(waitUntil([&] { return !album->list().isEmpty(); }, 10000));
    // The title is awaited separately, because it may be set after the posts are in.
    EXPECT_TRUE(waitUntil([&] { return album->title() == QStringLiteral("我的相册"); }, 5000));
    EXPECT_EQ(album->noticeL()->text(), "2");
    EXPECT_TRUE(isShown(album->noticeL()));
    auto* row = dynamic_cast<BRPhotoListCell*>(album->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->countLabel()->text(), QStringLiteral("3张"));
    EXPECT_EQ(row->field()->feedId, feedId);
    // The result is ignored on purpose: the thumbnail is wanted for the screenshot and is not
    // checked here.
    waitUntil([&] { return !row->thumbImageButton()->image().isNull(); }, 5000);
    screenshot(QStringLiteral("moments_album"));

    // The album's owner's person page.
    album->enterInfo();
    settle();
    auto* person = dynamic_cast<TODetailViewController*>(top(album));
    ASSERT_NE(person, nullptr);
    // The person page holds the id as a number, while the album was given it as text.
    EXPECT_EQ(person->userId(), 10001);
    album->navigationController()->popViewController(false);
    settle();
    ASSERT_EQ(top(album), album);

    // The thumbnail opens the viewer: 1/3 to 3/3, the bars toggle, the counts open the detail.
    tap(row->thumbImageButton());
    settle();
    auto* viewer = dynamic_cast<BRPhotoViewController*>(top(album));
    ASSERT_NE(viewer, nullptr);
    // The viewer has no labels or buttons until its post has loaded, so the pointers are tested
    // before the title is read. The number also needs a moment to arrive.
    ASSERT_TRUE(waitUntil([&] { return viewer->countLabel() && viewer->rPraiseButton() && viewer->rPraiseButton()->title() == "1"; }, 10000));
    EXPECT_EQ(viewer->countLabel()->text(), "1/3");
    EXPECT_EQ(viewer->rCommentButton()->title(), "1");
    // B's praise is counted, but A has not praised, so the button still offers to praise.
    EXPECT_EQ(viewer->praiseButton()->title(), QStringLiteral("赞"));
    EXPECT_TRUE(isShown(viewer->footBar()));
    // The first photo, the red one, is drawn before anyone looks.
    auto* firstPicture = dynamic_cast<ImageView*>(findByName(QStringLiteral("viewerPhoto0")));
    ASSERT_NE(firstPicture, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !firstPicture->image().isNull(); }, 10000));
    settle();
    // A point 20 in from the top left corner lies outside the darker block, which starts a quarter
    // of the way across and down even after scaling.
    const QColor shown = colourAt(screenArea(firstPicture).topLeft() + QPointF(20, 20));
    EXPECT_TRUE(shown.red() > 200 && shown.green() < 60) << shown.name().toStdString();
    screenshot(QStringLiteral("moments_viewer_first"));
    // The bars carry their own pictures, white on the dark bars.
    struct Mark {
        Button* button;
        const char* picture;
    };
    for (const Mark& m : {Mark{qobject_cast<Button*>(findByName(QStringLiteral("viewerBack"))), "pback"},
                          Mark{viewer->praiseButton(), "praise"}, Mark{viewer->rPraiseButton(), "praise"},
                          Mark{viewer->rCommentButton(), "comment"}}) {
        SCOPED_TRACE(m.picture);
        ASSERT_NE(m.button, nullptr);
        EXPECT_EQ(m.button->image(), Images::named(QString::fromLatin1(m.picture)));
        EXPECT_TRUE(standsOut(m.button));
    }
    const double w = Geometry::bounds(viewer->view()).width();
    for (int page : {1, 2}) {
        // A page is as wide as the view, so offset w is the second photo and 2w the third. The end
        // of the scroll is reported by hand, as at the end of a drag, and that is what updates the
        // label to 2/3 and 3/3.
        viewer->pager()->setContentOffset(QPointF(w * page, 0));
        viewer->scrollViewDidEndDecelerating(viewer->pager());
        EXPECT_EQ(viewer->countLabel()->text(), QStringLiteral("%1/3").arg(page + 1));
    }
    // The full-screen browser from here shows neither its page label nor recognition.
    viewer->showImageView(1);
    settle();
    auto* browser = dynamic_cast<ZLPhotoPickerBrowserViewController*>(viewer->presentedViewController());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isPageLabelHidden());
    ASSERT_NE(browser->currentPage(), nullptr);
    EXPECT_FALSE(browser->currentPage()->recongizeBtn()->isVisible());
    // Beyond the flag, the labels themselves are searched, since a visible "2/3" would contradict
    // it. The browser was opened at index 1, so that is the text it would show.
    for (Label* label : findAllByType<Label>(browser->view()))
        EXPECT_FALSE(label->isVisible() && label->text() == QStringLiteral("2/3"));
    viewer->dismissViewController(false);
    settle();
    // One method hides and shows the bars in turn. The flag changes at once, whereas the bars
    // slide, so their frames are read after a longer pause.
    viewer->hideBar();
    EXPECT_TRUE(viewer->barHidden());
    settle(1500);
    // Hidden means moved up out of the view: the lower edge is at the top border or above it.
    EXPECT_LT(Geometry::frame(viewer->headBar()).bottom(), 1);
    screenshot(QStringLiteral("moments_viewer_bars_hidden"));
    viewer->hideBar();
    settle(1500);
    EXPECT_FALSE(viewer->barHidden());
    EXPECT_DOUBLE_EQ(Geometry::frame(viewer->headBar()).y(), 0);
    tap(viewer->rPraiseButton());
    settle();
    auto* fromViewer = dynamic_cast<BRPhotoDetailViewController*>(top(album));
    ASSERT_NE(fromViewer, nullptr);
    // A detail screen opened from the viewer has no origin set, while the one opened from the
    // notices has "list".
    EXPECT_TRUE(fromViewer->from().isEmpty());
    fromViewer->backAction();
    settle();
    EXPECT_EQ(top(album), viewer);
    viewer->backAction();
    settle();
    EXPECT_EQ(top(album), album);

    // The bell opens the notices, oldest first: B's praise, then B's comment.
    tap(album->bellButton());
    settle();
    auto* notices = dynamic_cast<BRMessagesViewController*>(top(album));
    ASSERT_NE(notices, nullptr);
    // The flag is off while there are new notices; the screen opened again further down, after
    // they were emptied, has it on.
    EXPECT_FALSE(notices->cleanMessages());
    ASSERT_EQ(notices->messages().size(), 2);
    // The praise carries no fixed text here, so it is recognised by not being the comment. Its
    // place at index 0 shows that the older notice comes first.
    EXPECT_NE(notices->messages().at(0).message().reply, QStringLiteral("真好看"));
    EXPECT_EQ(notices->messages().at(1).message().reply, QStringLiteral("真好看"));
    EXPECT_GT(notices->messages().at(1).cellHeight, 0);
    // B's avatar on both rows, once it has come from the server.
    const auto avatars = [&] {
        // The cells are asked for anew on each call, because a reload may have replaced them while
        // the test was waiting.
        QList<ImageView*> shown;
        for (int row = 0; row < 2; ++row)
            if (auto* cell = dynamic_cast<BRMessageCell*>(notices->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0))))
                shown << cell->thumbImagerView();
        return shown;
    };
    // Both rows must have a cell before the wait below reads entries 0 and 1 without a check.
    ASSERT_EQ(avatars().size(), 2);
    ASSERT_TRUE(waitUntil([&] { return !avatars().at(0)->image().isNull() && !avatars().at(1)->image().isNull(); }, 8000));
    {
        const QImage shot = takeScreenshot(QStringLiteral("moments_notices_list"));
        // More than half of the avatar's area must differ from white, which shows that the picture
        // was drawn and not merely set.
        for (ImageView* avatar : avatars())
            EXPECT_GT(shareUnlike(shot, screenArea(avatar), Qt::white), 0.5);
    }

    // The comment's notice opens the detail once the server confirms the post.
    notices->getOneFieldWithFeedId(notices->messages().at(1).message().feedId);
    // The post is asked for first and the screen opened on the answer, so the detail appears some
    // time after the call.
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<BRPhotoDetailViewController*>(top(album)) != nullptr; }, 10000));
    auto* detail = static_cast<BRPhotoDetailViewController*>(top(album));
    EXPECT_EQ(detail->from(), "list");
    // The table, the frame model and the post in it are filled in step by step, so they are tested
    // in that order.
    ASSERT_TRUE(waitUntil([&] { return detail->tableView() && detail->feedFrame() && detail->feedFrame()->field(); }, 10000));
    // With a praise: post, praise names, avatars, then the comment at row 3.
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 4);
    // Post, praise names and avatars take rows 0 to 2. Comment n is therefore at row 3 + n, and
    // with one comment there are 4 rows.
    EXPECT_EQ(detail->firstCommentRow(), 3);
    settle();
    screenshot(QStringLiteral("moments_detail"));
    // The post starts at the table's top, and the praisers' avatars fit their strip whole.
    EXPECT_DOUBLE_EQ(detail->tableView()->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).y(), 0);
    QWidget* strip = findByName(QStringLiteral("detailPraiseStrip"));
    QWidget* praiser = findByName(QStringLiteral("detailPraiseAvatar0"));
    ASSERT_TRUE(strip && praiser);
    // The avatar's frame is relative to the strip, so it is compared with the strip's size placed
    // at the origin.
    EXPECT_TRUE(QRectF(QPointF(), Geometry::bounds(strip).size()).contains(Geometry::frame(praiser)))
        << "a 30-point avatar inside its strip";

    // A praises there; the counts follow.
    auto* post = dynamic_cast<BRFieldCell*>(detail->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(post, nullptr);
    tap(post->praiseBtn());
    // B's praise and now A's. The buttons are not checked, just the post as the screen holds it
    // after the reply.
    ASSERT_TRUE(waitUntil([&] { return detail->feedFrame()->field()->imFeedPraises.size() == 2; }, 10000));
    waitForToasts();

    // Rows before the comments do nothing; the comment row answers B.
    for (int r : {0, 1, 2})
        detail->tableViewDidSelectRowAtIndexPath(detail->tableView(), IndexPath::forRow(r, 0));
    EXPECT_EQ(findByType<XHInputView>(), nullptr);
    // Row 3 is B's comment, the first one. Choosing it opens the input box with a reply prompt and
    // remembers whom the answer is for.
    detail->tableViewDidSelectRowAtIndexPath(detail->tableView(), IndexPath::forRow(3, 0));
    settle();
    auto* box = findByType<XHInputView>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->placeholderLab()->text().startsWith(QStringLiteral("回复")));
    EXPECT_EQ(detail->replyUserId(), "10002");
    box->textView()->insertText(QStringLiteral("谢谢"));
    settle();
    screenshot(QStringLiteral("moments_detail_reply_box"));
    tap(box->sendButton());
    ASSERT_TRUE(waitUntil([&] { return detail->feedFrame()->field()->imFeedComments.size() == 2; }, 10000));
    // The addressee is forgotten once the comment is sent, so that the next one does not go to B
    // by mistake. The sent comment itself keeps it.
    EXPECT_TRUE(detail->replyUserId().isEmpty());
    EXPECT_EQ(detail->feedFrame()->field()->imFeedComments.last().replyUserId, "10002");
    // Her own comment's row opens the reply box all the same.
    waitForToasts();
    // Row 4 is 3 + 1, the reply A has just written. Choosing the row and touching its card behave
    // differently: here the box opens, while the card below refuses with a toast.
    detail->tableViewDidSelectRowAtIndexPath(detail->tableView(), IndexPath::forRow(4, 0));
    settle();
    // The text must not come, so this line waits out its full five seconds.
    EXPECT_FALSE(toastShows(QStringLiteral("不能回复自己的评论哦～")));
    EXPECT_EQ(detail->replyUserId(), "10001");
    box = findByType<XHInputView>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->placeholderLab()->text().startsWith(QStringLiteral("回复")));
    box->hide();
    waitForToasts();
    settle();
    screenshot(QStringLiteral("moments_detail_after_reply"));

    // A finger on a comment lands on its card: her own comment is refused, B's is answered.
    const auto shownBox = [] {
        // A box that was hidden may still exist, so finding one by type is not enough; it has to
        // be on screen as well.
        for (XHInputView* b : findAllByType<XHInputView>())
            if (isShown(b))
                return b;
        // The cast gives this return the same type as the one in the loop, which a lambda without
        // a declared return type needs.
        return static_cast<XHInputView*>(nullptr);
    };
    const auto card = [&](int row) -> QWidget* {
        // The table has a cell for a row that is in view, so the row is scrolled to the middle
        // first. If there is no cell all the same, the null pointer reaches the caller's ASSERT.
        detail->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::Middle, false);
        settle();
        auto* cell = dynamic_cast<BRFieldCommentCell*>(detail->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
        return cell ? cell->backView() : nullptr;
    };
    ASSERT_EQ(shownBox(), nullptr);
    ASSERT_NE(card(4), nullptr);
    tap(card(4));
    // Touching one's own comment is refused, and no box may open along with the toast.
    EXPECT_TRUE(toastShows(QStringLiteral("不能回复自己的评论哦～")));
    settle();
    EXPECT_EQ(shownBox(), nullptr);
    waitForToasts();
    ASSERT_NE(card(3), nullptr);
    tap(card(3));
    settle();
    box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->placeholderLab()->text().startsWith(QStringLiteral("回复")));
    EXPECT_EQ(detail->replyUserId(), "10002");
    box->hide();
    settle();

    // A withdrawn praise answered after the screen has gone still rewrites the cached post and
    // tells the other screens.
    FriendFieldData::sharedInstance().addFriendFieldDataWithlist({one.data});
    // The copy just put into the cache is from before the praise and the comments. What is found
    // in it afterwards must have been written by the late reply.
    int announced = 0;
    QObject listener;
    NotificationCenter::defaultCenter().addObserver(&listener, QStringLiteral("BRDetailDeleteFinishNotification"),
                                                    [&](const Notification&) { ++announced; });
    waitForToasts();
    post = dynamic_cast<BRFieldCell*>(detail->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(post, nullptr);
    // A has praised already, so a second tap takes her praise back.
    tap(post->praiseBtn());
    // Popping may already have deleted the screen. The guarded pointer is null in that case, and
    // deleting null does nothing, so the screen is not deleted twice.
    QPointer<BRPhotoDetailViewController> leaving(detail);
    detail->navigationController()->popViewController(false);
    // The screen is destroyed while its request is still on the way. From here on the detail
    // pointer must not be used.
    delete leaving.data();
    ASSERT_TRUE(waitUntil([&] { return announced == 1; }, 10000));
    const QVariantMap cachedAfter = FriendFieldData::sharedInstance().selectFromTableWithFeedId(feedId);
    // A's praise is gone and B's is left, while both comments are there. The outdated copy had
    // neither.
    EXPECT_EQ(cachedAfter.value("imFeedPraises").toList().size(), 1);
    EXPECT_EQ(cachedAfter.value("imFeedComments").toList().size(), 2);
    settle();

    // Going back empties the new notices; the history keeps them.
    ASSERT_EQ(top(album), notices);
    notices->back();
    settle();
    // The key is removed altogether, not set to an empty list, so the value read back is invalid.
    EXPECT_FALSE(UserDefaults::standard().objectForKey("about_me_messages").isValid());
    EXPECT_EQ(UserDefaults::standard().arrayForKey("history_messages").size(), 2);
    EXPECT_TRUE(album->noticeL()->text().isEmpty());
    tap(album->bellButton());
    settle();
    auto* empty = dynamic_cast<BRMessagesViewController*>(top(album));
    ASSERT_NE(empty, nullptr);
    // With no new notices the screen opens empty and in its cleaned state, and does not fall back
    // to the history.
    EXPECT_TRUE(empty->cleanMessages());
    EXPECT_TRUE(empty->messages().isEmpty());
    // The history is another screen of the same class on top of this one, hence the same cast
    // below and the check of its title.
    empty->history();
    settle();
    auto* history = dynamic_cast<BRMessagesViewController*>(top(album));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->title(), QStringLiteral("历史消息"));
    EXPECT_EQ(history->messages().size(), 2);
    // Nothing of the earlier steps is left over the list.
    waitForToasts();
    settle();
    screenshot(QStringLiteral("moments_notices_history"));
    history->back();
    settle();
    // Going back empties the new notices but leaves the history alone.
    EXPECT_EQ(UserDefaults::standard().arrayForKey("history_messages").size(), 2);
    empty->back();
    settle();

    // Offline, the album and the detail screen show the cached copies.
    const QVariantMap cached = call([&](auto c) { BRFieldManager::sharedManager().getFieldDetailWithFeedId(feedId, c); }).data.toMap();
    FriendFieldData::sharedInstance().addFriendFieldDataWithlist({cached});
    // Being offline is imitated by one failed request for the list. The post was put into the
    // cache just before, so one entry in the list must come from there.
    s_server->control("POST", "failNext", {{"path", "/feed/getMyFeed"}, {"status", 500}, {"body", "down"}});
    auto* offline = new BRPhotoListViewController;
    offline->setFriendId("10001");
    push(album, offline);
    ASSERT_TRUE(waitUntil([&] { return offline->list().size() == 1; }, 10000));
    EXPECT_EQ(offline->list().first()->feedId, feedId);
    // Armed just before the detail screen is pushed, so that its own request is the one that
    // fails.
    s_server->control("POST", "failNext", {{"path", "/feed/getOneFeed"}, {"status", 500}, {"body", "down"}});
    auto* offlineDetail = new BRPhotoDetailViewController;
    offlineDetail->setFeedId(feedId);
    offlineDetail->setFrom("list");
    push(offline, offlineDetail);
    ASSERT_TRUE(waitUntil([&] { return offlineDetail->feedFrame() && offlineDetail->feedFrame()->field(); }, 10000));
    EXPECT_EQ(offlineDetail->feedFrame()->field()->feedId, feedId);
    // Both comments must be in the cached copy, so what was stored is the whole post and not a
    // shortened one.
    EXPECT_EQ(offlineDetail->feedFrame()->field()->imFeedComments.size(), 2);
    settle();
    screenshot(QStringLiteral("moments_detail_offline"));

    offline->navigationController()->popViewController(false);
    settle();
    ASSERT_EQ(top(album), offline);

    // A refused deletion is announced and leaves for the album too; the post and its cached copy stay.
    auto openDetail = [&] {
        // Opens a new detail screen over the second album for each deletion, because the screen
        // leaves after an attempt. The wait uses EXPECT, since the lambda returns a pointer.
        auto* detail = new BRPhotoDetailViewController;
        detail->setFeedId(feedId);
        detail->setFrom("list");
        push(offline, detail);
        EXPECT_TRUE(waitUntil([&] { return detail->feedFrame() && detail->feedFrame()->field(); }, 10000));
        return detail;
    };
    // Compares ids, so the check also holds for an album with other posts in it.
    auto lacksPost = [&](BRPhotoListViewController* screen) {
        for (const auto& p : screen->list())
            if (p->feedId == feedId)
                return false;
        return true;
    };
    struct Refusal {
        const char* what;
        QJsonObject reply;
    };
    // One request fails at the HTTP level, the other is answered properly with code 0. Both must
    // end the same way on the screen.
    const Refusal refusals[] = {
        {"the server is down", {{"status", 500}, {"body", "down"}}},
        {"the server says no", {{"contentType", "application/json"},
                                {"body", QJsonObject{{"code", 0}, {"data", QJsonObject{{"info", "删除失败了"}}}}}}},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // The table of cases is constant, so the path is added to a copy.
        QJsonObject armed = r.reply;
        armed.insert("path", "/feed/deleteFeed");
        s_server->control("POST", "failNext", armed);
        BRPhotoDetailViewController* refused = openDetail();
        // The counter is shared with the earlier steps and is reset after the screen has opened,
        // so what it counts belongs to this deletion.
        announced = 0;
        // Reports the deletion directly, as the cell would, so no question has to be answered on
        // the way.
        refused->fieldDidDeleteWithFeedId(feedId, IndexPath::forRow(0, 0));
        EXPECT_TRUE(waitUntil([&] { return top(album) == offline; }, 10000));
        EXPECT_EQ(announced, 1);
        // The refused post must still be in the cache; dropping it before the server agrees would
        // lose it while offline.
        EXPECT_FALSE(FriendFieldData::sharedInstance().selectFromTableWithFeedId(feedId).isEmpty());
        waitForToasts();
    }
    settle();
    EXPECT_FALSE(lacksPost(offline)) << "the album keeps the post";

    // A deletion the server made leaves for the album, which drops it.
    BRPhotoDetailViewController* deleting = openDetail();
    announced = 0;
    deleting->fieldDidDeleteWithFeedId(feedId, IndexPath::forRow(0, 0));
    ASSERT_TRUE(waitUntil([&] { return top(album) == offline; }, 10000));
    EXPECT_EQ(announced, 1);
    // Two albums are in the stack, one above the other, and both must drop the post. The lower one
    // is not on screen and learns of it through the announcement.
    EXPECT_TRUE(waitUntil([&] { return lacksPost(offline) && lacksPost(album); }, 10000));
    EXPECT_TRUE(FriendFieldData::sharedInstance().selectFromTableWithFeedId(feedId).isEmpty());
    settle();
    screenshot(QStringLiteral("moments_album_after_delete"));

    // B's tap on the old notice: the server says the post is gone.
    ASSERT_NO_FATAL_FAILURE(become("13800000002"));
    // The notice is written straight into the user defaults, because B's socket is closed and
    // nothing is delivered. This has to happen before the screen is created, which finds one
    // notice on opening.
    UserDefaults::standard().setObject(QVariantList{QVariantMap{{"headImage", ""}, {"name", "陈安娜"}, {"reply", "谢谢"},
                                                                {"buildTime", ""}, {"feedText", "春天"}, {"feedId", feedId}}},
                                       "about_me_messages");
    auto* bNotices = open(new BRMessagesViewController);
    ASSERT_EQ(bNotices->messages().size(), 1);
    bNotices->tableViewDidSelectRowAtIndexPath(bNotices->tableView(), IndexPath::forRow(0, 0));
    EXPECT_TRUE(toastShows(QStringLiteral("此贴已经被删除")));
    // The detail screen must not open for a post that is gone.
    EXPECT_EQ(top(bNotices), bNotices);
    screenshot(QStringLiteral("moments_notice_deleted_post"));
    waitForToasts();
    // Any answer of the server other than 1 says the post is gone, its own code -1 too; only a
    // request that failed says so instead.
    struct Answer {
        const char* what;
        QJsonObject reply;
        const char* toast;
    };
    // What counts is whether the server gave a readable answer. Code -1 does, and so does code 1
    // without a post, and both mean that the post is gone. Status 500 or an HTML page are no such
    // answer and are shown as a network error.
    const Answer answers[] = {
        {"code -1 with data", {{"contentType", "application/json"},
                               {"body", QJsonObject{{"code", -1}, {"data", QJsonObject{{"info", "动态不存在"}}}}}},
         "此贴已经被删除"},
        {"code -1 alone", {{"contentType", "application/json"}, {"body", QJsonObject{{"code", -1}}}}, "此贴已经被删除"},
        {"code 1 without a post", {{"contentType", "application/json"}, {"body", QJsonObject{{"code", 1}}}}, "此贴已经被删除"},
        {"an HTTP error", {{"status", 500}, {"body", "down"}}, "网络异常"},
        {"a body that is no JSON object", {{"contentType", "text/html"}, {"body", "<html>busy</html>"}}, "网络异常"},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        QJsonObject armed = a.reply;
        armed.insert("path", "/feed/getOneFeed");
        s_server->control("POST", "failNext", armed);
        bNotices->tableViewDidSelectRowAtIndexPath(bNotices->tableView(), IndexPath::forRow(0, 0));
        EXPECT_TRUE(toastShows(QString::fromUtf8(a.toast)));
        EXPECT_EQ(top(bNotices), bNotices);
        // Neighbouring cases expect the same text, so a toast left over from one would make the
        // next pass unseen.
        waitForToasts();
    }
}

// The first load builds the post from the reply's data whatever its result; the refused reload
// on appearing keeps it.
TEST_F(AlbumScreens, TheViewersFirstLoadShowsThePostARefusalCarries)
{
    const QJsonObject post{{"feedId", "F-REFUSED"}, {"userId", "10001"}, {"feedText", "still here"},
                           {"feedImgs", "http://127.0.0.1:1/a.jpg,http://127.0.0.1:1/b.jpg"},
                           {"imFeedPraises", QJsonArray{QJsonObject{{"userId", "10002"}, {"userName", "B"}}}}};
    // The refusal still carries the whole post in its data, which is what the first load builds
    // the screen from.
    const QJsonObject refusal{{"result", 0}, {"data", post}};
    // Two requests are armed: the first load and the reload when the screen appears. With one, the
    // reload would get the server's real answer for an unknown id.
    s_server->control("POST", "failNext",
                      {{"path", "/feed/getOneFeed"}, {"count", 2}, {"status", 200},
                       {"body", QString::fromUtf8(QJsonDocument(refusal).toJson(QJsonDocument::Compact))},
                       {"contentType", "application/json"}});
    auto* viewer = new BRPhotoViewController;
    viewer->setFeedId("F-REFUSED");
    viewer->setContactId("10001");
    open(viewer);
    ASSERT_TRUE(waitUntil([&] { return viewer->countLabel() != nullptr; }, 10000));
    EXPECT_EQ(viewer->countLabel()->text(), "1/2");
    // Waits until the log shows the second request, since the values below matter only after the
    // reload has been refused.
    ASSERT_TRUE(waitUntil([&] { return s_server->log().count("/feed/getOneFeed") >= 2; }, 10000));
    settle();
    // One praise and two pictures came with the first reply, and the refused reload must not clear
    // them.
    EXPECT_EQ(viewer->rPraiseButton()->title(), "1");
    EXPECT_EQ(viewer->countLabel()->text(), "1/2");
}

// The overview: header and album rows for oneself, the buttons row too for anybody else; only
// the album row opens the album, and the other user's two buttons have no action.
TEST_F(AlbumScreens, OverviewRowsOpenOnlyTheAlbum)
{
    struct Case {
        const char* userId;
        int rows;
    };
    // One's own overview has no row of buttons, so it has 2 rows against 3 for another user.
    for (const Case& c : {Case{"10001", 2}, Case{"10002", 3}}) {
        SCOPED_TRACE(c.userId);
        auto* root = open(new ViewController);
        auto* overview = new BRAlbumViewController;
        overview->setUserId(QString::fromLatin1(c.userId));
        push(root, overview);
        // The user's data arrives after the screen has opened, and the name and the album title
        // below depend on it.
        ASSERT_TRUE(waitUntil([&] { return !overview->userInfo().isEmpty(); }, 10000));
        settle();
        EXPECT_EQ(overview->title(), QStringLiteral("详细资料"));
        TableView* table = overview->tableView();
        ASSERT_EQ(table->numberOfRowsInSection(0), c.rows);
        for (int r = 0; r < c.rows; ++r)
            EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(r, 0)).height(), r == 1 ? 160 : 88) << r;
        auto* head = dynamic_cast<BRAlbumHeaderCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->idLabel()->text(), QStringLiteral("Brisel号: %1").arg(c.userId));
        EXPECT_TRUE(isShown(head->nameLabel()));
        EXPECT_FALSE(head->nameLabel()->text().isEmpty());
        screenshot(QStringLiteral("moments_album_overview_%1").arg(c.rows == 2 ? "own" : "other"));

        // The step of 2 visits rows 0 and 2 and leaves out the album at row 1. For oneself that is
        // row 0 alone.
        for (int r = 0; r < c.rows; r += 2) {
            table->tapRow(IndexPath::forRow(r, 0));
            settle();
            EXPECT_EQ(top(root), overview) << "row " << r << " opens nothing";
        }
        table->tapRow(IndexPath::forRow(1, 0));
        auto* album = dynamic_cast<BRPhotoListViewController*>(top(root));
        ASSERT_NE(album, nullptr);
        // The album is opened under the user's name, taken from the overview's data, and not under
        // a title of its own.
        EXPECT_EQ(album->title(), overview->userInfo().value(QStringLiteral("userName")).toString());
        EXPECT_EQ(album->friendId(), QString::fromLatin1(c.userId));
        settle();
        root->navigationController()->popViewController(false);
        settle();
        ASSERT_EQ(top(root), overview);
        if (c.rows == 2)
            continue;

        // The buttons are shown and do nothing: no chat, no question, the friend stays.
        auto* buttons = dynamic_cast<BRAlbumOtherCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(2, 0)));
        ASSERT_NE(buttons, nullptr);
        // Makes sure of the friendship beforehand; without it, the check after the taps would
        // prove nothing.
        ASSERT_TRUE(TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(QStringLiteral("10002")));
        for (Button* button : {buttons->sendButton(), buttons->deleteButton()}) {
            SCOPED_TRACE(button->title().toStdString());
            EXPECT_TRUE(isShown(button));
            // The messages on screen before the tap are the yardstick, so one that was there
            // already does not count against the button.
            const QStringList shown = screenMessages();
            tap(button);
            settle();
            EXPECT_EQ(top(root), overview);
            EXPECT_EQ(screenMessages(), shown) << "no message comes up";
        }
        EXPECT_TRUE(TOSQDBContactsDataModel::sharedInstance().isFriendWithContactId(QStringLiteral("10002")));
        // The server's own count shows that no deletion was requested. A missing count reads as -1
        // and fails, so it cannot pass for 0.
        EXPECT_EQ(s_server->control("GET", "requests", {{"path", "/chat/delFriend"}}).toObject().value("count").toInt(-1), 0);
        waitForToasts();
    }
}

// The overview's album row has a slot for each of the first three addresses of the "album" text,
// an empty one included, which loads nothing; without "album" the row has none.
TEST_F(AlbumScreens, OverviewAlbumRowGivesEveryAddressASlot)
{
    const QString a = QStringLiteral("http://127.0.0.1:1/a.jpg");
    const QString b = QStringLiteral("http://127.0.0.1:1/b.jpg");
    // The value for "album", where undefined means that the key is left out, then the addresses
    // expected from it and which slots stay empty.
    struct Case {
        const char* what;
        QJsonValue album;
        QStringList addresses;
        QList<bool> empty;
    };
    // The text is split at the commas and empty parts are kept. An empty text thus gives one empty
    // address, and two commas in a row give an empty one in the middle, so the last picture stays
    // in the third slot.
    const Case cases[] = {
        {"empty text", QString(), {QString()}, {true}},
        {"empty middle", QStringLiteral("%1,,%2").arg(a, b), {a, QString(), b}, {false, true, false}},
        {"no album", QJsonValue(QJsonValue::Undefined), {}, {}},
    };
    auto* root = open(new ViewController);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject data;
        if (!c.album.isUndefined())
            data.insert("album", c.album);
        s_server->control("POST", "failNext",
                          {{"path", "/feed/getFeedAlbum"}, {"contentType", "application/json"},
                           {"body", QJsonObject{{"code", 1}, {"data", data}}}});
        const auto albumCalls = [] {
            return s_server->control("GET", "requests", QJsonObject{{"path", "/feed/getFeedAlbum"}}).toObject().value("count").toInt(-1);
        };
        // The server counts over the whole test, so a new request is recognised by a rise above
        // the number before the screen opened.
        const int before = albumCalls();
        auto* overview = new BRAlbumViewController;
        overview->setUserId(QStringLiteral("10002"));
        push(root, overview);
        ASSERT_TRUE(waitUntil([&] { return albumCalls() > before && !overview->userInfo().isEmpty(); }, 10000));
        // The result is ignored because the comparison after it reports both lists if they still
        // differ.
        waitUntil([&] { return overview->thumbAlbum() == c.addresses; }, 3000);
        settle();
        EXPECT_EQ(overview->thumbAlbum(), c.addresses);
        auto* row = dynamic_cast<BRAlbumPhotoCell*>(overview->tableView()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
        ASSERT_NE(row, nullptr);
        const QList<ImageView*> thumbs = row->thumbnails();
        ASSERT_EQ(thumbs.size(), c.empty.size());
        for (int i = 0; i < thumbs.size(); ++i) {
            EXPECT_TRUE(isShown(thumbs.at(i))) << i;
            EXPECT_EQ(Geometry::frame(thumbs.at(i)), QRectF(120 + 60 * i, 14, 44, 44)) << i;
            // The empty slot has its frame and is shown like the others; it merely has no picture.
            if (c.empty.at(i)) {
                EXPECT_TRUE(thumbs.at(i)->image().isNull()) << i;
            }
        }
        if (c.empty.size() == 1)
            screenshot(QStringLiteral("moments_album_overview_empty_slot"));
        root->navigationController()->popViewController(false);
        settle();
    }
}

// Another user's album keeps the opener's title; a tap on its background picture changes the
// signed-in user's own background, which the album shows until it is left.
TEST_F(AlbumScreens, AnotherUsersAlbumKeepsItsTitleAndChangesOnesOwnBackground)
{
    // The folder must exist before the picture is saved, as saving does not create it. The file is
    // what the picker will offer.
    QDir().mkpath(ImagePickerController::libraryFolder());
    ASSERT_TRUE(picture(QColor(255, 170, 0)).save(ImagePickerController::libraryFolder() + "/beach.png"));
    ASSERT_NO_FATAL_FAILURE(become("13800000002"));
    // A's background is noted down first, so that it can be shown later that B's change did not
    // touch it.
    const QString friendsBefore =
        call([](auto c) { BRFieldManager::sharedManager().getFieldBackgroundWithId("10001", c); }).data.toString();
    auto* album = new BRPhotoListViewController;
    album->setTitle(QStringLiteral("陈安娜"));
    album->setFriendId("10001");
    open(album);
    // The text comes with the loaded album, so it serves as the sign that loading is done before
    // the title is checked.
    ASSERT_TRUE(waitUntil([&] { return !album->photoListL()->text().isEmpty(); }, 10000));
    EXPECT_EQ(album->title(), QStringLiteral("陈安娜"));
    EXPECT_FALSE(album->isOwnAlbum());
    screenshot(QStringLiteral("moments_album_of_friend"));

    tap(album->imageView());
    settle();
    EXPECT_NE(findByText(QStringLiteral("请选择图片来源")), nullptr);
    QWidget* library = findByText(QStringLiteral("从相册选择"));
    ASSERT_NE(library, nullptr);
    screenshot(QStringLiteral("moments_album_of_friend_background_sheet"));
    tap(library);
    // The path to the cropper has three stages: the sheet for the source, the picker and then the
    // crop view. Each is awaited by name before it is touched.
    ASSERT_TRUE(waitUntil([] { return findByName(QStringLiteral("pickerPhoto")) != nullptr; }, 5000));
    settle();
    tap(findByName(QStringLiteral("pickerPhoto")));
    ASSERT_TRUE(waitUntil([] { return findByName(QStringLiteral("imageCropper")) != nullptr; }, 5000));
    settle();
    // The picker may have hidden the bars: once it is gone they show again.
    const auto hideBars = [&] {
        // Both bars are hidden by the test itself, so if they show again later, the end of
        // cropping has brought them back.
        Screen::main().setStatusBarHidden(true);
        album->navigationController()->setNavigationBarHidden(true, false);
    };
    const auto barsShown = [&] {
        return !Screen::main().isStatusBarHidden() && !album->navigationController()->isNavigationBarHidden();
    };
    hideBars();
    tap(findByName(QStringLiteral("cropConfirm")));
    // The address is empty until the crop has been uploaded, so its first value marks the end of
    // the upload.
    ASSERT_TRUE(waitUntil([&] { return !album->headImageUrlString().isEmpty(); }, 10000));
    EXPECT_TRUE(waitUntil(barsShown, 5000));
    const QString url = album->headImageUrlString();
    // The uploaded square crop is what the album shows.
    EXPECT_TRUE(waitUntil([&] {
        // The library picture is 300 by 200, so a picture with equal sides must be the crop and
        // not the original.
        const QImage shown = album->imageView()->image();
        return !shown.isNull() && shown.width() == shown.height();
    }, 10000));
    settle();
    screenshot(QStringLiteral("moments_album_of_friend_background_changed"));
    // The album on screen belongs to 10001, but the change goes to the signed-in user 10002. A's
    // own background must be what it was.
    EXPECT_EQ(call([](auto c) { BRFieldManager::sharedManager().getFieldBackgroundWithId("10002", c); }).data.toString(), url);
    EXPECT_EQ(call([](auto c) { BRFieldManager::sharedManager().getFieldBackgroundWithId("10001", c); }).data.toString(),
              friendsBefore);

    // A cancelled crop also shows the bars again, and changes nothing.
    tap(album->imageView());
    settle();
    tap(findByText(QStringLiteral("从相册选择")));
    ASSERT_TRUE(waitUntil([] { return findByName(QStringLiteral("pickerPhoto")) != nullptr; }, 5000));
    settle();
    tap(findByName(QStringLiteral("pickerPhoto")));
    ASSERT_TRUE(waitUntil([] { return findByName(QStringLiteral("imageCropper")) != nullptr; }, 5000));
    settle();
    hideBars();
    tap(findByName(QStringLiteral("cropCancel")));
    // Both must hold at once: the cropper has gone and the bars have come back.
    EXPECT_TRUE(waitUntil([&] { return findByName(QStringLiteral("imageCropper")) == nullptr && barsShown(); }, 5000));
    settle();
    EXPECT_EQ(album->headImageUrlString(), url);

    // A refused change says nothing and the album keeps the picture the server still has.
    QFile::remove(ImagePickerController::libraryFolder() + "/beach.png");
    // The first picture has been removed, so the photo the picker offers now is this one, and a
    // wrongly accepted change would be visible by its colour.
    ASSERT_TRUE(picture(QColor(30, 90, 200)).save(ImagePickerController::libraryFolder() + "/sea.png"));
    const QImage kept = album->imageView()->image();
    // Only the change of the background is refused; the upload before it goes through. The refusal
    // has a text, which must not be shown.
    s_server->control("POST", "failNext", {{"path", "/feed/changeBackImage"}, {"contentType", "application/json"},
                                           {"body", QJsonObject{{"code", 0}, {"data", QJsonObject{{"info", "更换失败"}}}}}});
    tap(album->imageView());
    settle();
    tap(findByText(QStringLiteral("从相册选择")));
    ASSERT_TRUE(waitUntil([] { return findByName(QStringLiteral("pickerPhoto")) != nullptr; }, 5000));
    settle();
    tap(findByName(QStringLiteral("pickerPhoto")));
    ASSERT_TRUE(waitUntil([] { return findByName(QStringLiteral("imageCropper")) != nullptr; }, 5000));
    settle();
    tap(findByName(QStringLiteral("cropConfirm")));
    // The address changes as soon as the upload is done, before the server refuses to use it. This
    // marks the moment to wait from, not a success.
    ASSERT_TRUE(waitUntil([&] { return album->headImageUrlString() != url; }, 10000));
    // Nothing on the screen tells that the refusal has arrived, so time is given for it before
    // checking that nothing changed.
    pump(1500);
    settle();
    EXPECT_EQ(album->imageView()->image(), kept);
    EXPECT_EQ(findByText(QStringLiteral("更换失败")), nullptr);
    EXPECT_EQ(findByText(QStringLiteral("发送失败")), nullptr);
    // The server still has the address from the first, accepted change.
    EXPECT_EQ(call([](auto c) { BRFieldManager::sharedManager().getFieldBackgroundWithId("10002", c); }).data.toString(), url);
}

// The publishing picker's camera cell: the photo taken is saved in the camera roll and joins
// the post checked, with a library photo of the same pick; nine photos then close the grid.
TEST_F(AlbumScreens, PublishingPickerTakesAPhotoWithItsCameraCell)
{
    const QString roll = PhotoLibrary::folder();
    ASSERT_TRUE(picture(Qt::darkCyan).save(QDir(roll).filePath(QStringLiteral("library.jpg"))));
    const QString view = QDir(Sandbox::home()).filePath(QStringLiteral("camera-view.png"));
    // Scaled to 360 by 240, so the camera's photo can be told from the library's, which is 300 by
    // 200, by its size.
    ASSERT_TRUE(picture(QColor(230, 120, 20)).scaled(360, 240).save(view));
    // The picture takes the place of a real camera and has to be set before the camera is opened.
    Config::setOverride(QStringLiteral("camera/source"), view);

    auto* root = open(new ViewController);
    auto* publish = new BRPublishViewController;
    push(root, publish);
    // Seven photos leave room for exactly two more, the one from the library and the one from the
    // camera.
    QList<QImage> seven;
    for (int i = 0; i < 7; ++i)
        seven << picture(QColor::fromHsv(i * 45, 200, 220));
    publish->pickerDidSelectPhotos(seven);
    settle();
    QWidget* add = nullptr;
    // The photos are items 0 to 6, so the add cell is item 7.
    for (QWidget* cell : publish->collectionView()->findChildren<QWidget*>())
        if (cell->property("br_item").isValid() && cell->property("br_item").toInt() == 7 && cell->isVisible())
            add = cell;
    ASSERT_NE(add, nullptr);
    tap(add);
    settle();
    SGImagePickerController* picker = publish->picker();
    ASSERT_NE(picker, nullptr);
    // The albums are read after the picker has opened, so the group can be tapped only when the
    // list is filled.
    ASSERT_TRUE(waitUntil([&] { return !picker->assetsGroupVC()->groups().isEmpty(); }));
    tap(findByText(QStringLiteral("相机 (1)")));
    settle();
    auto* grid = qobject_cast<SGCollectionController*>(picker->topViewController());
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->showsCameraCell());
    ASSERT_TRUE(waitUntil([] { return findByType<SGCameraCell>() != nullptr; }));
    tap(findByType<SGCameraCell>());
    settle();
    auto* shutter = qobject_cast<Button*>(findByName(QStringLiteral("pickerCameraShutter")));
    ASSERT_NE(shutter, nullptr);
    // The shutter is not enabled until the camera is ready, and a tap before that would do
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return shutter->isEnabled(); }));
    tap(shutter);
    // The library's photo and the one just taken, which is added at the end.
    ASSERT_TRUE(waitUntil([&] { return grid->assetModels().size() == 2; }));
    settle();
    // A photo just taken is checked without a tap; the library photo has to be chosen by hand
    // below.
    EXPECT_TRUE(grid->assetModels().last()->isSelected);
    EXPECT_EQ(QDir(roll).entryList({QStringLiteral("IMG_*.png")}, QDir::Files).size(), 1);
    // The camera cell takes a place in the grid, so the photo's index has to be converted into an
    // item number first.
    auto* library = dynamic_cast<SGShowCell*>(grid->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(grid->itemForPhotoAtIndex(0), 0)));
    ASSERT_NE(library, nullptr);
    tap(library->selectedButton());
    settle();
    // Waits until the thumbnails are drawn, so that the screenshot does not show empty cells.
    ASSERT_TRUE(waitUntil([&] {
        for (auto* cell : findAllByType<SGShowCell>())
            if (cell->thumbnailView()->image().isNull())
                return false;
        return true;
    }));
    screenshot(QStringLiteral("moments_publish_picker_camera_taken"));
    tap(findByText(QStringLiteral("完成")));
    ASSERT_TRUE(waitUntil([&] { return publish->dataSource().size() == 9; }, 10000));
    settle();
    // The library photo comes before the camera's although it was checked second, so the order
    // follows the grid and not the taps.
    EXPECT_EQ(publish->dataSource().at(7).size(), QSize(300, 200));
    EXPECT_EQ(publish->dataSource().at(8).size(), QSize(360, 240));
    EXPECT_EQ(publish->collectionView()->numberOfItemsInSection(0), 9);  // no add cell any more
    screenshot(QStringLiteral("moments_publish_with_camera_photo"));
}

}  // namespace

// Each photo of the viewer is scaled to fill its box (the view's width, half its height): the
// whole picture shows, stretched, and nothing of its sides is cut away.
TEST_F(AlbumScreens, TheViewersPhotosAreScaledToFillTheirBox)
{
    // Blue, red and green bands: the two outer ones take 80 of the 400 columns each, a fifth of
    // the width.
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QPainter paint(&wide);
    paint.fillRect(QRect(0, 0, 80, 100), Qt::blue);
    paint.fillRect(QRect(320, 0, 80, 100), Qt::green);
    // The painter has to be finished with the image before the image is handed on for upload.
    paint.end();
    // Empty until the answer comes. A failed upload gives an empty list, so it ends the wait at
    // once and is caught by the size check.
    std::optional<QVariantList> urls;
    TOBusinessManager::upLoadImageWithArray({wide}, [&](int result, const QVariant& data) {
        urls = result == 1 ? data.toList() : QVariantList();
    });
    ASSERT_TRUE(waitUntil([&] { return urls.has_value(); }, 10000));
    ASSERT_EQ(urls->size(), 1);
    const Reply published = call([&](auto c) {
        BRFieldManager::sharedManager().publishWithContent(QStringLiteral("宽照片"), {urls->first().toString()}, c);
    });
    ASSERT_EQ(published.result, 1);
    auto* viewer = new BRPhotoViewController;
    viewer->setFeedId(published.data.toMap().value("feedId").toString());
    viewer->setContactId(QStringLiteral("10001"));
    open(viewer);
    ImageView* photo = nullptr;
    // The photo's view appears after the post has loaded and its picture later still, so both are
    // checked on each turn.
    ASSERT_TRUE(waitUntil([&] {
        photo = dynamic_cast<ImageView*>(findByName(QStringLiteral("viewerPhoto0")));
        return photo && !photo->image().isNull();
    }, 10000));
    settle();
    const QRectF box = screenArea(photo);
    const double w = Geometry::bounds(viewer->view()).width();
    EXPECT_NEAR(box.width(), w, 1);
    EXPECT_NEAR(box.height(), Geometry::bounds(viewer->view()).height() / 2, 1);
    // The channels may differ by less than 60, which allows for blending and a changed copy but
    // still keeps the three bands apart.
    const auto near = [](const QColor& seen, const QColor& want) {
        return std::abs(seen.red() - want.red()) < 60 && std::abs(seen.green() - want.green()) < 60
               && std::abs(seen.blue() - want.blue()) < 60;
    };
    const double y = box.center().y();
    // The picture is four times as wide as high. In a box of 375 by 333, filling it with the
    // proportions kept would need a width of 1332, and just the middle 28 percent would show, red
    // from side to side. Blue and green 20 points from the edges therefore prove the stretching;
    // each band is 75 points wide there.
    for (const auto& [x, colour] : {std::pair{box.left() + 20, QColor(Qt::blue)}, std::pair{box.center().x(), QColor(Qt::red)},
                                    std::pair{box.right() - 20, QColor(Qt::green)}}) {
        const QColor seen = colourAt(QPointF(x, y));
        EXPECT_TRUE(near(seen, colour)) << x << ": " << seen.name().toStdString();
    }
    screenshot(QStringLiteral("moments_viewer_wide_photo"));
}
