// The moments feed screen against the local server, driven through the screen: loading, paging,
// the cache, praise, comments, replies, the comment popover, deletion, the background picture and
// the notices; two users take turns on this device (each signing in as the other signs out).
#include "FieldReply.h"
#include "PixelCheck.h"
#include "ServerSuite.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "contacts/TODetailViewController.h"
#include "moments/BRFieldCell.h"
#include "moments/BRFieldCommentCell.h"
#include "moments/BRFieldCommentFrame.h"
#include "moments/BRFieldFrameModal.h"
#include "moments/BRFieldManager.h"
#include "moments/BRFieldModel.h"
#include "moments/BRFriendFieldViewController.h"
#include "moments/BRMessageButton.h"
#include "moments/BRMessagesViewController.h"
#include "moments/BRPhotoDetailViewController.h"
#include "moments/BRPopupView.h"
#include "moments/CirclePhotoView.h"
#include "moments/XHInputView.h"
#include "net/TOAccountModel.h"
#include "net/TOBusinessManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/ImageCropViewController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/LoadMoreFooter.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/Pasteboard.h"
#include "platform/ui/text/RichLabel.h"
#include "platform/ui/text/TextView.h"
#include "storage/FriendFieldData.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "contacts/TOContactsModel.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Each test starts from a reset server with 13800000001 (user 10001) signed in and may hand the
// device to 13800000002 (user 10002) through become. The helpers publish through the manager, open
// the feed and scroll to rows, while the tests act on the widgets and then poll the feed's own
// list until the server's answer has arrived. A section of the table is an index into datas(),
// with row 0 the post, row 1 the praises and the comments from row 2.
class FeedScreen : public ServerSuite {
protected:
    void SetUp() override
    {
        // The reset comes before the sign-in because the sign-in needs the fresh server. A fatal
        // failure inside either helper only returns from that helper, so the wrapper is what stops
        // the set-up here.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        ASSERT_NO_FATAL_FAILURE(become("13800000001"));
    }

    void TearDown() override { TOSocketManager::sharedInstance().disconnect(); }

    // Switches the device to another account. The old user's socket is dropped before the new
    // sign-in, and the socket is not connected again here: a test that wants notices pushed must
    // call connect itself. Callers wrap this in ASSERT_NO_FATAL_FAILURE, because the assertion
    // below ends only this function and the test would otherwise go on as the wrong user.
    static void become(const char* mobile)
    {
        TOSocketManager::sharedInstance().disconnect();
        const auto outcome = signIn(QString::fromLatin1(mobile));
        ASSERT_TRUE(outcome && outcome->result == 1);
    }

    using Reply = FieldReply;

    // Runs one manager operation and waits for its completion. If no reply came, the result is -2
    // with empty data, so a check for result 1 fails in the ordinary way and needs no separate
    // test for a missing answer.
    static Reply call(const std::function<void(BRFieldManager::Completed)>& operation)
    {
        return runFieldCall(operation).value_or(Reply{-2, {}});
    }

    // Makes a plain picture with a darker block in its middle half, so that it has some structure
    // on the screenshots. At the default 300 by 200 the block starts at (75, 50) and measures 150
    // by 100.
    static QImage picture(const QColor& color, int w = 300, int h = 200)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        QPainter p(&image);
        p.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), color.darker(160));
        return image;
    }

    // A's post with three uploaded photos and her own comment; returns its id.
    static QString publishWithPhotos()
    {
        // The optional tells an unfinished upload from a failed one: a failure stores an empty
        // list, which ends the wait at once and then shows up as 0 addresses where 3 are expected.
        std::optional<QVariantList> urls;
        TOBusinessManager::upLoadImageWithArray({picture(Qt::red), picture(Qt::green), picture(Qt::blue)},
                                                [&](int result, const QVariant& data) {
                                                    urls = result == 1 ? data.toList() : QVariantList();
                                                });
        waitUntil([&] { return urls.has_value(); }, 10000);
        EXPECT_EQ(urls.value_or(QVariantList()).size(), 3);
        QStringList images;
        for (const QVariant& u : urls.value_or(QVariantList()))
            images << u.toString();
        // The post can only be published once the upload has answered, because it carries the
        // addresses the server gave and not the pictures themselves.
        const Reply published = call([&](auto c) {
            BRFieldManager::sharedManager().publishWithContent(QStringLiteral("春天来了，去公园拍了几张照片"), images, c);
        });
        EXPECT_EQ(published.result, 1);
        const QString feedId = published.data.toMap().value("feedId").toString();
        // This comment is the one the tests later find at row 2 of the post's section.
        EXPECT_EQ(call([&](auto c) { BRFieldManager::sharedManager().takeCommentWithFeedId(feedId, "", "好看吧", c); }).result, 1);
        return feedId;
    }

    // Shows a new feed as the root of its own navigation and returns it once it has posts and its
    // refresh header has come to rest. It needs at least one post, from the server or the cache,
    // or the expectation on the list fails. The second wait's result is not checked, so a header
    // still turning after its timeout does not by itself fail a test.
    BRFriendFieldViewController* openFeed()
    {
        auto* feed = new BRFriendFieldViewController;
        auto* navigation = new RCDNavigationViewController(feed);
        showInWindow(navigation);
        settle();
        EXPECT_TRUE(waitUntil([&] { return !feed->datas().isEmpty(); }, 10000));
        waitUntil([&] { return !feed->tableView()->refreshHeader()->isRefreshing(); }, 5000);
        settle();
        return feed;
    }

    // Finds the post by id and returns its section, or -1 when the feed does not list it. A
    // refresh, a publication or a deletion can move posts, so the tests ask again after such steps
    // instead of keeping an old number.
    static int sectionOf(BRFriendFieldViewController* feed, const QString& feedId)
    {
        for (int i = 0; i < feed->datas().size(); ++i)
            if (feed->datas().at(i)->field()->feedId == feedId)
                return i;
        return -1;
    }

    // Scrolls without animation and lays the table out at once, so that the row's cell exists when
    // it is asked for. The result can be null and belongs to the table, which may use the cell for
    // another row after a reload; callers take it afresh after each change.
    static TableViewCell* showRow(BRFriendFieldViewController* feed, const IndexPath& path,
                                  TableViewScrollPosition position = TableViewScrollPosition::Top)
    {
        feed->tableView()->scrollToRowAtIndexPath(path, position, false);
        feed->tableView()->layoutIfNeeded();
        settle();
        return feed->tableView()->cellForRowAtIndexPath(path);
    }

    // Lets the toasts fade before the next step, so that a later search by text does not find an
    // old one and a screenshot does not show it. It gives up quietly after its timeout.
    static void waitForToasts()
    {
        waitUntil([] { return TOShowLoding::hudViews().isEmpty(); }, 4000);
    }
};

