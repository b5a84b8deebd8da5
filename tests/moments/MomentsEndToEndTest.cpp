// Two clients with their screens against the local server: this process is A (demo 10001), a
// second run of this binary is her friend B (10002) with its own sandbox, stores, socket and
// window. A publishes through the picker, B sees, praises and comments, the notices reach A, A
// answers from the detail screen and B gets that notice; A deletes the post and B's old notice
// then says so; A's sign-out takes the feed cache and the notices with it.
#include "PeerProcess.h"
#include "PickerShots.h"
#include "ServerSuite.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "app/XDTextView.h"
#include "media/SGAssetsGroupController.h"
#include "media/SGCollectionController.h"
#include "media/SGImagePickerController.h"
#include "media/SGShowCell.h"
#include "contacts/TODetailViewController.h"
#include "moments/BRFieldCell.h"
#include "platform/ui/images/ImageView.h"
#include "moments/CirclePhotoView.h"
#include "moments/BRFieldCommentCell.h"
#include "moments/BRFieldManager.h"
#include "moments/BRPopupView.h"
#include "moments/BRFieldFrameModal.h"
#include "moments/BRFriendFieldViewController.h"
#include "moments/BRMessageButton.h"
#include "moments/BRMessagesViewController.h"
#include "moments/BRPhotoDetailViewController.h"
#include "moments/BRPublishViewController.h"
#include "moments/XHInputView.h"
#include "net/TOBusinessManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ImagePickerController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/RichLabel.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/RefreshHeader.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"
#include "storage/FriendFieldData.h"
#include "translation/ZLPhotoPickerBrowserViewController.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Two processes play through the moments features: the MomentsEndToEnd tests start the disabled
// peer test of this binary, send it one-line commands and compare the reports that come back with
// their own screens. The helpers find posts and comments by id or shown text, because a refresh
// can move rows. The peer keeps its feed screen and the last post looked for between commands, so
// a feed command must come before those that act on a post. Answers arrive over the network, so
// most steps wait for a condition with a time limit before they check it.
int sectionOfPost(BRFriendFieldViewController* feed, const QString& feedId)
{
    // The index in datas() is also the table's section, so callers can put the result straight
    // into an IndexPath. Entries without a field are passed over.
    for (int i = 0; i < feed->datas().size(); ++i)
        if (feed->datas().at(i)->field() && feed->datas().at(i)->field()->feedId == feedId)
            return i;
    return -1;
}

// The comment line of the post's section whose text is text, brought on screen; null when none
// shows it. Rows are found by what they show: a refresh of the feed may move them.
BRFieldCommentCell* commentCellShowing(BRFriendFieldViewController* feed, const QString& feedId, const QString& text)
{
    const int section = sectionOfPost(feed, feedId);
    if (section < 0)
        return nullptr;
    TableView* table = feed->tableView();
    for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
        // The row is scrolled in and laid out before its cell is asked for, so that the table has
        // had the chance to build it.
        table->scrollToRowAtIndexPath(IndexPath::forRow(row, section), TableViewScrollPosition::Middle, false);
        table->layoutIfNeeded();
        auto* cell = dynamic_cast<BRFieldCommentCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(row, section)));
        // Rows of another kind fail the cast and are skipped. The label holds the whole line with
        // the writer's name in front, so text must be the full line and not just the comment's
        // words.
        if (cell && cell->contentLabel()->text() == text)
            return cell;
    }
    return nullptr;
}

// Waits first for posts, up to ten seconds, and then for the refresh to end, up to five. Neither
// result is checked: a feed that stays empty is returned as it is, and the caller has to look for
// the post it needs.
BRFriendFieldViewController* openMomentsFeed()
{
    auto* feed = new BRFriendFieldViewController;
    showInWindow(new RCDNavigationViewController(feed));
    settle();
    waitUntil([&] { return !feed->datas().isEmpty(); }, 10000);
    waitUntil([&] { return !feed->tableView()->refreshHeader()->isRefreshing(); }, 5000);
    settle();
    return feed;
}

// Row 0 of a section is the post itself, with its comments in later rows. The result is null when
// the table gives no BRFieldCell for that row.
BRFieldCell* postCell(BRFriendFieldViewController* feed, int section)
{
    feed->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(0, section), TableViewScrollPosition::Top, false);
    feed->tableView()->layoutIfNeeded();
    settle();
    return dynamic_cast<BRFieldCell*>(feed->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, section)));
}

// Turns the post into plain values that can travel to the other process in a report. A null feed
// or an unknown post gives just found = false; the counts are then absent and read as 0 through
// toInt(), so a wait for a certain count simply goes on.
QVariantMap postState(BRFriendFieldViewController* feed, const QString& feedId)
{
    const int section = feed ? sectionOfPost(feed, feedId) : -1;
    if (section < 0)
        return {{QStringLiteral("found"), false}};
    const BRFieldMessageModel& post = *feed->datas().at(section)->field();
    return {{QStringLiteral("found"), true},
            {QStringLiteral("section"), section},
            {QStringLiteral("photos"), feed->datas().at(section)->photos.size()},
            {QStringLiteral("praises"), post.imFeedPraises.size()},
            {QStringLiteral("comments"), post.imFeedComments.size()}};
}

