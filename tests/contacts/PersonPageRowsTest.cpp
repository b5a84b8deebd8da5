// The person page's rows that read the server's answers: the region, the album strip and what
// the opener's delegate is told after the lookup.
#include "ServerSuite.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "contacts/TOOtherTableViewCell.h"
#include "moments/BRDetailAlbumCell.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Opens the person page on prepared server replies and checks its region row, its album strip and
// the call to its delegate. arm() places a reply for a path, openStranger() arms the lookup and
// the album and then pushes the page, and rowOf() brings a section's first row into view and
// returns its cell. Replies have to be armed before the push, since opening the page is what sends
// the requests. The region and album tests pop the page after each case, so the next one starts
// from the blank root.
constexpr int kRegionSection = 3;
constexpr int kAlbumSection = 4;

// Keeps the calls in order instead of just the last one, so a test can tell one call from several
// and from none.
struct SessionTitle : TODetailViewControllerDelegate {
    void updataSessionNameWith(const QString& name, const QString& headUrl) override { told.append({name, headUrl}); }
    QList<QPair<QString, QString>> told;
};

class PersonPageRows : public ServerSuite {
protected:
    void SetUp() override
    {
        // A failed ASSERT in a called function ends that function alone; this wrapper makes
        // SetUp() stop as well.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        const auto outcome = signIn(QStringLiteral("13800000001"));
        ASSERT_TRUE(outcome && outcome->result == 1);
        navigation = new RCDNavigationViewController(new BaseViewController);
        showInWindow(navigation);
        settle();
    }

    // Despite the control's name, the reply can be a successful one: the body is sent as given,
    // with code 1 or 0. ASSERT needs a function that returns void, so a caller gets no result from
    // here.
    void arm(const char* path, const QJsonObject& reply)
    {
        ASSERT_FALSE(s_server
                         ->control("POST", "failNext",
                                   {{"path", QLatin1String(path)}, {"contentType", "application/json"}, {"body", reply}})
                         .isUndefined());
    }

    // The page of a person (the stranger 10005 unless said), whose lookup and album answer as given.
    TODetailViewController* openStranger(const QJsonObject& user, const QJsonObject& album,
                                         TODetailViewControllerDelegate* delegate = nullptr, qint64 userId = 10005)
    {
        arm("/chat/getUserById", {{"code", 1}, {"data", user}});
        arm("/feed/getFeedAlbum", album);
        auto* page = new TODetailViewController;
        page->setUserId(userId);
        page->setDelegate(delegate);
        navigation->pushViewController(page, false);
        waitUntil([&] { return page->hasDic(); }, 10000);
        settle();
        return page;
    }

    static TableViewCell* rowOf(TODetailViewController* page, int section)
    {
        TableView* table = page->mainTableView();
        // Scrolled to and laid out first, so that a section below the visible part has its cell
        // too. Callers cast the result and assert that it is not null, which covers both a missing
        // cell and one of another type.
        table->scrollToRowAtIndexPath(IndexPath::forRow(0, section), TableViewScrollPosition::None, false);
        table->layoutIfNeeded();
        return table->cellForRowAtIndexPath(IndexPath::forRow(0, section));
    }

    // A QPointer turns null by itself when the controller is destroyed.
    QPointer<NavigationController> navigation;
};

}  // namespace

TEST_F(PersonPageRows, RegionPlaceholdersShowAsNothing)
{
    // "未填写" (not filled in) disappears in all three fields, "未选择" (not chosen) in the province but
    // not in the city. So 中国, 未选择, 未填写 leaves 中国, while 中国, 北京, 未选择 is joined with the city's
    // placeholder left in.
    const struct {
        const char* country;
        const char* province;
        const char* city;
        const char* shown;
    } cases[] = {
        {"中国", "广东", "深圳", "中国广东深圳"},
        {"未填写", "未填写", "未填写", ""},
        {"中国", "未选择", "未填写", "中国"},
        {"中国", "北京", "未选择", "中国北京未选择"},  // only the province may read "未选择"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        TODetailViewController* page = openStranger(
            {{"id", 10005}, {"name", "赵小雨"}, {"country", c.country}, {"province", c.province}, {"city", c.city}},
            {{"code", 1}, {"data", QJsonObject{{"album", ""}}}});
        auto* region = dynamic_cast<TOOtherTableViewCell*>(rowOf(page, kRegionSection));
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->detailLable()->text(), QString::fromUtf8(c.shown));
        navigation->popViewController(false);
        settle();
    }
}