// The steps build on one another: A's post and comment, then B's praise and reply, then A's return
// to two notices, the two popovers, the deletion and the sign-out. The comment counts run 1, 2 and
// back to 1, and each step depends on the state left by the one before.
TEST_F(FeedScreen, FriendsPostWithGridPraiseReplyAndNoticesBackToTheAuthor)
{
    const QString feedId = publishWithPhotos();

    // B sees A's post with its photo grid under the header.
    ASSERT_NO_FATAL_FAILURE(become("13800000002"));
    BRFriendFieldViewController* feed = openFeed();
    int section = sectionOf(feed, feedId);
    ASSERT_GE(section, 0);
    EXPECT_EQ(feed->tableView()->numberOfRowsInSection(section), 3);  // post, praises, one comment
    // The author's avatar comes from the local server (it has no placeholder while it loads).
    EXPECT_TRUE(waitUntil([&] {
        // The cell is looked up on every poll, because a refresh in the meantime can reload the
        // table and a cell kept from before might then show another row.
        auto* post = dynamic_cast<BRFieldCell*>(feed->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, section)));
        return post && !post->headImageView()->image().isNull();
    }, 8000));
    settle();
    screenshot(QStringLiteral("moments_feed_top"));
    // The big avatar straddles the picture's lower edge; the bell above it stays seen and takes
    // a finger where the two meet.
    QWidget* bell = findByName(QStringLiteral("feedBell"));
    QWidget* avatar = findByName(QStringLiteral("feedHeadButton"));
    ASSERT_TRUE(bell && avatar);
    EXPECT_TRUE(standsOut(bell));
    // The two frames can be compared directly only while the bell and the avatar have the same
    // parent. The centre of their overlap is then mapped from that parent to the window, where the
    // hit test works.
    const QRectF shared = Geometry::frame(bell).intersected(Geometry::frame(avatar));
    ASSERT_FALSE(shared.isEmpty());
    const QPoint where = bell->parentWidget()->mapTo(bell->window(), shared.center().toPoint());
    QWidget* hit = bell->window()->childAt(where);
    // childAt gives the deepest widget at the point, so a hit on a part inside the bell counts as
    // well as one on the bell itself.
    EXPECT_TRUE(hit == bell || bell->isAncestorOf(hit));
    auto* cell = dynamic_cast<BRFieldCell*>(showRow(feed, IndexPath::forRow(0, section)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->photoView()->imageViews().size(), 3);
    EXPECT_EQ(cell->nameLabel()->title(), QStringLiteral("陈安娜"));
    // B is looking at A's post, so there is no deletion to offer. The author's own view, where the
    // button shows, is checked in a later test.
    EXPECT_FALSE(isShown(cell->deleteButton()));
    EXPECT_EQ(cell->praiseCountLabel()->text(), "0");
    waitUntil([&] { return !cell->photoView()->imageViews().at(2)->image().isNull(); }, 5000);
    // The author's avatar is there too, drawn over the white row, and so are the pictures of the
    // rows below it on the screen.
    ASSERT_TRUE(waitUntil([&] {
        // Praise and comment rows fail the cast and are skipped. For each post row on screen the
        // avatar must have loaded, and so must each visible photo; a hidden photo view is passed
        // over, since a post without that many pictures leaves it empty.
        for (TableViewCell* shown : feed->tableView()->visibleCells()) {
            auto* post = dynamic_cast<BRFieldCell*>(shown);
            if (!post)
                continue;
            if (post->headImageView()->image().isNull())
                return false;
            for (ImageView* photo : post->photoView()->imageViews())
                if (photo->isVisible() && photo->image().isNull())
                    return false;
        }
        return true;
    }, 10000));
    {
        const QImage shot = takeScreenshot(QStringLiteral("moments_feed_friend_post"));
        // An image that is loaded but not painted would leave the row's white here, so the
        // screenshot itself is measured: more than 40 percent of the avatar's area has to differ
        // from white.
        EXPECT_GT(shareUnlike(shot, screenArea(cell->headImageView()), Qt::white), 0.4);
    }

    // One tap praises; the post comes back with B among the praises.
    tap(cell->praiseBtn());
    // The count is read from the feed's list and not from the button, so this waits for the
    // refreshed post. The section is looked up inside the loop because the list may be replaced
    // between two polls.
    ASSERT_TRUE(waitUntil([&] {
        const int s = sectionOf(feed, feedId);
        return s >= 0 && feed->datas().at(s)->field()->imFeedPraises.size() == 1;
    }, 10000));
    section = sectionOf(feed, feedId);
    EXPECT_EQ(feed->datas().at(section)->field()->imFeedPraises.first().userId, "10002");
    // The row is fetched again, since the cell tapped above need not be the one that shows the
    // refreshed post.
    cell = dynamic_cast<BRFieldCell*>(showRow(feed, IndexPath::forRow(0, section)));
    EXPECT_EQ(cell->praiseCountLabel()->text(), "1");
    waitForToasts();

    // B answers A's comment through the box.
    auto* commentCell = dynamic_cast<BRFieldCommentCell*>(showRow(feed, IndexPath::forRow(2, section), TableViewScrollPosition::Middle));
    ASSERT_NE(commentCell, nullptr);
    // The tap goes 20 points in from the right edge and 8 down, away from the name at the start of
    // the line, because a tap on a name opens a person page instead of the comment box.
    tap(commentCell->backView(), QPointF(Geometry::bounds(commentCell->backView()).width() - 20, 8));
    settle();
    auto* box = findByType<XHInputView>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->placeholderLab()->text(), QStringLiteral("回复陈安娜"));
    // The feed itself holds whom the next comment answers. It is set by the tap on the comment and
    // must be empty again once the reply has gone out, which is checked further down.
    EXPECT_EQ(feed->replyUserId(), "10001");
    box->textView()->insertText(QStringLiteral("周末一起去"));
    settle();
    {
        // With the keyboard up the table is moved up by the keyboard's height less 44 points and
        // is 44 points shorter, and the row answered sits at the bottom of what it shows.
        const QRectF bounds = Geometry::bounds(feed->view());
        // The expected top edge reduces to 44 minus the keyboard's height, whatever the screen's
        // size. With a keyboard of 300 points, for example, the table would start at -256.
        const double keyboardTop = Screen::bounds().height() - Keyboard::kHeight;
        EXPECT_EQ(Geometry::frame(feed->tableView()),
                  QRectF(0, keyboardTop - Screen::bounds().height() + 44, bounds.width(), bounds.height() - 44));
        TableView* table = feed->tableView();
        const QRectF answered = table->rectForRowAtIndexPath(IndexPath::forRow(2, section));
        // Row rectangles are in content coordinates and the visible bottom is in the table's own,
        // so the scroll offset is taken off the row's edges before they are compared. The bottom
        // inset is not counted as visible space.
        const double shownBottom = Geometry::bounds(table).height() - table->adjustedContentInset().bottom();
        const double rowBottom = answered.bottom() - table->contentOffset().y();
        EXPECT_LE(rowBottom, shownBottom + 1);
        EXPECT_GE(answered.top() - table->contentOffset().y(), table->adjustedContentInset().top() - 1);
        // Down to the bottom edge unless the list cannot scroll that far.
        if (table->contentOffset().y() < table->maximumContentOffset().y() - 1) {
            EXPECT_NEAR(rowBottom, shownBottom, 1);
        }
    }
    screenshot(QStringLiteral("moments_feed_reply_box"));
    tap(box->sendButton());
    // Two comments now: A's own from the publication and B's answer.
    ASSERT_TRUE(waitUntil([&] {
        const int s = sectionOf(feed, feedId);
        return s >= 0 && feed->datas().at(s)->field()->imFeedComments.size() == 2;
    }, 10000));
    // The keyboard gone, the table has the whole view again.
    EXPECT_EQ(Geometry::frame(feed->tableView()), Geometry::bounds(feed->view()));
    EXPECT_TRUE(feed->replyUserId().isEmpty());
    // The comment is copied out of the list, so the checks below do not depend on a refresh that
    // replaces the post in the meantime. New comments come last, which makes B's reply the last
    // one.
    const BRFeedCommentModel reply = feed->datas().at(sectionOf(feed, feedId))->field()->imFeedComments.last();
    EXPECT_EQ(reply.replyUserId, "10001");
    EXPECT_EQ(reply.commentText, "周末一起去");
    settle();
    waitForToasts();
    screenshot(QStringLiteral("moments_feed_after_reply"));

    // A comes back: two notices from B (praise, and a comment on her post that answers her).
    resetScreen();
    ASSERT_NO_FATAL_FAILURE(become("13800000001"));
    // Signing in alone must bring no notices. They are pushed over the socket, so the list is
    // checked while still empty and only then is the socket connected.
    EXPECT_TRUE(UserDefaults::standard().arrayForKey("about_me_messages").isEmpty());
    TOSocketManager::sharedInstance().connect();
    ASSERT_TRUE(waitUntil([] { return UserDefaults::standard().arrayForKey("about_me_messages").size() == 2; }, 15000));
    feed = openFeed();
    EXPECT_TRUE(isShown(feed->messageButton()));
    EXPECT_EQ(feed->messageButton()->textLabel()->text(), QStringLiteral("2 条新消息"));
    EXPECT_EQ(feed->noticeL()->text(), "2");
    EXPECT_TRUE(isShown(feed->noticeL()));
    waitUntil([&] { return !feed->messageButton()->imageView()->image().isNull(); }, 5000);
    screenshot(QStringLiteral("moments_feed_new_notices"));

    // The name in B's reply opens B's person page.
    section = sectionOf(feed, feedId);
    // Row 3 is the second comment, B's reply, after the post, the praises and A's comment at row
    // 2.
    commentCell = dynamic_cast<BRFieldCommentCell*>(showRow(feed, IndexPath::forRow(3, section), TableViewScrollPosition::Middle));
    ASSERT_NE(commentCell, nullptr);
    RichLabel* line = commentCell->contentLabel();
    EXPECT_EQ(line->text(), QStringLiteral("李博文 回复 陈安娜: 周末一起去"));
    const QList<RichLabel::Link> runs = line->links();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.at(0).start, 0);
    // Counted in characters: B's three-character name takes 0 to 2, a space 3, the word for
    // replying 4 and 5, another space 6, so A's name begins at 7.
    EXPECT_EQ(runs.at(1).start, 7);
    screenshot(QStringLiteral("moments_feed_comment_lines"));
    // A link can have several rectangles, so the tap aims at the middle of its first one and not
    // at a point worked out for the whole run.
    tap(line, line->rectsForLink(runs.at(0)).first().center());
    settle();
    auto* page = dynamic_cast<TODetailViewController*>(feed->navigationController()->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->userId(), 10002);
    // Back on the feed before the next step, since the long presses below need its rows on screen.
    feed->navigationController()->popViewController(false);
    settle();

    // A long press on B's reply offers only "复制", which puts its text on the pasteboard.
    ASSERT_TRUE(waitUntil([&] {
        section = sectionOf(feed, feedId);
        commentCell = dynamic_cast<BRFieldCommentCell*>(showRow(feed, IndexPath::forRow(3, section), TableViewScrollPosition::Middle));
        if (!commentCell || !commentCell->commentFrame() || commentCell->commentFrame()->comment().userId != "10002")
            return false;
        longPress(commentCell->backView());
        settle();
        return feed->popupView() && feed->popupView()->feedId == feedId && feed->popupView()->text == QStringLiteral("周末一起去");
    }, 10000));
    {
        const QList<Control*> copyOnly = feed->popupView()->itemButtons();
        // Copying is all A gets for B's comment, even though the post is her own; deletion is
        // offered further down for the comment she wrote herself.
        ASSERT_EQ(copyOnly.size(), 1);
        EXPECT_EQ(static_cast<Button*>(copyOnly.at(0))->title(), QStringLiteral("复制"));
        EXPECT_DOUBLE_EQ(Geometry::frame(copyOnly.at(0)).width(), 60);
        // The pasteboard is emptied first, so that text left there earlier cannot make the check
        // below pass.
        Pasteboard::general().setString(QString());
        tap(copyOnly.at(0));
        settle();
        EXPECT_EQ(Pasteboard::general().string(), QStringLiteral("周末一起去"));
        EXPECT_TRUE(waitUntil([] { return findByText(QStringLiteral("已复制到系统剪贴板")) != nullptr; }, 5000));
        screenshot(QStringLiteral("moments_feed_comment_copied"));
        waitForToasts();
    }

    // A deletes her own comment from the long-press popover. The row is taken afresh for each
    // press: a refresh coming in late reloads the table, and a cell taken before may by then show
    // another row.
    ASSERT_TRUE(waitUntil([&] {
        section = sectionOf(feed, feedId);
        commentCell = dynamic_cast<BRFieldCommentCell*>(showRow(feed, IndexPath::forRow(2, section), TableViewScrollPosition::Middle));
        if (!commentCell || !commentCell->commentFrame() || commentCell->commentFrame()->comment().userId != "10001")
            return false;
        // The id is read before the press, because the cell may have been given another comment by
        // the time the popover is compared with it.
        const QString pressed = commentCell->commentFrame()->comment().id;
        longPress(commentCell->backView());
        settle();
        // Comment ids repeat across posts: the menu must be of this post's comment.
        return feed->popupView() && feed->popupView()->feedId == feedId && feed->popupView()->commentId == pressed;
    }, 10000));
    const QList<Control*> items = feed->popupView()->itemButtons();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(static_cast<Button*>(items.at(0))->title(), QStringLiteral("复制"));
    EXPECT_EQ(static_cast<Button*>(items.at(1))->title(), QStringLiteral("删除"));
    // Each item keeps the width of 60 it had when it stood alone, so a second item widens the
    // popover and does not squeeze the first.
    EXPECT_DOUBLE_EQ(Geometry::frame(items.at(1)).width(), 60);
    screenshot(QStringLiteral("moments_feed_comment_popover"));
    tap(items.at(1));
    ASSERT_TRUE(waitUntil([&] {
        const int s = sectionOf(feed, feedId);
        return s >= 0 && feed->datas().at(s)->field()->imFeedComments.size() == 1;
    }, 10000));
    // The comment left must be B's: the count alone would also be 1 if the wrong one had been
    // removed.
    EXPECT_EQ(feed->datas().at(sectionOf(feed, feedId))->field()->imFeedComments.first().userId, "10002");

    // Opening the notices hides the button and the badge.
    feed->tableView()->setContentOffset(QPointF(0, 0), false);
    settle();
    tap(feed->messageButton());
    settle();
    auto* notices = dynamic_cast<BRMessagesViewController*>(feed->navigationController()->topViewController());
    ASSERT_NE(notices, nullptr);
    EXPECT_EQ(notices->messages().size(), 2);
    EXPECT_FALSE(notices->cleanMessages());
    screenshot(QStringLiteral("moments_notices"));

    // Signing out leaves the cache and the notices for the account's next sign-in.
    ASSERT_FALSE(FriendFieldData::sharedInstance().getAllFriendFileds().isEmpty());
    // A count is stored by hand so that this key surely exists before the sign-out and its
    // survival can be tested.
    UserDefaults::standard().setInteger(3, "BRUnReadMessageCount");
    resetScreen();
    TOBusinessManager::userLogOut();
    EXPECT_FALSE(FriendFieldData::sharedInstance().getAllFriendFileds().isEmpty());
    for (const char* key : {"history_messages", "BRUnReadMessageCount", "BRFieldHasNewMessage"})
        EXPECT_TRUE(UserDefaults::standard().objectForKey(QLatin1String(key)).isValid()) << key;
}