// The publishing grid's cell showing item index (the add cell follows the photos).
QWidget* publishItem(BRPublishViewController* publish, int index)
{
    // Cells carry their item index in the br_item property. Visibility is required as well, so
    // that a hidden cell with the same index is not returned.
    for (QWidget* w : publish->collectionView()->findChildren<QWidget*>())
        if (w->property("br_item").isValid() && w->property("br_item").toInt() == index && w->isVisible())
            return w;
    return nullptr;
}

// Saves a plain picture with a darker rectangle in its middle to the folder the picker reads from.
// A failed ASSERT leaves just this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
// to stop as well.
void writeLibraryPicture(const QString& name, const QColor& color)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.fillRect(QRect(80, 60, 160, 120), color.darker(170));
    painter.end();
    const QString folder = PhotoLibrary::folder();
    // QImage::save() does not create folders, so the path has to exist first.
    QDir().mkpath(folder);
    ASSERT_TRUE(image.save(QDir(folder).filePath(name), "JPG"));
}

}  // namespace

// B's side; runs only inside the process that the end-to-end test starts.
TEST(MomentsPeer, DISABLED_Serve)
{
    // A run that includes disabled tests but was not started as a peer passes over this one.
    if (!PeerSide::active())
        GTEST_SKIP() << "runs as the peer of the moments end-to-end test only";
    ASSERT_TRUE(PeerSide::startSignedIn());
    // The socket is connected after the sign-in, the same order the fixture uses for A.
    TOSocketManager::sharedInstance().connect();
    // A picture in B's library for the background.
    QDir().mkpath(ImagePickerController::libraryFolder());
    QImage beach(600, 400, QImage::Format_RGB32);
    beach.fill(QColor(255, 170, 0));
    ASSERT_TRUE(beach.save(ImagePickerController::libraryFolder() + QStringLiteral("/beach.png")));
    // Created by the first feed command and kept until opennotice replaces the screen. While it is
    // null, praise, comment, reply and background match no branch below and send no report.
    BRFriendFieldViewController* feed = nullptr;
    // The post the last "feed" looked for: the one a shot shows.
    QString shownPost;

    PeerSide::serve([&](const QString& command, const QString& argument) {
        // For "comment 7 真好看" the argument is "7 真好看": its first word is the post's id, and
        // everything after the first blank is the text, further blanks included.
        const QString feedId = argument.section(QLatin1Char(' '), 0, 0);
        if (command == QLatin1String("feed")) {
            shownPost = feedId;
            // The first request builds the screen; later ones refresh the same screen, so B sees
            // what changed since.
            if (!feed)
                feed = openMomentsFeed();
            else
                feed->loadNewData();
            waitUntil([&] { return sectionOfPost(feed, feedId) >= 0; }, 10000);
            if (const int section = sectionOfPost(feed, feedId); section >= 0) {
                BRFieldCell* cell = postCell(feed, section);
                // Waits for the picture of the grid's last photo. A post without photos uses up
                // the five seconds and is reported all the same.
                waitUntil([&] { return cell && !cell->photoView()->imageViews().isEmpty()
                                       && !cell->photoView()->imageViews().last()->image().isNull(); }, 5000);
            }
            // Sent whatever the waits gave, so that a missing post reaches A's test as found =
            // false and not as silence.
            PeerSide::report(QStringLiteral("feed"), postState(feed, feedId));
        } else if (command == QLatin1String("praise") && feed) {
            // One tap on the post's praise button.
            if (BRFieldCell* cell = postCell(feed, sectionOfPost(feed, feedId)))
                tap(cell->praiseBtn());
            // Waits for exactly one praise, so this command suits a post that nobody has praised
            // yet.
            waitUntil([&] { return postState(feed, feedId).value(QStringLiteral("praises")).toInt() == 1; }, 10000);
            // The HUD has to be gone before the report, because A's next command may tap or shoot
            // this screen at once.
            waitUntil([] { return TOShowLoding::hudViews().isEmpty(); }, 4000);
            PeerSide::report(QStringLiteral("praised"), postState(feed, feedId));
        } else if (command == QLatin1String("comment") && feed) {
            // The count from before the tap is the base: the wait below looks for one more,
            // whether the post had comments or not.
            const int before = postState(feed, feedId).value(QStringLiteral("comments")).toInt();
            if (BRFieldCell* cell = postCell(feed, sectionOfPost(feed, feedId)))
                tap(cell->replyButton());
            settle();
            if (auto* box = findByType<XHInputView>()) {
                box->textView()->insertText(argument.section(QLatin1Char(' '), 1));
                settle();
                tap(box->sendButton());
            }
            waitUntil([&] { return postState(feed, feedId).value(QStringLiteral("comments")).toInt() == before + 1; }, 10000);
            waitUntil([] { return TOShowLoding::hudViews().isEmpty(); }, 4000);
            PeerSide::report(QStringLiteral("commented"), postState(feed, feedId));
        } else if (command == QLatin1String("reply") && feed) {
            // A tap on the post's first comment answers its writer through the box.
            const int section = sectionOfPost(feed, feedId);
            const int before = postState(feed, feedId).value(QStringLiteral("comments")).toInt();
            // Row 0 is the post, and on a praised post the first comment stands in row 2. The test
            // that uses this command therefore has B praise before it asks for the reply.
            feed->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(2, section), TableViewScrollPosition::Middle, false);
            feed->tableView()->layoutIfNeeded();
            settle();
            QString placeholder;
            if (auto* line = dynamic_cast<BRFieldCommentCell*>(feed->tableView()->cellForRowAtIndexPath(IndexPath::forRow(2, section)))) {
                // The tap lands 20 from the right edge, away from the names at the start of the
                // line: those are links that open a person page instead of the box.
                tap(line->backView(), QPointF(Geometry::bounds(line->backView()).width() - 20, 8));
                settle();
            }
            if (auto* box = findByType<XHInputView>()) {
                // Travels back in the report, so that A's test can check whom the box addresses.
                placeholder = box->placeholderLab()->text();
                box->textView()->insertText(argument.section(QLatin1Char(' '), 1));
                settle();
                // This report goes out ahead of the final one. A's side tells them apart by name
                // and asks for the one called replied.
                PeerSide::report(QStringLiteral("replybox"), {{QStringLiteral("path"), screenshot(QStringLiteral("moments_e2e_b_reply_box"))}});
                tap(box->sendButton());
            }
            waitUntil([&] { return postState(feed, feedId).value(QStringLiteral("comments")).toInt() == before + 1; }, 10000);
            waitUntil([] { return TOShowLoding::hudViews().isEmpty(); }, 4000);
            QVariantMap state = postState(feed, feedId);
            state.insert(QStringLiteral("placeholder"), placeholder);
            PeerSide::report(QStringLiteral("replied"), state);
        } else if (command == QLatin1String("background") && feed) {
            // The header picture through the sheet, the library picker and the square cropper.
            feed->tableView()->setContentOffset(QPointF(0, 0), false);
            settle();
            tap(feed->imageView());
            settle();
            if (QWidget* library = findByText(QStringLiteral("从相册选择")))
                tap(library);
            waitUntil([] { return findByName(QStringLiteral("pickerPhoto")) != nullptr; }, 5000);
            settle();
            tap(findByName(QStringLiteral("pickerPhoto")));
            waitUntil([] { return findByName(QStringLiteral("imageCropper")) != nullptr; }, 5000);
            settle();
            screenshot(QStringLiteral("moments_e2e_b_cropper"));
            tap(findByName(QStringLiteral("cropConfirm")));
            // Both are needed: the address shows that the new background was accepted, the picture
            // that it can be measured below.
            waitUntil([&] { return !feed->headImageUrlString().isEmpty() && !feed->imageView()->image().isNull(); }, 10000);
            settle();
            screenshot(QStringLiteral("moments_e2e_b_background"));
            // The library picture is 600 by 400, so equal sides show that the cropper's square was
            // used.
            const QImage shown = feed->imageView()->image();
            PeerSide::report(QStringLiteral("background"), {{QStringLiteral("url"), feed->headImageUrlString()},
                                                            {QStringLiteral("square"), !shown.isNull() && shown.width() == shown.height()}});
        } else if (command == QLatin1String("notices")) {
            QStringList replies;
            // Read from the stored list and not from a screen, so the command works whatever B has
            // open.
            for (const QVariant& notice : UserDefaults::standard().arrayForKey(QStringLiteral("about_me_messages")))
                replies << notice.toMap().value(QStringLiteral("reply")).toString();
            PeerSide::report(QStringLiteral("notices"), {{QStringLiteral("replies"), replies}});
        } else if (command == QLatin1String("opennotice")) {
            // The list of new notices; the latest row's tap asks the server for its post.
            resetScreen();
            // The feed goes with the reset screen. Clearing the pointer makes the guards of the
            // other commands pass it over, and a later feed command builds a new one.
            feed = nullptr;
            auto* notices = new BRMessagesViewController;
            showInWindow(new RCDNavigationViewController(notices));
            settle();
            const int rows = int(notices->messages().size());
            // The list runs from oldest to newest, so the last row is the latest notice. It is
            // selected through the delegate method, without a tap. With no rows nothing is opened,
            // and the wait below ends as false.
            if (rows > 0)
                notices->tableViewDidSelectRowAtIndexPath(notices->tableView(), IndexPath::forRow(rows - 1, 0));
            const bool gone = waitUntil([] { return findByText(QStringLiteral("此贴已经被删除")) != nullptr; }, 10000);
            PeerSide::report(QStringLiteral("opened"), {{QStringLiteral("rows"), rows}, {QStringLiteral("deletedToast"), gone}});
        } else if (command == QLatin1String("shot")) {
            // The post in view is shot once its avatar and photos have come from the server.
            if (feed && sectionOfPost(feed, shownPost) >= 0) {
                if (BRFieldCell* cell = postCell(feed, sectionOfPost(feed, shownPost))) {
                    // A refresh may destroy the cell while the wait runs. The QPointer then turns
                    // null and the condition stays false, where a plain pointer would be left
                    // dangling.
                    QPointer<BRFieldCell> post(cell);
                    waitUntil([post] {
                        if (!post || post->headImageView()->currentImage().isNull())
                            return false;
                        // One missing picture is enough to go on waiting; a post without photos
                        // needs just its avatar.
                        for (ImageView* photo : post->photoView()->imageViews())
                            if (photo->image().isNull())
                                return false;
                        return true;
                    }, 10000);
                }
            }
            settle();
            // Here the whole argument is the name of the picture, not a post's id. The report goes
            // out once the shot has been taken, so A can safely send the next command.
            PeerSide::report(QStringLiteral("shot"), {{QStringLiteral("path"), screenshot(argument)}});
        }
    });
    TOSocketManager::sharedInstance().disconnect();
}