TEST_F(PersonPageRows, TheAlbumStripShowsTheFirstThreeWhateverTheReplyCode)
{
    // The checks compare address text and count thumbnails, so no picture has to arrive from these
    // addresses.
    const QString a = QStringLiteral("http://127.0.0.1:9/a.jpg");
    const QString b = QStringLiteral("http://127.0.0.1:9/b.jpg");
    const QString c = QStringLiteral("http://127.0.0.1:9/c.jpg");
    const QString d = QStringLiteral("http://127.0.0.1:9/d.jpg");
    // The album is one text with commas. Four addresses are all kept but three are shown, and code
    // 0 still shows its two. An empty text splits into one empty address, which gives no
    // thumbnail; a missing album gives no address at all.
    const struct {
        int code;
        QJsonValue album;  // undefined: the data has none
        QStringList addresses;
        int thumbnails;
    } cases[] = {
        {1, QStringList{a, b, c, d}.join(','), {a, b, c, d}, 3},
        {0, QStringList{a, b}.join(','), {a, b}, 2},
        {1, QString(), {QString()}, 0},
        {1, QJsonValue(QJsonValue::Undefined), {}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.addresses.join(',').toStdString());
        QJsonObject data;
        if (!k.album.isUndefined())
            data.insert("album", k.album);
        TODetailViewController* page =
            openStranger({{"id", 10005}, {"name", "赵小雨"}}, {{"code", k.code}, {"data", data}});
        // openStranger() waits for the lookup, but the album is a separate request with its own
        // answer, hence a second wait. The EXPECT after it repeats the comparison to print both
        // lists on a mismatch.
        waitUntil([&] { return page->thumbAlbum() == k.addresses; }, 10000);
        EXPECT_EQ(page->thumbAlbum(), k.addresses);
        auto* strip = dynamic_cast<BRDetailAlbumCell*>(rowOf(page, kAlbumSection));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->thumbnails().size(), k.thumbnails);
        navigation->popViewController(false);
        settle();
    }
}

TEST_F(PersonPageRows, TheLookupTellsTheDelegateTheNameAndAvatar)
{
    // A friend (stored with the remark "小李"), as the one-to-one chat settings page opens him.
    SessionTitle delegate;
    TODetailViewController* page = openStranger(
        {{"id", 10002}, {"name", "李博文"}, {"headUrl", "http://127.0.0.1:9/head.png"}},
        {{"code", 1}, {"data", QJsonObject{{"album", ""}}}}, &delegate, 10002);
    // Waits for the call itself and not for the page's data, as the name and avatar are read from
    // it below.
    ASSERT_TRUE(waitUntil([&] { return !delegate.told.isEmpty(); }, 10000));
    EXPECT_EQ(delegate.told.size(), 1);
    EXPECT_EQ(delegate.told.first().first, QStringLiteral("小李")) << "the remark, as the refresh left the friend";
    EXPECT_EQ(delegate.told.first().second, QStringLiteral("http://127.0.0.1:9/head.png"));
    ASSERT_TRUE(page->preFriend());
    // The lookup's name goes into the nickname while the remark stays: the delegate hears 小李, the
    // record holds 李博文.
    EXPECT_EQ(page->preFriend()->nickName, QStringLiteral("李博文"));

    // A refused lookup tells the delegate nothing.
    navigation->popViewController(false);
    settle();
    SessionTitle quiet;
    arm("/chat/getUserById", {{"code", 0}, {"data", "busy"}});
    // This person stands in for the refused answer. Waiting for the page's data first puts the
    // check for silence after that fallback, so it does not pass merely because nothing has
    // happened yet.
    auto opener = std::make_shared<TOContactsModel>();
    opener->contactId = QStringLiteral("10005");
    opener->nickName = QStringLiteral("赵小雨");
    auto* refused = new TODetailViewController;
    refused->setUserId(10005);
    refused->setPreFriend(opener);
    refused->setDelegate(&quiet);
    navigation->pushViewController(refused, false);
    ASSERT_TRUE(waitUntil([&] { return refused->hasDic(); }, 10000)) << "the page falls back on the opener's person";
    settle();
    EXPECT_TRUE(quiet.told.isEmpty());
}