// The bulk call adds 30 posts to the 4 already visible, 34 in all. The first page brings 20 and
// the second the other 14; being short, the second page also ends the loading of more. The later
// steps reuse this state, first with a refused page, then with a refresh, and last with only the
// cache to show.
TEST_F(FeedScreen, PullToRefreshLoadMoreAndTheCacheWhenOffline)
{
    s_server->control("POST", "moments/bulk", {{"userIds", QJsonArray{10001, 10002}}, {"count", 30}, {"maxComments", 2}});
    BRFriendFieldViewController* feed = openFeed();
    const int total = 30 + 4;
    EXPECT_EQ(feed->datas().size(), 20);
    // A full first page must leave the footer ready to load, as nothing yet says that the list has
    // ended.
    EXPECT_NE(feed->tableView()->loadMoreFooter()->state(), RefreshState::NoMoreData);

    feed->tableView()->loadMoreFooter()->beginRefreshing();
    ASSERT_TRUE(waitUntil([&] { return feed->datas().size() == total; }, 10000));
    EXPECT_EQ(feed->page(), 2);
    // The footer may settle a little after the rows have arrived, so its state is waited for. The
    // wait's result is dropped and the expectation below does the judging.
    waitUntil([&] { return feed->tableView()->loadMoreFooter()->state() == RefreshState::NoMoreData; }, 3000);
    EXPECT_EQ(feed->tableView()->loadMoreFooter()->state(), RefreshState::NoMoreData);
    // A set swallows repeats, so 34 different ids for 34 sections shows that no post came in twice
    // where the pages meet.
    QSet<QString> ids;
    for (const auto& f : feed->datas())
        ids.insert(f->field()->feedId);
    EXPECT_EQ(ids.size(), total);

    // Asking the current page again replaces it: no post twice.
    NotificationCenter::defaultCenter().post("RefreshFriendFieldData");
    // The condition is never true, so this runs for its whole timeout while events are handled.
    // The right outcome is that nothing changes, and there is no sign of that to wait for.
    waitUntil([] { return false; }, 600);
    EXPECT_EQ(feed->datas().size(), total);

    // A failed load-more neither appends the cache nor skips a page.
    s_server->control("POST", "failNext", {{"path", "/feed/getFeed"}, {"status", 500}, {"body", "down"}});
    // The footer still says that there is no more data from the run above; that state is cleared
    // before another page is asked for.
    feed->tableView()->loadMoreFooter()->resetNoMoreData();
    feed->loadMoreData();
    waitUntil([] { return false; }, 600);
    EXPECT_EQ(feed->datas().size(), total);
    // The page number may only move on with a page that arrived. Were it 3 now, the next attempt
    // would leave page 3's predecessor out.
    EXPECT_EQ(feed->page(), 2);

    // Pull to refresh starts from page 1 again.
    feed->tableView()->refreshHeader()->beginRefreshing();
    // Both must hold: the 34 posts give way to the 20 of the first page, and the counter goes back
    // to 1 so that the next load asks for page 2.
    ASSERT_TRUE(waitUntil([&] { return feed->datas().size() == 20 && feed->page() == 1; }, 10000));
    waitUntil([&] { return !feed->tableView()->refreshHeader()->isRefreshing(); }, 5000);
    screenshot(QStringLiteral("moments_feed_refreshed"));

    // Offline: the cached posts stand in for the first page.
    const int cached = int(FriendFieldData::sharedInstance().getAllFriendFileds().size());
    EXPECT_EQ(cached, total);
    resetScreen();
    // Two feed requests are refused, so a second try while the screen opens does not bring the
    // server's page after all. This must be set before the feed is opened.
    s_server->control("POST", "failNext", {{"path", "/feed/getFeed"}, {"count", 2}, {"status", 500}, {"body", "down"}});
    feed = openFeed();
    ASSERT_TRUE(waitUntil([&] { return feed->datas().size() == cached; }, 10000));
    // Cached posts say nothing about where the server's list ends, so the footer must stay able to
    // load.
    EXPECT_NE(feed->tableView()->loadMoreFooter()->state(), RefreshState::NoMoreData);
    screenshot(QStringLiteral("moments_feed_offline_cache"));
}