// Each test starts from a reset server and an empty screen, with A signed in and her socket
// connected. The static server that ServerSuite provides is also the one handed to the peer.
class MomentsEndToEnd : public ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        resetScreen();
        const auto outcome = signIn(QStringLiteral("13800000001"));
        // The outcome is empty when no answer came, so it is tested before its result is read; 1
        // stands for success.
        ASSERT_TRUE(outcome && outcome->result == 1);
        TOSocketManager::sharedInstance().connect();
    }
    // Runs after a failed test too, so A's connection does not reach into the next one.
    void TearDown() override { TOSocketManager::sharedInstance().disconnect(); }

    // A toast still on screen could cover the next tap or spoil a screenshot. The result is
    // ignored, since a lingering toast is no failure in itself.
    static void waitForToasts() { waitUntil([] { return TOShowLoding::hudViews().isEmpty(); }, 5000); }

    // Picks the first count photos of the camera roll through the picker's screens.
    static void pickPhotos(BRPublishViewController* publish, int count)
    {
        // The add cell follows the photos, so its index equals their number: 0 on an empty post
        // and 3 when three are chosen.
        QWidget* add = publishItem(publish, int(publish->dataSource().size()));
        ASSERT_NE(add, nullptr);
        tap(add);
        settle();
        SGImagePickerController* picker = publish->picker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(publish->presentedViewController(), picker);
        // The albums and then the photos of the opened album are loaded in their own time, so each
        // list is waited for before it is used.
        ASSERT_TRUE(waitUntil([&] { return !picker->assetsGroupVC()->groups().isEmpty(); }, 10000));
        picker->assetsGroupVC()->openGroupAtRow(0);
        settle();
        auto* grid = qobject_cast<SGCollectionController*>(picker->topViewController());
        ASSERT_NE(grid, nullptr);
        // The library may hold more than are wanted: eight pictures are written, while the test
        // picks five and later seven.
        ASSERT_TRUE(waitUntil([&] { return grid->assetModels().size() >= count; }, 10000));
        // The camera cell comes first.
        EXPECT_TRUE(grid->showsCameraCell());
        for (int i = 0; i < count; ++i) {
            // The camera cell takes the first place, so photo i is not item i;
            // itemForPhotoAtIndex() gives the shifted position.
            const int item = grid->itemForPhotoAtIndex(i);
            // Each photo is brought into view before its select button is looked up, since a pick
            // of several may reach below the visible rows.
            grid->collectionView()->scrollToItemAtIndexPath(IndexPath::forItem(item, 0), CollectionViewScrollPosition::CenteredVertically, false);
            settle();
            auto* cell = dynamic_cast<SGShowCell*>(grid->collectionView()->cellForItemAtIndexPath(IndexPath::forItem(item, 0)));
            ASSERT_NE(cell, nullptr);
            tap(cell->selectedButton());
        }
        settle();
        ASSERT_NO_FATAL_FAILURE(shootPickerGrid(grid, QStringLiteral("moments_e2e_picker_%1").arg(count)));
        // Closes the selection. The photos may reach the publish screen after this returns, so
        // callers wait on dataSource() or on the refusal toast.
        tap(findByText(QStringLiteral("完成")));
        settle();
    }
};