// The order expected is put together from the first page on screen and a second page asked for
// directly, then compared with what the screen makes of its own load. Position and cells are noted
// before the load, so that a reload of the whole table would be noticed.
TEST_F(FeedScreen, LoadMoreAddsTheNextPageBelowAndLeavesTheShownPostsInPlace)
{
    s_server->control("POST", "moments/bulk", {{"userIds", QJsonArray{10001, 10002}}, {"count", 30}, {"maxComments", 2}});
    BRFriendFieldViewController* feed = openFeed();
    ASSERT_EQ(feed->datas().size(), 20);
    QStringList expected;
    for (const auto& f : feed->datas())
        expected << f->field()->feedId;
    // Page 2 is asked for through the manager and not through the screen, so the feed's own list
    // and page number stay as they are.
    const Reply second = call([](auto c) { BRFieldManager::sharedManager().getFieldListWithPage(2, c); });
    // A reply without a map would turn into an empty one and give a model without posts, so the
    // type is checked before it is read.
    ASSERT_EQ(second.data.typeId(), QMetaType::QVariantMap);
    for (const auto& post : BRFieldModel::modelWithDictionary(second.data.toMap()).list)
        expected << post->feedId;
    ASSERT_EQ(expected.size(), 34);

    TableView* table = feed->tableView();
    // In braces the section comes first, so this is the post row of section 2, whereas forRow
    // takes the row first. Scrolling away from the top gives the position check below something to
    // lose.
    ASSERT_NE(showRow(feed, IndexPath{2, 0}), nullptr);
    const double offset = table->contentOffset().y();
    const QList<IndexPath> shown = table->indexPathsForVisibleRows();
    // The cells are kept as pointers. Finding the same ones after the load shows that the visible
    // rows were left alone and not merely filled again with equal content.
    const QList<TableViewCell*> cells = table->visibleCells();

    feed->loadMoreData();
    ASSERT_TRUE(waitUntil([&] { return feed->datas().size() == 34; }, 10000));
    settle();

    // The rows: page one's posts, then page two's, each with its comments.
    QStringList listed;
    for (const auto& f : feed->datas())
        listed << f->field()->feedId;
    EXPECT_EQ(listed, expected);
    ASSERT_EQ(table->numberOfSections(), 34);
    // The two extra rows are the post and its praises: a post with two comments has four rows.
    for (int s = 0; s < 34; ++s)
        EXPECT_EQ(table->numberOfRowsInSection(s), int(feed->datas().at(s)->field()->imFeedComments.size()) + 2) << s;
    // What was on screen stays there, with the same cells showing the same posts.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), offset);
    EXPECT_EQ(table->indexPathsForVisibleRows(), shown);
    EXPECT_EQ(table->visibleCells(), cells);
    for (TableViewCell* c : table->visibleCells())
        if (auto* post = dynamic_cast<BRFieldCell*>(c)) {
            // The cell and the list must share the same frame object, not just an equal one. Rows
            // of praises and comments are left out by the cast.
            EXPECT_EQ(post->fieldFrame(), feed->datas().at(post->indexPath().section));
        }

    // The new posts show when scrolled to.
    auto* last = dynamic_cast<BRFieldCell*>(showRow(feed, IndexPath{33, 0}, TableViewScrollPosition::Bottom));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->fieldFrame(), feed->datas().at(33));
    screenshot(QStringLiteral("moments_feed_loaded_more"));
}

TEST_F(FeedScreen, BackgroundPictureThroughPickerAndCropper)
{
    // Saving a picture fails if its folder does not exist, so the library folder is made first.
    QDir().mkpath(ImagePickerController::libraryFolder());
    // The picture is 600 by 400 on purpose: a square result at the end can then only come from the
    // cropper.
    ASSERT_TRUE(picture(QColor(255, 170, 0), 600, 400).save(ImagePickerController::libraryFolder() + "/beach.png"));
    // There is no camera here, so the sheet's camera entry is only looked for and the test goes on
    // through the library.
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera));
    ASSERT_NO_FATAL_FAILURE(become("13800000002"));
    BRFriendFieldViewController* feed = openFeed();
    screenshot(QStringLiteral("moments_feed_header"));

    tap(feed->imageView());
    settle();
    QWidget* library = findByText(QStringLiteral("从相册选择"));
    ASSERT_NE(library, nullptr);
    ASSERT_NE(findByText(QStringLiteral("从相机拍摄")), nullptr);
    screenshot(QStringLiteral("moments_background_sheet"));
    tap(library);
    ASSERT_TRUE(waitUntil([] { return findByName(QStringLiteral("pickerPhoto")) != nullptr; }, 5000));
    settle();
    screenshot(QStringLiteral("moments_background_picker"));
    tap(findByName(QStringLiteral("pickerPhoto")));
    ASSERT_TRUE(waitUntil([] { return findByName(QStringLiteral("imageCropper")) != nullptr; }, 5000));
    settle();
    screenshot(QStringLiteral("moments_background_cropper"));
    tap(findByName(QStringLiteral("cropConfirm")));
    // The address turning from empty to filled marks the end of the upload, so the account must
    // start without a background picture of its own; otherwise this would pass at once.
    ASSERT_TRUE(waitUntil([&] { return !feed->headImageUrlString().isEmpty(); }, 10000));
    const QString url = feed->headImageUrlString();
    EXPECT_TRUE(url.startsWith(s_server->baseUrl() + "/tvdMobile/files/"));
    ASSERT_TRUE(waitUntil([&] { return !feed->imageView()->image().isNull(); }, 10000));
    // The uploaded picture is the square crop.
    EXPECT_EQ(feed->imageView()->image().width(), feed->imageView()->image().height());
    settle();
    screenshot(QStringLiteral("moments_background_changed"));
    // The server is asked directly, so the change is known to be stored there and not only shown
    // on this screen.
    const Reply stored = call([](auto c) { BRFieldManager::sharedManager().getFieldBackgroundWithId("10002", c); });
    EXPECT_EQ(stored.data.toString(), url);
}