TEST_F(MomentsEndToEnd, PublishPraiseCommentNoticesReplyDeletionAndSignOut)
{
    // Eight pictures are enough for the pick of seven, and their different colours let an image
    // comparison tell which photo was removed.
    const QList<QColor> colors{Qt::red, Qt::yellow, Qt::green, Qt::blue, Qt::magenta, Qt::cyan, Qt::darkRed, Qt::darkGreen};
    for (int i = 0; i < colors.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(writeLibraryPicture(QStringLiteral("P%1.jpg").arg(i + 1), colors.at(i)));

    PeerProcess peer(QStringLiteral("MomentsPeer.DISABLED_Serve"));
    // A failure in the peer happens in another process, so its log is added to the message here.
    ASSERT_TRUE(peer.start(*s_server, QStringLiteral("13800000002"))) << peer.log().toStdString();

    // 1. A writes a post with photos from the picker: a long press removes one, the browser
    //    deletes another, a pick beyond nine is refused.
    BRFriendFieldViewController* feed = openMomentsFeed();
    Button* camera = nullptr;
    for (auto* b : feed->navigationController()->view()->findChildren<Button*>())
        if (b->objectName() == QLatin1String("publishButton") && isShown(b))
            camera = b;
    ASSERT_NE(camera, nullptr);
    tap(camera);
    settle();
    auto* publish = dynamic_cast<BRPublishViewController*>(feed->navigationController()->topViewController());
    ASSERT_NE(publish, nullptr);
    ASSERT_NO_FATAL_FAILURE(pickPhotos(publish, 5));
    ASSERT_TRUE(waitUntil([&] { return publish->dataSource().size() == 5; }, 10000));
    EXPECT_EQ(publish->presentedViewController(), nullptr);
    settle();
    screenshot(QStringLiteral("moments_e2e_publish_five"));

    // This picture serves as a marker: it starts at index 2, must move to 1 when the long press
    // removes the second photo, and to 0 when the browser deletes the first.
    const QImage third = publish->dataSource().at(2);
    QWidget* second = publishItem(publish, 1);
    ASSERT_NE(second, nullptr);
    longPress(second, 900);
    settle();
    ASSERT_EQ(publish->dataSource().size(), 4);
    EXPECT_EQ(publish->dataSource().at(1), third);

    QWidget* first = publishItem(publish, 0);
    ASSERT_NE(first, nullptr);
    tap(first);
    settle();
    auto* browser = dynamic_cast<ZLPhotoPickerBrowserViewController*>(publish->presentedViewController());
    ASSERT_NE(browser, nullptr);
    // Opened from the publish screen, the browser must be in its editing mode, which offers the
    // delete button.
    EXPECT_TRUE(browser->isEditing());
    ASSERT_TRUE(isShown(browser->deleteButton()));
    EXPECT_EQ(findByText(QStringLiteral("1/4")) != nullptr, true);
    screenshot(QStringLiteral("moments_e2e_browser_editing"));
    tap(browser->deleteButton());
    settle();
    QWidget* confirm = nullptr;
    // The browser's delete button and the confirmation carry the same word. The button itself and
    // anything inside it are left out, so the match that remains is the confirmation.
    for (QWidget* w : findAllByText(QStringLiteral("删除")))
        if (w != browser->deleteButton() && !browser->deleteButton()->isAncestorOf(w) && isShown(w))
            confirm = w;
    ASSERT_NE(confirm, nullptr);
    screenshot(QStringLiteral("moments_e2e_browser_confirm"));
    tap(confirm);
    settle();
    ASSERT_EQ(publish->dataSource().size(), 3);
    EXPECT_EQ(publish->dataSource().at(0), third);
    // The browser stays open after the deletion and counts anew, going from 1/4 to 1/3.
    EXPECT_NE(findByText(QStringLiteral("1/3")), nullptr);
    tap(browser->view(), QPointF(40, 300));
    settle();
    EXPECT_EQ(publish->presentedViewController(), nullptr);
    // Three photos and the add cell make four items.
    EXPECT_EQ(publish->collectionView()->numberOfItemsInSection(0), 4);

    // Three photos are there already, so seven more would make ten. The pick is refused as a
    // whole: the post keeps its three and is not filled up to nine.
    ASSERT_NO_FATAL_FAILURE(pickPhotos(publish, 7));
    EXPECT_TRUE(waitUntil([] { return findByText(QStringLiteral("图片不能超过九张")) != nullptr; }, 10000));
    EXPECT_EQ(publish->dataSource().size(), 3);
    waitForToasts();

    const QString text = QStringLiteral("周末去植物园，拍了三张");
    publish->textView()->setXD_text(text);
    settle();
    screenshot(QStringLiteral("moments_e2e_publish_three"));
    tap(publish->publishButton());
    // The publish screen leaves by itself once the post is accepted. The longer limit leaves time
    // for the three photos to be uploaded.
    ASSERT_TRUE(waitUntil([&] { return feed->navigationController()->topViewController() == feed; }, 15000));
    // The post's id is not known yet, so it is recognised by its text at the head of the feed; the
    // id is read from there for all later steps.
    ASSERT_TRUE(waitUntil([&] {
        return !feed->datas().isEmpty() && feed->datas().first()->field()->feedText == text;
    }, 10000));
    const QString feedId = feed->datas().first()->field()->feedId;
    EXPECT_EQ(feed->datas().first()->photos.size(), 3);
    settle();
    {
        // The new post's three photos come from the server: the shot waits for them and shows them
        // where the grey boxes stood.
        auto* post = dynamic_cast<BRFieldCell*>(feed->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, sectionOfPost(feed, feedId))));
        ASSERT_NE(post, nullptr);
        // A function and not a stored list, so that each look at the grid gets its current image
        // views.
        const auto photos = [post] { return post->photoView()->imageViews(); };
        ASSERT_EQ(photos().size(), 3);
        ASSERT_TRUE(waitUntil([&] {
            for (ImageView* photo : photos())
                if (photo->image().isNull())
                    return false;
            return true;
        }, 10000));
        const QImage shot = takeScreenshot(QStringLiteral("moments_e2e_a_feed_after_publish"));
        // The grey is that of the empty photo boxes. More than 80 percent of each photo's area
        // must differ from it, so a loaded image that was never painted would fail here.
        for (ImageView* photo : photos())
            EXPECT_GT(shareUnlike(shot, screenArea(photo), QColor(238, 238, 238)), 0.8);
    }

    // 2. B sees the post with its grid, praises it with one tap and comments.
    PeerReport seen = peer.ask(QStringLiteral("feed ") + feedId, QStringLiteral("feed"));
    ASSERT_TRUE(seen) << peer.log().toStdString();
    EXPECT_TRUE(seen.value("found").toBool());
    EXPECT_EQ(seen.value("photos").toInt(), 3);
    // Asking for the shot also waits for it, so B's screen is caught before the next command
    // changes it.
    peer.ask(QStringLiteral("shot moments_e2e_b_feed"), QStringLiteral("shot"));
    const PeerReport praised = peer.ask(QStringLiteral("praise ") + feedId, QStringLiteral("praised"));
    EXPECT_EQ(praised.value("praises").toInt(), 1);
    const PeerReport commented = peer.ask(QStringLiteral("comment ") + feedId + QStringLiteral(" 真好看"), QStringLiteral("commented"));
    EXPECT_EQ(commented.value("comments").toInt(), 1);
    peer.ask(QStringLiteral("shot moments_e2e_b_after_comment"), QStringLiteral("shot"));

    // A's feed shows the two new notices with the badge.
    ASSERT_TRUE(waitUntil([] { return UserDefaults::standard().arrayForKey("about_me_messages").size() == 2; }, 15000));
    feed->tableView()->setContentOffset(QPointF(0, 0), false);
    settle();
    EXPECT_TRUE(waitUntil([&] { return isShown(feed->messageButton()); }, 5000));
    EXPECT_EQ(feed->messageButton()->textLabel()->text(), QStringLiteral("2 条新消息"));
    EXPECT_EQ(feed->noticeL()->text(), "2");
    // Fetches the post again, so that A's own copy holds B's comment too.
    feed->loadNewData();
    EXPECT_TRUE(waitUntil([&] { return postState(feed, feedId).value("comments").toInt() == 1; }, 10000));
    settle();
    screenshot(QStringLiteral("moments_e2e_a_new_notices"));

    // 3. A opens the notices (oldest first), the comment's notice opens the detail screen; she
    //    praises there and answers B, whose client gets the reply notice.
    tap(feed->messageButton());
    settle();
    auto* notices = dynamic_cast<BRMessagesViewController*>(feed->navigationController()->topViewController());
    ASSERT_NE(notices, nullptr);
    ASSERT_EQ(notices->messages().size(), 2);
    // B praised first and commented second, so row 0 is the praise and row 1 the comment.
    EXPECT_EQ(notices->messages().at(1).message().reply, QStringLiteral("真好看"));
    screenshot(QStringLiteral("moments_e2e_a_notices"));
    notices->tableViewDidSelectRowAtIndexPath(notices->tableView(), IndexPath::forRow(1, 0));
    ASSERT_TRUE(waitUntil([&] {
        return dynamic_cast<BRPhotoDetailViewController*>(feed->navigationController()->topViewController()) != nullptr;
    }, 10000));
    // The wait above has just found this type at the top, so the static cast holds.
    auto* detail = static_cast<BRPhotoDetailViewController*>(feed->navigationController()->topViewController());
    // The screen appears before its post has loaded, and each of these may be null until then; the
    // chain stops at the first one that is.
    ASSERT_TRUE(waitUntil([&] { return detail->tableView() && detail->feedFrame() && detail->feedFrame()->field(); }, 10000));
    settle();
    auto* post = dynamic_cast<BRFieldCell*>(detail->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(post, nullptr);
    tap(post->praiseBtn());
    // B's praise and now A's own make two.
    ASSERT_TRUE(waitUntil([&] { return detail->feedFrame()->field()->imFeedPraises.size() == 2; }, 10000));
    waitForToasts();
    // The row is asked for instead of being fixed, as it depends on what stands above the
    // comments. Choosing B's comment makes the box answer B, which the replyUserId of 10002
    // confirms below.
    detail->tableViewDidSelectRowAtIndexPath(detail->tableView(), IndexPath::forRow(detail->firstCommentRow(), 0));
    settle();
    auto* box = findByType<XHInputView>();
    ASSERT_NE(box, nullptr);
    box->textView()->insertText(QStringLiteral("谢谢"));
    settle();
    tap(box->sendButton());
    ASSERT_TRUE(waitUntil([&] { return detail->feedFrame()->field()->imFeedComments.size() == 2; }, 10000));
    EXPECT_EQ(detail->feedFrame()->field()->imFeedComments.last().replyUserId, "10002");
    waitForToasts();
    settle();
    screenshot(QStringLiteral("moments_e2e_a_detail_after_reply"));
    // The notice reaches B in its own time and not as an answer to a command, so the question is
    // repeated until the reply is in B's list.
    const PeerReport bNotices = peer.askUntil(QStringLiteral("notices"), QStringLiteral("notices"), [](const PeerReport& r) {
        return r.value("replies").toStringList().contains(QStringLiteral("谢谢"));
    });
    EXPECT_TRUE(bNotices.value("replies").toStringList().contains(QStringLiteral("谢谢")));

    // Going back empties the new notices; the history keeps both.
    detail->backAction();
    settle();
    ASSERT_EQ(feed->navigationController()->topViewController(), notices);
    notices->back();
    settle();
    // The key itself must be gone, not just hold an empty list.
    EXPECT_FALSE(UserDefaults::standard().objectForKey("about_me_messages").isValid());
    EXPECT_EQ(UserDefaults::standard().arrayForKey("history_messages").size(), 2);

    // 4. A deletes the post from its detail screen: the feed and the cache lose it.
    auto* own = new BRPhotoDetailViewController;
    // The id and the origin are set before the push brings the screen up.
    own->setFeedId(feedId);
    own->setFrom(QStringLiteral("list"));
    feed->navigationController()->pushViewController(own, false);
    settle();
    ASSERT_TRUE(waitUntil([&] { return own->tableView() && own->feedFrame() && own->feedFrame()->field(); }, 10000));
    settle();
    auto* ownPost = dynamic_cast<BRFieldCell*>(own->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(ownPost, nullptr);
    ASSERT_TRUE(isShown(ownPost->deleteButton()));
    tap(ownPost->deleteButton());
    // Just the pointer is compared: the detail screen may already be destroyed once it has left
    // the stack, so own must not be used after this.
    ASSERT_TRUE(waitUntil([&] { return feed->navigationController()->topViewController() != own; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return sectionOfPost(feed, feedId) < 0; }, 10000));
    EXPECT_TRUE(FriendFieldData::sharedInstance().selectFromTableWithFeedId(feedId).isEmpty());

    // B's tap on the reply notice: the server says the post is gone.
    const PeerReport opened = peer.ask(QStringLiteral("opennotice"), QStringLiteral("opened"));
    EXPECT_GE(opened.value("rows").toInt(), 1);
    EXPECT_TRUE(opened.value("deletedToast").toBool());
    peer.ask(QStringLiteral("shot moments_e2e_b_deleted_post"), QStringLiteral("shot"));

    // A's sign-out leaves the feed cache and the notice history for her next sign-in.
    resetScreen();
    TOBusinessManager::userLogOut();
    // Other posts are still cached after the deletion above, so a list that is not empty shows
    // that signing out did not clear it.
    EXPECT_FALSE(FriendFieldData::sharedInstance().getAllFriendFileds().isEmpty());
    EXPECT_EQ(UserDefaults::standard().arrayForKey("history_messages").size(), 2);
    peer.stop();
    // The sign-out's screens go with this test.
    resetScreen();
}

// A's post made through the client with three uploaded photos and her own comment; B praises it
// with one tap and answers her comment; A's feed shows the notices with B's avatar and the badge,
// the names in the comment lines open the person page, and A deletes her own comment from the
// popover; B changes the header picture through the picker and the cropper.
TEST_F(MomentsEndToEnd, FeedPraiseAnswerNoticesPopoverAndBackground)
{
    // An empty optional means that no answer has come, an empty list that the upload failed. The
    // wait ends in both cases of an answer, and the size check then catches the failure.
    std::optional<QVariantList> urls;
    QList<QImage> photos;
    for (const QColor& color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(color);
        photos << image;
    }
    TOBusinessManager::upLoadImageWithArray(photos, [&](int result, const QVariant& data) {
        urls = result == 1 ? data.toList() : QVariantList();
    });
    ASSERT_TRUE(waitUntil([&] { return urls.has_value(); }, 10000));
    ASSERT_EQ(urls->size(), 3);
    QStringList images;
    for (const QVariant& url : *urls)
        images << url.toString();
    std::optional<QString> feedId;
    // Publishing takes the addresses that the upload returned, not the pictures, which is why the
    // upload has to finish first.
    BRFieldManager::sharedManager().publishWithContent(QStringLiteral("春天来了，去公园拍了几张照片"), images,
                                                       [&](int result, const QVariant& data) {
                                                           feedId = result == 1 ? data.toMap().value("feedId").toString() : QString();
                                                       });
    ASSERT_TRUE(waitUntil([&] { return feedId.has_value(); }, 10000));
    ASSERT_FALSE(feedId->isEmpty());
    std::optional<int> commented;
    BRFieldManager::sharedManager().takeCommentWithFeedId(*feedId, QString(), QStringLiteral("好看吧"),
                                                          [&](int result, const QVariant&) { commented = result; });
    ASSERT_TRUE(waitUntil([&] { return commented.has_value(); }, 10000));
    ASSERT_EQ(*commented, 1);

    // B starts when the post and A's comment already exist, so the first feed that B loads can
    // show both.
    PeerProcess peer(QStringLiteral("MomentsPeer.DISABLED_Serve"));
    ASSERT_TRUE(peer.start(*s_server, QStringLiteral("13800000002"))) << peer.log().toStdString();

    // B: the post with its grid; one tap praises; a tap on A's comment answers her.
    const PeerReport seen = peer.ask(QStringLiteral("feed ") + *feedId, QStringLiteral("feed"));
    ASSERT_TRUE(seen.value("found").toBool()) << peer.log().toStdString();
    EXPECT_EQ(seen.value("photos").toInt(), 3);
    EXPECT_EQ(seen.value("comments").toInt(), 1);
    // The praise comes before the reply because the peer's reply command looks for the first
    // comment in row 2, its place on a praised post.
    EXPECT_EQ(peer.ask(QStringLiteral("praise ") + *feedId, QStringLiteral("praised")).value("praises").toInt(), 1);
    const PeerReport replied = peer.ask(QStringLiteral("reply ") + *feedId + QStringLiteral(" 周末一起去"), QStringLiteral("replied"));
    EXPECT_EQ(replied.value("placeholder").toString(), QStringLiteral("回复陈安娜"));
    EXPECT_EQ(replied.value("comments").toInt(), 2);

    // A: "2 条新消息" with B's avatar and the badge.
    ASSERT_TRUE(waitUntil([] { return UserDefaults::standard().arrayForKey("about_me_messages").size() == 2; }, 15000));
    BRFriendFieldViewController* feed = openMomentsFeed();
    EXPECT_TRUE(isShown(feed->messageButton()));
    EXPECT_EQ(feed->messageButton()->textLabel()->text(), QStringLiteral("2 条新消息"));
    EXPECT_EQ(feed->noticeL()->text(), "2");
    EXPECT_TRUE(waitUntil([&] { return !feed->messageButton()->imageView()->image().isNull(); }, 5000));
    settle();
    screenshot(QStringLiteral("moments_e2e_a_feed_notices"));

    // B's name in the answer opens B's person page.
    const int section = sectionOfPost(feed, *feedId);
    ASSERT_GE(section, 0);
    // A's comment is in row 2 and B's answer below it in row 3.
    feed->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(3, section), TableViewScrollPosition::Middle, false);
    feed->tableView()->layoutIfNeeded();
    settle();
    auto* answer = dynamic_cast<BRFieldCommentCell*>(feed->tableView()->cellForRowAtIndexPath(IndexPath::forRow(3, section)));
    ASSERT_NE(answer, nullptr);
    RichLabel* line = answer->contentLabel();
    EXPECT_EQ(line->text(), QStringLiteral("李博文 回复 陈安娜: 周末一起去"));
    // Both names are links: the writer first, then the person answered.
    ASSERT_EQ(line->links().size(), 2);
    screenshot(QStringLiteral("moments_e2e_a_comment_lines"));
    // A link can be spread over several rectangles, so the tap goes to the centre of its first
    // one.
    tap(line, line->rectsForLink(line->links().at(0)).first().center());
    settle();
    auto* person = dynamic_cast<TODetailViewController*>(feed->navigationController()->topViewController());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->userId(), 10002);
    feed->navigationController()->popViewController(false);
    settle();

    // A deletes her own comment from the long-press popover. The press takes 0.7 s, during which a
    // late refresh of the feed may move the rows under the finger: the menu must be her comment's,
    // else it is closed and the press made again on the row that shows it now.
    BRPopupView* menu = nullptr;
    // Five attempts at most; the loop ends as soon as the right menu is open.
    for (int attempt = 0; attempt < 5 && !menu; ++attempt) {
        BRFieldCommentCell* own = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (own = commentCellShowing(feed, *feedId, QStringLiteral("陈安娜: 好看吧"))) != nullptr; }, 10000));
        settle();
        // Looked up again after settling, because the cell found during the wait may since have
        // moved or been given to another row.
        own = commentCellShowing(feed, *feedId, QStringLiteral("陈安娜: 好看吧"));
        ASSERT_NE(own, nullptr);
        longPress(own->backView());
        settle();
        BRPopupView* shown = feed->popupView();
        // The menu carries the post's id and the comment's text, and both must fit before it is
        // taken. A menu for another row is dismissed and the press repeated.
        if (shown && shown->feedId == *feedId && shown->text.contains(QStringLiteral("好看吧")))
            menu = shown;
        else if (shown)
            shown->dismiss();
        settle();
    }
    ASSERT_NE(menu, nullptr);
    const QList<Control*> items = menu->itemButtons();
    ASSERT_EQ(items.size(), 2);
    screenshot(QStringLiteral("moments_e2e_a_comment_popover"));
    // The second item deletes. Of the two comments B's answer must remain, so the count falls to
    // 1.
    tap(items.at(1));
    ASSERT_TRUE(waitUntil([&] { return postState(feed, *feedId).value("comments").toInt() == 1; }, 10000));

    // B changes the header picture; the server keeps the square crop's address.
    const PeerReport background = peer.ask(QStringLiteral("background"), QStringLiteral("background"), 30000);
    // An address under the server's files shows that the picture was uploaded and is not a path in
    // B's sandbox.
    EXPECT_TRUE(background.value("url").toString().startsWith(s_server->baseUrl() + "/tvdMobile/files/"));
    EXPECT_TRUE(background.value("square").toBool());
    std::optional<QString> stored;
    // A asks the server for B's background, so the comparison is with what is stored there and not
    // with what B's screen believes.
    BRFieldManager::sharedManager().getFieldBackgroundWithId(QStringLiteral("10002"), [&](int, const QVariant& data) { stored = data.toString(); });
    ASSERT_TRUE(waitUntil([&] { return stored.has_value(); }, 10000));
    EXPECT_EQ(*stored, background.value("url").toString());
    peer.stop();
}