// The whole test runs as the post's author. It goes from the refusals, which are answering
// oneself, sending an empty comment and a deletion the server turns down, to the deletion that
// succeeds, and checks after each refusal that nothing was lost.
TEST_F(FeedScreen, OwnPostButtonsToastsAndSafeDeletion)
{
    const QString feedId = publishWithPhotos();
    BRFriendFieldViewController* feed = openFeed();
    const int section = sectionOf(feed, feedId);
    // The newest post stands first. The check after the refused deletion relies on this position.
    ASSERT_EQ(section, 0);
    auto* cell = dynamic_cast<BRFieldCell*>(showRow(feed, IndexPath::forRow(0, section)));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(isShown(cell->deleteButton()));
    EXPECT_EQ(cell->deleteButton()->title(), QStringLiteral("删除"));

    // Tapping one's own comment opens no box.
    auto* own = dynamic_cast<BRFieldCommentCell*>(showRow(feed, IndexPath::forRow(2, section), TableViewScrollPosition::Middle));
    // As in the reply test, the point lies away from the name link, so that the tap reaches the
    // comment and not a person page.
    tap(own->backView(), QPointF(Geometry::bounds(own->backView()).width() - 20, 8));
    settle();
    EXPECT_EQ(findByType<XHInputView>(), nullptr);
    EXPECT_NE(findByText(QStringLiteral("不能回复自己的评论哦～")), nullptr);
    waitForToasts();

    // The comment button opens the box; an empty text keeps it open.
    cell = dynamic_cast<BRFieldCell*>(showRow(feed, IndexPath::forRow(0, section)));
    tap(cell->replyButton());
    settle();
    auto* box = findByType<XHInputView>();
    ASSERT_NE(box, nullptr);
    // Opened from the post's button, the box speaks of commenting on the author; opened from a
    // comment, it speaks of replying.
    EXPECT_EQ(box->placeholderLab()->text(), QStringLiteral("评论陈安娜"));
    tap(box->sendButton());
    settle();
    EXPECT_TRUE(isShown(box));
    EXPECT_NE(findByText(QStringLiteral("请输入内容")), nullptr);
    waitForToasts();
    ASSERT_NE(findByName(QStringLiteral("commentBackdrop")), nullptr);
    // The tap lands on the backdrop above the box, which closes the box without sending.
    tapAt(QPointF(187, 120));
    settle();
    EXPECT_FALSE(isShown(box));

    // A refused deletion keeps the post and shows the server's text.
    s_server->control("POST", "failNext", {{"path", "/feed/deleteFeed"}, {"contentType", "application/json"},
                                           {"body", QJsonObject{{"code", 0}, {"data", QJsonObject{{"info", "删除失败了"}}}}}});
    // The answer set up above sets no error status and a well-formed body with code 0, so this is
    // a refusal by the server with a text of its own and not a broken connection.
    tap(cell->deleteButton());
    ASSERT_TRUE(waitUntil([] { return findByText(QStringLiteral("删除失败了")) != nullptr; }, 5000));
    EXPECT_EQ(sectionOf(feed, feedId), 0);
    waitForToasts();
    // The prepared refusal was used up by the first tap, so this second one reaches the real
    // deletion. The row is taken again first.
    cell = dynamic_cast<BRFieldCell*>(showRow(feed, IndexPath::forRow(0, section)));
    tap(cell->deleteButton());
    ASSERT_TRUE(waitUntil([&] { return sectionOf(feed, feedId) < 0; }, 10000));
    // The post must leave the local store as well, or it would come back whenever the cache stands
    // in for the server.
    EXPECT_TRUE(FriendFieldData::sharedInstance().selectFromTableWithFeedId(feedId).isEmpty());
}

// A comment typed on the feed and sent after the user has left the feed is still posted, and the
// stored post takes it; the feed goes once the box has closed.
TEST_F(FeedScreen, ACommentSentAfterLeavingTheFeedIsStillPosted)
{
    const QString feedId = publishWithPhotos();
    // openFeed makes the feed the root, which cannot be popped. Here a plain controller lies
    // underneath, so that the user can really leave the feed.
    auto* root = new ViewController;
    auto* navigation = new RCDNavigationViewController(root);
    showInWindow(navigation);
    settle();
    auto* feed = new BRFriendFieldViewController;
    navigation->pushViewController(feed, false);
    ASSERT_TRUE(waitUntil([&] { return sectionOf(feed, feedId) >= 0; }, 10000));
    waitUntil([&] { return !feed->tableView()->refreshHeader()->isRefreshing(); }, 5000);
    settle();
    auto* cell = dynamic_cast<BRFieldCell*>(showRow(feed, IndexPath::forRow(0, sectionOf(feed, feedId))));
    ASSERT_NE(cell, nullptr);
    tap(cell->replyButton());
    settle();
    auto* box = findByType<XHInputView>();
    ASSERT_NE(box, nullptr);
    box->textView()->insertText(QStringLiteral("晚上见"));
    settle();
    // The guarded pointer turns null by itself when the feed is destroyed. After the pop only this
    // one is consulted, as the plain pointer may no longer be valid.
    QPointer<BRFriendFieldViewController> left(feed);
    navigation->popViewController(false);
    settle();
    ASSERT_EQ(navigation->topViewController(), root);
    // The box must outlive the feed's place in the navigation: it is still on screen with the
    // unsent text when the root is back on top.
    ASSERT_TRUE(isShown(box->sendButton()));
    tap(box->sendButton());
    settle();
    EXPECT_FALSE(isShown(box));
    // The server's reply and the stored row hold their comments in the same form, so one reader
    // serves both checks.
    const auto commentTexts = [](const QVariantList& comments) {
        QStringList texts;
        for (const QVariant& c : comments)
            texts << c.toMap().value("commentText").toString();
        return texts;
    };
    // Each poll asks the server for the post again, since the popped feed can no longer be used to
    // follow the comment.
    ASSERT_TRUE(waitUntil([&] {
        const Reply post = call([&](auto c) { BRFieldManager::sharedManager().getFieldDetailWithFeedId(feedId, c); });
        return commentTexts(post.data.toMap().value("imFeedComments").toList()).contains(QStringLiteral("晚上见"));
    }, 10000));
    EXPECT_TRUE(waitUntil([&] {
        const QVariantMap stored = FriendFieldData::sharedInstance().selectFromTableWithFeedId(feedId);
        return commentTexts(stored.value("imFeedComments").toList()).contains(QStringLiteral("晚上见"));
    }, 10000));
    // The feed may stay alive while the box still needs it, but must go afterwards; a lasting
    // reference from the box or the request would keep it and fail here.
    EXPECT_TRUE(waitUntil([&] { return left.isNull(); }, 10000)) << "the left feed is kept";
}

// The post is at index 0 when its refresh is asked for and at index 1 when the answer comes. An
// answer applied by the old index would overwrite the new post and list the praised one twice,
// which the last checks would show.
TEST_F(FeedScreen, LateSinglePostReplyFindsItsPostById)
{
    const QString feedId = publishWithPhotos();
    BRFriendFieldViewController* feed = openFeed();
    ASSERT_EQ(sectionOf(feed, feedId), 0);
    // The post's refresh after a praise answers late, after a publication moved the post down.
    QVariantMap praised = call([&](auto c) { BRFieldManager::sharedManager().getFieldDetailWithFeedId(feedId, c); }).data.toMap();
    // The praise comes from user 10003, who takes no part in this test, so finding that name in
    // the feed proves that the delayed answer was the one applied.
    praised.insert("imFeedPraises", QVariantList{QVariantMap{{"userId", "10003"}, {"userName", "王佳琪"}, {"id", "p"}, {"createTime", "1"}}});
    s_server->control("POST", "failNext", {{"path", "/feed/getOneFeed"}, {"delayMs", 1500}, {"contentType", "application/json"},
                                           {"body", QJsonObject{{"code", 1}, {"data", QJsonObject::fromVariantMap(praised)}}}});
    auto* cell = dynamic_cast<BRFieldCell*>(showRow(feed, IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    tap(cell->praiseBtn());
    // The publication has to be finished and announced within the 1500 ms delay, so that the post
    // has moved before its refresh answers.
    ASSERT_EQ(call([](auto c) { BRFieldManager::sharedManager().publishWithContent("又一条", {}, c); }).result, 1);
    NotificationCenter::defaultCenter().post("PublishFinishedNotification");
    ASSERT_TRUE(waitUntil([&] { return sectionOf(feed, feedId) == 1; }, 10000));
    ASSERT_TRUE(waitUntil([&] {
        const int s = sectionOf(feed, feedId);
        return s >= 0 && !feed->datas().at(s)->field()->imFeedPraises.isEmpty()
            && feed->datas().at(s)->field()->imFeedPraises.first().userName == "王佳琪";
    }, 10000));
    EXPECT_EQ(sectionOf(feed, feedId), 1);
    // The new post must still be on top with its own text, untouched by the late answer.
    EXPECT_EQ(feed->datas().at(0)->field()->feedText, "又一条");
    QSet<QString> ids;
    for (const auto& f : feed->datas())
        ids.insert(f->field()->feedId);
    EXPECT_EQ(ids.size(), feed->datas().size());
}

// A post row names its author by the friend's remark, read once for the post: a remark changed
// meanwhile shows only after the friends' notice, and an emptied one gives the author's name.
TEST_F(FeedScreen, PostRowsTakeTheRemarkStoredWhenTheyAreDrawn)
{
    const QString feedId = publishWithPhotos();
    ASSERT_NO_FATAL_FAILURE(become("13800000002"));
    auto& contacts = TOSQDBContactsDataModel::sharedInstance();
    // Changes only the remark of the stored friend: the row is copied, altered and written back
    // with its other fields as they were. The friend must already be in the contacts store, and a
    // missing one is a fatal failure that the callers pass on.
    const auto setRemark = [&](const QString& remark) {
        const auto rows = contacts.queryDataFromDataBaseWithFriendContactId(QStringLiteral("10001"));
        ASSERT_FALSE(rows.isEmpty());
        TOContactsModel friendRow = *rows.last();
        friendRow.markName = remark;
        contacts.upDataToDataBaseWithContactsModel(friendRow);
    };
    // The remark is stored before the feed opens, so that the first drawing already finds it.
    ASSERT_NO_FATAL_FAILURE(setRemark(QStringLiteral("老陈")));
    BRFriendFieldViewController* feed = openFeed();
    const int section = sectionOf(feed, feedId);
    ASSERT_GE(section, 0);
    // Reloads the table and reads the name from the row drawn afresh. If the row has no cell the
    // result is empty, which matches none of the names expected below.
    const auto shownName = [&] {
        feed->tableView()->reloadData();
        settle();
        auto* cell = dynamic_cast<BRFieldCell*>(showRow(feed, IndexPath::forRow(0, section)));
        return cell ? cell->nameLabel()->title() : QString();
    };
    EXPECT_EQ(shownName(), QStringLiteral("老陈"));
    // No notice is posted after this change; the reload inside shownName is what makes the row
    // read the new remark.
    ASSERT_NO_FATAL_FAILURE(setRemark(QStringLiteral("陈老师")));
    EXPECT_EQ(shownName(), QStringLiteral("陈老师")) << "read again at the next draw";
    ASSERT_NO_FATAL_FAILURE(setRemark(QString(QLatin1String(""))));
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"));
    settle();
    EXPECT_EQ(shownName(), QStringLiteral("陈安娜"));
}

}  // namespace

// The album entry shows the avatar of the stored profile; the server's avatar goes to the
// avatar button only. A stored profile without one leaves the entry's avatar empty.
TEST_F(FeedScreen, AlbumEntryShowsTheStoredProfilesAvatarOnly)
{
    std::optional<QVariantList> urls;
    TOBusinessManager::upLoadImageWithArray({picture(Qt::magenta)}, [&](int result, const QVariant& data) {
        urls = result == 1 ? data.toList() : QVariantList();
    });
    ASSERT_TRUE(waitUntil([&] { return urls.has_value(); }, 10000));
    ASSERT_EQ(urls->size(), 1);
    const QString uid = TOAccountModel::myself().uid;
    // The two sources are set apart on purpose: the server's profile gets an avatar address while
    // the stored one, below, gets none. Whichever the album entry uses can then be seen.
    s_server->control("POST", "state", QJsonObject{{"users", QJsonObject{{uid, QJsonObject{{"headUrl", urls->first().toString()}}}}}});
    // The stored profile is read, changed in one field and written back, so the rest of the
    // account's data stays in place.
    QVariantMap me = UserDefaults::standard().dictionaryForKey(QStringLiteral("myInfo"));
    me.insert(QStringLiteral("headUrl"), QString());
    UserDefaults::standard().setObject(me, QStringLiteral("myInfo"));
    EXPECT_EQ(call([&](auto c) { BRFieldManager::sharedManager().publishWithContent(QStringLiteral("头像"), {}, c); }).result, 1);

    BRFriendFieldViewController* feed = openFeed();
    auto* head = feed->view()->findChild<Button*>(QStringLiteral("feedHeadButton"));
    auto* albumAvatar = feed->view()->findChild<ImageView*>(QStringLiteral("feedAlbumAvatar"));
    ASSERT_TRUE(head && albumAvatar);
    // The wait for the button's picture comes first. Only then has the server's avatar reached the
    // screen, and an album entry that is still empty means that it was not passed on.
    ASSERT_TRUE(waitUntil([&] { return !head->image().isNull(); }, 10000));
    settle();
    EXPECT_TRUE(albumAvatar->imageURL().isEmpty());
    EXPECT_TRUE(albumAvatar->image().isNull());
}

// The header's big avatar is a round frame with a border only: while it has no picture, the
// header shows through it (the picture's blue above its middle, white below).
TEST_F(FeedScreen, TheHeaderAvatarWithoutAPictureShowsTheHeaderThroughIt)
{
    const QString uid = TOAccountModel::myself().uid;
    s_server->control("POST", "state", QJsonObject{{"users", QJsonObject{{uid, QJsonObject{{"headUrl", ""}}}}}});
    EXPECT_EQ(call([&](auto c) { BRFieldManager::sharedManager().publishWithContent(QStringLiteral("没有头像"), {}, c); }).result, 1);
    BRFriendFieldViewController* feed = openFeed();
    auto* head = feed->view()->findChild<Button*>(QStringLiteral("feedHeadButton"));
    ASSERT_TRUE(head);
    // No picture is expected, so there is nothing to wait for; the pause gives one that should not
    // come the time to show itself.
    pump(300);
    settle();
    ASSERT_TRUE(head->image().isNull());
    // The colours below hold only while the header has no background picture either, since they
    // are those of the bare header.
    ASSERT_TRUE(feed->imageView()->image().isNull());
    const QRectF area = screenArea(head);
    // The header picture's lower edge runs through the avatar's middle, so 20 points up and 20
    // points down give one sample on each side of it, both inside the round frame.
    const QColor above = colourAt(area.center() - QPointF(0, 20));
    const QColor below = colourAt(area.center() + QPointF(0, 20));
    // The blue is compared with (0, 175, 240) and may be off by up to 11 in each channel, while
    // the white below must match exactly.
    EXPECT_TRUE(std::abs(above.red() - 0) < 12 && std::abs(above.green() - 175) < 12 && std::abs(above.blue() - 240) < 12)
        << above.name().toStdString();
    EXPECT_EQ(below, QColor(Qt::white)) << below.name().toStdString();
    screenshot(QStringLiteral("moments_feed_avatar_without_picture"));
}

// A tapped name opens the person page with the integer value of its user id, whatever the text
// holds, on the feed as on a post's detail screen.
TEST_F(FeedScreen, ATappedNameOpensThePersonPageWithTheIdsIntegerValue)
{
    BRFriendFieldViewController* feed = openFeed();
    NavigationController* navigation = feed->navigationController();
    auto* detail = new BRPhotoDetailViewController;
    detail->setFeedId(feed->datas().first()->field()->feedId);
    detail->setFrom(QStringLiteral("list"));
    // The number at the start of the text counts and the rest is ignored: "12abc" gives 12, and
    // text with no leading digits gives 0. QString's own conversion is stricter and would return 0
    // for "12abc" too.
    const struct {
        const char* id;
        qint64 userId;
    } cases[] = {{"10002", 10002}, {"12abc", 12}, {"abc", 0}, {"", 0}};
    // The feed has to come first: the detail screen is pushed on top of it when its turn comes and
    // stays there for its cases.
    for (ViewController* screen : {static_cast<ViewController*>(feed), static_cast<ViewController*>(detail)}) {
        if (screen == detail) {
            navigation->pushViewController(detail, false);
            // The detail screen has its post only after the server has answered, so the cases wait
            // for the frame.
            ASSERT_TRUE(waitUntil([&] { return detail->feedFrame() != nullptr; }, 10000));
            settle();
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(screen == feed ? "feed, " : "detail, ") + c.id);
            // The handler is called directly instead of tapping a link, so ids can be tried that
            // no name on the screen carries.
            if (screen == feed)
                feed->fieldCommentDidSelectedUserId(QString::fromLatin1(c.id));
            else
                detail->fieldCommentDidSelectedUserId(QString::fromLatin1(c.id));
            settle();
            auto* page = dynamic_cast<TODetailViewController*>(navigation->topViewController());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->userId(), c.userId);
            navigation->popViewController(false);
            settle();
            // Each case must end on the screen it began on, as the next one would otherwise open
            // its page from the wrong place.
            ASSERT_EQ(navigation->topViewController(), screen);
        }
    }
}
