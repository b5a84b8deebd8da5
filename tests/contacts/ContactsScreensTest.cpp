// The contacts tab, local search, new friends, blacklist, person page and remark editor,
// signed in as demo01 against the local server (friends 10002 "小李", 10003, 10006; 10004
// blacklisted).
#include "NavigationStack.h"
#include "PixelCheck.h"
#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "chat/TOChatDetailInfoViewController.h"
#include "chat/TOSingleChatViewController.h"
#include "contacts/FriendChat.h"
#include "contacts/TOAddFriendCell.h"
#include "contacts/TOBlackListTableViewCell.h"
#include "contacts/TOBlackListViewController.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOContactsSearchContactViewController.h"
#include "contacts/TOContactsViewController.h"
#include "platform/ui/text/Fonts.h"
#include "contacts/TODetailInfoTableViewCell.h"
#include "contacts/TODetailViewController.h"
#include "contacts/TOGroupMembersTableViewCell.h"
#include "contacts/TONewFriendListModel.h"
#include "contacts/TONewFriendViewController.h"
#include "contacts/TOOtherTableViewCell.h"
#include "contacts/TOUpdateRemarkViewController.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOMessageListModel.h"
#include "moments/BRDetailAlbumCell.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "storage/TOSQDBAddFriendRequestDataModel.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "translation/ZLPhotoPickerBrowserPhotoScrollView.h"
#include "translation/ZLPhotoPickerBrowserViewController.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Builds a person in memory only. Nothing reaches the store until a test hands the record to
// upDataToDataBaseWithContactsModel, so a page can be given a record that differs from the stored
// row. The default mark "0" means not blacklisted, and receiveTip starts at "1", which a later
// test flips to "0" to prove that the setting survives a lookup.
std::shared_ptr<TOContactsModel> person(const QString& id, const QString& nick, const QString& remark = {},
                                        const QString& black = QStringLiteral("0"))
{
    auto p = std::make_shared<TOContactsModel>();
    p->contactId = id;
    p->nickName = nick;
    p->markName = remark;
    p->isBlack = black;
    p->receiveTip = QStringLiteral("1");
    return p;
}

// Queries the store afresh on each call, so it can be polled inside waitUntil and sees writes made
// since the last call. A person without a row gives nullptr. Callers that dereference the result
// at once rely on the row being there, so use it that way for seeded people who have not been
// deleted.
std::shared_ptr<TOContactsModel> stored(const QString& id)
{
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(id);
    return rows.isEmpty() ? nullptr : rows.first();
}

// Common ground for the server-backed tests: a reset server, then the app's integrations, then a
// sign-in as the person with id 10001. The helpers below open person pages and read rows. They
// drive the navigation controller that show() returns, so each test has to call show() before
// openPage or openAnswered.
class ContactsScreens : public ServerSuite {
protected:
    void SetUp() override
    {
        // A fatal assertion inside resetServer would return from that function alone. The wrapper
        // also stops SetUp, and Google Test then skips the test body, so no test runs against a
        // half-reset server.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        const auto outcome = signIn(QStringLiteral("13800000001"));
        // The outcome is tested for presence before its result is read, so a sign-in that gives no
        // outcome fails the assertion rather than dereferencing nothing.
        ASSERT_TRUE(outcome && outcome->result == 1);
    }

    NavigationController* show(ViewController* root) { return showInNavigation(root); }

    // Opens a person page the way a list would: id, known record and flag are set before the push,
    // so that the page has them by the time it starts its lookup. A null record leaves the page
    // with the id alone. Flag 99 marks a page opened from a friend request; the default 0 is an
    // ordinary visit.
    TODetailViewController* openPage(NavigationController* navigation, qint64 userId,
                                     const std::shared_ptr<TOContactsModel>& pre, qint64 flag = 0)
    {
        auto* page = new TODetailViewController;
        page->setUserId(userId);
        page->setPreFriend(pre);
        page->setFlag(flag);
        navigation->pushViewController(page, false);
        // The wait ends once the page has its data, which also happens after a refused lookup,
        // because the page then falls back on the opener's record. The result of the wait is
        // dropped, so a test that depends on the data should assert hasDic() itself.
        waitUntil([&] { return page->hasDic(); }, 5000);
        settle();
        return page;
    }

    // Makes the test server answer the next request for this path with the given JSON. Despite the
    // control's name the reply may be a success: code 1 is used for accepted requests and code 0
    // for refused ones. Arm before the action that sends the request, otherwise the server's own
    // answer arrives first. Replies for different paths can be armed side by side, as openAnswered
    // does.
    void arm(const char* path, const QJsonObject& reply)
    {
        s_server->control("POST", "failNext",
                          {{"path", QLatin1String(path)}, {"contentType", "application/json"}, {"body", reply}});
    }

    // Reads the names a section displays, from top to bottom. A row whose cell is of another kind
    // gives "?" instead of being skipped, so the list keeps one entry per row and a wrong cell
    // shows up as a mismatch at its own position.
    static QStringList rowNames(TableView* table, int section)
    {
        QStringList names;
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            // Each row is scrolled into view and laid out before its cell is asked for, since a
            // row off the screen may have no cell. The table is left at the last row read, so
            // reset the offset before any check that depends on the scroll position.
            table->scrollToRowAtIndexPath(IndexPath::forRow(row, section), TableViewScrollPosition::None, false);
            table->layoutIfNeeded();
            auto* cell = dynamic_cast<TOGroupMembersTableViewCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(row, section)));
            names.append(cell ? cell->nameLable()->text() : QStringLiteral("?"));
        }
        return names;
    }

    // The page of a person whose lookup and album strip answer as given.
    TODetailViewController* openAnswered(NavigationController* navigation, qint64 userId, const QJsonObject& user,
                                         const QJsonObject& album, TODetailViewControllerDelegate* delegate = nullptr)
    {
        // Both replies have to be armed before the push, because the page asks for the person and
        // the album on its own once it is opened. No opener's record is set here, so what the page
        // shows comes from the armed reply or from the store.
        arm("/chat/getUserById", {{"code", 1}, {"data", user}});
        arm("/feed/getFeedAlbum", album);
        auto* page = new TODetailViewController;
        page->setUserId(userId);
        page->setDelegate(delegate);
        navigation->pushViewController(page, false);
        // This covers the lookup only. The album is a separate request and may be answered later,
        // so tests of the strip wait for thumbAlbum() as well.
        waitUntil([&] { return page->hasDic(); }, 10000);
        settle();
        return page;
    }

    // Returns the first row of a section after bringing it into view. The result can be null or of
    // an unexpected class, so callers cast it and assert before use. The tests read the region
    // from section 3 and the album strip from section 4.
    static TableViewCell* rowOf(TODetailViewController* page, int section)
    {
        TableView* table = page->mainTableView();
        table->scrollToRowAtIndexPath(IndexPath::forRow(0, section), TableViewScrollPosition::None, false);
        table->layoutIfNeeded();
        return table->cellForRowAtIndexPath(IndexPath::forRow(0, section));
    }
};

// Navigation moves animated while one lives, as on the phone.
struct Animations {
    // Ties animated moves to a scope. The destructor switches animation off instead of restoring
    // an earlier state, so two of these must not overlap: the end of the inner one would stop the
    // animations of the outer one. Copying is deleted for the same reason, as a copy's end would
    // switch them off too early.
    Animations() { Animation::setEnabled(true); }
    ~Animations() { Animation::setEnabled(false); }
    Animations(const Animations&) = delete;
    Animations& operator=(const Animations&) = delete;
};

// Told the person's name and avatar after a lookup.
struct SessionTitle : TODetailViewControllerDelegate {
    // Appends one name and address pair per call, so the size of the list tells how often the page
    // reported and an empty list proves that it stayed silent.
    void updataSessionNameWith(const QString& name, const QString& headUrl) override { told.append({name, headUrl}); }
    QList<QPair<QString, QString>> told;
};

// Runs without server or sign-in, as the row is a plain view fed by setters. The rule under test
// is that the row displays the last content written to it, while the contact, group and member
// list stay readable through their getters. In the first case the nickname is "Ann" and the remark
// "安娜", and the row shows the remark.
TEST(PersonRow, ShowsTheLastContentWrittenAndKeepsTheRecords)
{
    TOGroupMembersTableViewCell row;
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    QImage earlier(45, 45, QImage::Format_ARGB32);
    earlier.fill(Qt::red);
    const struct {
        const char* nick;
        const char* remark;
        const char* address;  // nullptr: absent
        const char* shown;
    } cases[] = {
        {"Ann", "安娜", "", "安娜"},
        {"Ann", "", nullptr, "Ann"},
        {"", "", "not an address", ""},
    };
    // Each pass first puts a solid red image in the row. QImage equality compares the pixels, so
    // the later check against the placeholder fails if the earlier avatar is left standing.
    for (const auto& c : cases) {
        // A reused row that showed another avatar before.
        row.hearImage()->setImage(earlier);
        auto p = person(QStringLiteral("7"), QString::fromUtf8(c.nick), QString::fromUtf8(c.remark));
        // A null entry skips the assignment, so headUrl keeps the value a new record has. That
        // differs from assigning a text that is no usable address, and both have to end in the
        // placeholder.
        if (c.address)
            p->headUrl = QString::fromUtf8(c.address);
        row.setContact(p);
        EXPECT_EQ(row.nameLable()->text(), QString::fromUtf8(c.shown)) << c.shown;
        EXPECT_TRUE(row.hearImage()->image() == placeholder) << c.shown;
    }

    // A fixed row written over a person changes the views only.
    const auto friendRow = person(QStringLiteral("8"), QStringLiteral("Bo"));
    row.setContact(friendRow);
    row.setDataDict({{QStringLiteral("icon"), QStringLiteral("my_placeholder_image")}, {QStringLiteral("name"), QStringLiteral("新的朋友")}});
    // Comparing shared pointers tests identity: the row has to hand back the very record it was
    // given, not an equal one, after the fixed content has been written over it.
    EXPECT_EQ(row.contact(), friendRow);
    EXPECT_EQ(row.nameLable()->text(), QStringLiteral("新的朋友"));

    // A group row keeps its member list without showing it.
    auto group = std::make_shared<TOGroupModel>();
    group->name = QStringLiteral("周末爬山群");
    row.setGroup(group);
    const QVariantList members{QVariantMap{{QStringLiteral("id"), QStringLiteral("10002")}}};
    row.setGroupArr(members);
    EXPECT_EQ(row.groupArr(), members);
    EXPECT_EQ(row.nameLable()->text(), QStringLiteral("周末爬山群"));
    EXPECT_EQ(row.group(), group);
}

// Covers grouping, order, counting, the index strip and refresh on one seeded store. The remark
// decides the letter before the nickname does: "zoe" and "anna" both carry Chinese remarks and
// land under Z. Names that begin with a digit, an emoji, kana or an accented letter go under "#",
// which comes before A.
TEST_F(ContactsScreens, TabListsFriendsUnderTheirLettersWithHashFirst)
{
    auto& store = TOSQDBContactsDataModel::sharedInstance();
    // Removes the rows that signing in brought, so the counts and letters below follow from the
    // seeded people alone.
    store.deleteDataBase();
    for (const auto& p : {person("1", "zoe", "张三"), person("2", "alice"), person("3", "1abc"), person("4", "😀"),
                          person("5", "あい"), person("6", "Émile"), person("7", "anna", "赵"), person("8", "Bob"),
                          person("9", "blocked", {}, "1"), person("10", "aaron")}) {
        store.upDataToDataBaseWithContactsModel(*p);
    }
    // Enough "Z" friends for the list to scroll.
    for (int i = 0; i < 8; ++i)
        store.upDataToDataBaseWithContactsModel(*person(QString::number(20 + i), QStringLiteral("Zed %1").arg(i)));
    auto* tab = new TOContactsViewController;
    show(tab);
    EXPECT_EQ(tab->indexPathArray(), (QStringList{"#", "A", "B", "Z"}));
    // Eighteen people are stored, ten in the first loop and eight in the second. One of them is
    // blacklisted and is not listed, which leaves 17.
    EXPECT_EQ(tab->titleText(), AppLocalizedString(QStringLiteral("联系人")) + QStringLiteral("(17)")) << "listed friends only";
    TableView* table = tab->tableView();
    // One section for the two fixed rows and one for each of the four letters. Letter sections
    // therefore sit one higher in the table than in indexPathArray: "#" is entry 0 but section 1,
    // and "Z" is entry 3 but section 4.
    ASSERT_EQ(table->numberOfSections(), 5);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(rowNames(table, 0), (QStringList{AppLocalizedString(QStringLiteral("新的朋友")), AppLocalizedString(QStringLiteral("群组"))}));
    EXPECT_EQ(rowNames(table, 1), (QStringList{"1abc", "😀", "あい", "Émile"}));
    EXPECT_EQ(rowNames(table, 2), (QStringList{"alice", "aaron"})) << "store order within a letter";
    // The person stored first leads, then the one stored seventh, then the first "Zed" row from
    // the second loop. Rows are not sorted by name within a letter, so the order of the seeding
    // calls matters to these expectations.
    EXPECT_EQ(rowNames(table, 4).mid(0, 3), (QStringList{"张三", "赵", "Zed 0"}));
    EXPECT_EQ(table->sectionIndexTitles(), (QStringList{"#", "A", "B", "Z"}));
    // rowNames left the table scrolled down to the Z rows. Going back to the top gives the
    // screenshot a known position.
    table->setContentOffset(QPointF(0, 0));
    screenshot(QStringLiteral("contacts_tab"));

    // A tap on "B" shows the "B" section at the top, not the one before it.
    table->selectSectionIndex(2);
    settle();
    EXPECT_NEAR(table->contentOffset().y(), table->rectForHeaderInSection(3).top(), 1.0);
    // The letter header is clear: at rest the table's grey shows through it; pinned at the top,
    // the friend rows scrolling under it do.
    const QRectF tableArea = testsupport::screenArea(table);
    // A point ten units below the table's top edge, half way across. It lies within whichever
    // letter header is at the top, so the same point can be sampled at rest and again when the
    // header is pinned.
    const QPointF headerMiddle(tableArea.x() + tableArea.width() / 2, tableArea.y() + 10);
    EXPECT_EQ(testsupport::colourAt(headerMiddle), QColor(240, 240, 240));
    // Thirty units past the top of the Z header, so that header is pinned and friend rows lie
    // beneath it. The seeded "Zed" rows make the section long enough to scroll this far.
    table->setContentOffset(QPointF(0, table->rectForHeaderInSection(4).top() + 30));
    settle();
    const QColor underPinned = testsupport::colourAt(headerMiddle);
    screenshot(QStringLiteral("contacts_tab_pinned_letter"));
    EXPECT_EQ(underPinned, QColor(Qt::white)) << underPinned.name().toStdString();

    // Blacklisting elsewhere and a refresh take the friend away; the title counts again.
    store.AddBlockListWithUid(QStringLiteral("8"));
    // The store write alone does not redraw the tab; this notification does. The expectations
    // follow without a wait, so the tab has to reread the store while the notification is being
    // posted.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"));
    EXPECT_EQ(tab->indexPathArray(), (QStringList{"#", "A", "Z"}));
    // Seventeen less the person just blacklisted is 16. He was the one friend under B, so that
    // letter goes as well. The title after a refresh starts with a different word than the one set
    // when the tab is first shown, which is why the two expectations differ.
    EXPECT_EQ(tab->titleText(), AppLocalizedString(QStringLiteral("好友")) + QStringLiteral("(16)"));
}

// The drop-down menu is its picture: a dark panel under a pointer, with what lies behind showing
// beside the pointer; three white entries on it; a tap on the backdrop closes it.
TEST_F(ContactsScreens, DropDownMenuIsItsPictureWithThreeEntries)
{
    auto* tab = new TOContactsViewController;
    show(tab);
    tab->drowDownItemClick(tab->rightBarItemBtn());
    settle();
    ASSERT_TRUE(isShown(tab->bgView()));
    QWidget* panel = findByName(QStringLiteral("contactsMenuPanel"));
    ASSERT_TRUE(panel);
    screenshot(QStringLiteral("contacts_tab_drop_down_menu"));
    const QRectF area = testsupport::screenArea(panel);
    // Two units in from the panel's top left corner is still inside its rectangle but beside the
    // pointer, so the light screen behind has to show through. The next sample, at half height
    // near the left edge, has to hit the dark body.
    const QColor besidePointer = testsupport::colourAt(area.topLeft() + QPointF(2, 2));
    EXPECT_GT(qGray(besidePointer.rgb()), 150) << besidePointer.name().toStdString();
    const QColor body = testsupport::colourAt(QPointF(area.left() + 4, area.center().y()));
    EXPECT_LT(qGray(body.rgb()), 90) << body.name().toStdString();
    for (int i = 0; i < 3; ++i) {
        auto* item = qobject_cast<Button*>(findByName(QStringLiteral("contactsMenuItem%1").arg(i)));
        ASSERT_TRUE(item) << i;
        EXPECT_TRUE(testsupport::standsOut(item)) << i;
        // Its title is whole.
        EXPECT_GE(Geometry::frame(item->titleLabel()).width() + 0.5,
                  Fonts::boundingSize(item->title(), item->titleLabel()->font(), 0).width()) << i;
        // Its picture is light on the dark panel.
        const QColor ink = testsupport::inkColor(item->imageView());
        // Checked before use because a picture that draws nothing has no ink colour, and the
        // brightness of an invalid colour would say nothing useful.
        ASSERT_TRUE(ink.isValid()) << i;
        EXPECT_GT(qGray(ink.rgb()), 180) << i << " " << ink.name().toStdString();
    }
    tab->bgViewOnTap();
    settle();
    EXPECT_FALSE(isShown(tab->bgView()));
}

// With no friends the fixed section remains and no letter sections are made, so the table has one
// section instead of none and the index strip is empty.
TEST_F(ContactsScreens, EmptyTabShowsOnlyTheFixedRows)
{
    TOSQDBContactsDataModel::sharedInstance().deleteDataBase();
    auto* tab = new TOContactsViewController;
    show(tab);
    EXPECT_EQ(tab->tableView()->numberOfSections(), 1);
    EXPECT_TRUE(tab->indexPathArray().isEmpty());
    EXPECT_EQ(tab->titleText(), AppLocalizedString(QStringLiteral("联系人")) + QStringLiteral("(0)"));
}

TEST_F(ContactsScreens, TabOpensNewFriendsAndAPersonPage)
{
    auto* tab = new TOContactsViewController;
    NavigationController* navigation = show(tab);
    // The seeded friends fall under E (10006), W (10003) and X (10002). Person 10004 is
    // blacklisted and adds no letter. The tap on section 3 further down depends on this order.
    EXPECT_EQ(tab->indexPathArray(), (QStringList{"E", "W", "X"})) << "小李 (the remark) under X";
    tab->tableView()->tapRow(IndexPath::forRow(0, 0));
    settle();
    EXPECT_NE(dynamic_cast<TONewFriendViewController*>(navigation->topViewController()), nullptr);
    // The tab has to be on top again before its next row is tapped, as the second tap would
    // otherwise start from a screen that is no longer shown.
    navigation->popViewController(false);
    settle();
    // Section 0 holds the fixed rows, so section 3 is the third letter, X, and its first row is
    // person 10002.
    tab->tableView()->tapRow(IndexPath::forRow(0, 3));
    settle();
    auto* page = dynamic_cast<TODetailViewController*>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->userId(), 10002);
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
}

// The text is matched as a part of the id, the nickname or the remark. "1000" occurs in each
// seeded id, and the blacklisted person is still left out. "emily" finds nobody although "Emily"
// finds 10006, as case counts. Quote, percent and underscore are plain characters here: if they
// acted as query wildcards, the last case would return people instead of none.
TEST_F(ContactsScreens, LocalSearchMatchesIdNickAndRemarkCaseSensitively)
{
    auto* search = new TOContactsSearchContactViewController;
    show(search);
    EXPECT_EQ(search->tableView()->numberOfSections(), 0) << "from the group picker: nothing until typed";
    const struct {
        const char* text;
        QStringList ids;
    } cases[] = {
        {"1000", {"10002", "10003", "10006"}},  // ids; 10004 is blacklisted
        {"小李", {"10002"}},
        {"Emily", {"10006"}},
        {"emily", {}},
        {"'%_", {}},
    };
    for (const auto& c : cases) {
        search->searchBarTextDidChange(search->searchBar(), QString::fromUtf8(c.text));
        QStringList ids;
        for (const auto& p : search->results())
            ids.append(p->contactId);
        // Sorted because the test is about who is found, not about the order of the results.
        ids.sort();
        EXPECT_EQ(ids, c.ids) << c.text;
        // A typed text leaves one section even when nobody matches. No section at all is kept for
        // an empty search field, as checked before and after this loop.
        EXPECT_EQ(search->tableView()->numberOfSections(), 1);
    }
    // Typed into the bar, as a person does: the field shows what the results match.
    search->searchBarTextDidChange(search->searchBar(), QString());
    typeInto(search->searchBar()->searchField(), QStringLiteral("1000"));
    settle();
    EXPECT_EQ(search->searchBar()->text(), QStringLiteral("1000"));
    EXPECT_EQ(search->results().size(), 3);
    screenshot(QStringLiteral("contacts_search"));
    // Removes the four typed characters through the field itself, which checks that emptying it by
    // editing returns the screen to its untyped state.
    search->searchBar()->searchField()->replaceRange(0, 4, QString());
    settle();
    EXPECT_EQ(search->tableView()->numberOfSections(), 0);
}

// Keystrokes search the friends read once, yet a store change between two keystrokes (a
// friend added, blacklisted, renamed, deleted) shows in the next results.
TEST_F(ContactsScreens, LocalSearchFollowsStoreChangesBetweenKeystrokes)
{
    auto* search = new TOContactsSearchContactViewController;
    show(search);
    auto& store = TOSQDBContactsDataModel::sharedInstance();
    const auto found = [search](const QString& text) {
        search->searchBarTextDidChange(search->searchBar(), text);
        QStringList ids;
        for (const auto& p : search->results())
            ids.append(p->contactId);
        ids.sort();
        return ids;
    };
    // The steps build on each other and have to run in this order. Person 10009 is added in the
    // second, found by his new remark in the fourth and gone in the fifth. Person 10003 is
    // blacklisted in the third and comes back in the last. The first step changes nothing, so that
    // the friends have been read once before any change.
    const struct {
        std::function<void()> change;
        const char* text;
        QStringList ids;
    } steps[] = {
        {[] {}, "1000", {"10002", "10003", "10006"}},
        {[&store] { store.upDataToDataBaseWithContactsModel(*person("10009", "Nina")); }, "1000",
         {"10002", "10003", "10006", "10009"}},
        {[&store] { store.AddBlockListWithUid("10003"); }, "1000", {"10002", "10006", "10009"}},
        {[&store] { store.updateRemarkWithUid("10009", "老同学"); }, "同学", {"10009"}},
        {[] { TOSQDBContactsDataModel::deleteFriendWithUid("10009"); }, "同学", {}},
        {[&store] { store.RemoveBlockListWithUid("10003"); }, "10003", {"10003"}},
    };
    for (const auto& step : steps) {
        step.change();
        // A failure prints the text searched for. Two steps use the same text with different
        // outcomes, so look at the expected ids as well to tell them apart.
        EXPECT_EQ(found(QString::fromUtf8(step.text)), step.ids) << step.text;
    }
    EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 1);
}

// Follows one request from arrival to deletion. It is saved as a received message would be,
// refused, accepted, opened and swiped away. The second message saved, of type 13, is a group
// notice and must not appear in the list.
TEST_F(ContactsScreens, NewFriendsListsRequestsAndAgrees)
{
    TONewFriendListModel::saveNewAddFriendMessage(
        {{"fromId", 10005}, {"destId", "10001"}, {"messageType", "11"},
         {"content", R"({"name":"赵小雨","headUrl":"","sendTime":"1700000000000"})"}});
    TONewFriendListModel::saveNewAddFriendMessage({{"fromId", 20001}, {"destId", "20001"}, {"messageType", "13"}, {"content", "{}"}});
    auto* screen = new TONewFriendViewController;
    NavigationController* navigation = show(screen);
    ASSERT_EQ(screen->dataSourceArray().size(), 1) << "group notices are not listed";
    auto* cell = dynamic_cast<TOAddFriendCell*>(screen->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(isShown(cell->agreeButton()));
    screenshot(QStringLiteral("contacts_new_friends_pending"));

    // Refused: nothing changes.
    arm("/chat/acceptRequest", {{"code", 0}, {"data", "没有该好友申请"}});
    // The armed refusal answers this tap. A refusal leaves nothing to wait for, so the test lets
    // things settle and then checks that the status is still unset.
    tap(cell->agreeButton());
    settle();
    EXPECT_TRUE(screen->dataSourceArray().first()->audit_status.isEmpty());

    arm("/chat/acceptRequest", {{"code", 1}, {"data", QJsonObject()}});
    tap(cell->agreeButton());
    // Accepting works in two stages: the request is marked "1", and the new friend is then fetched
    // and stored by a further request. Each stage gets its own wait, since the mark can be there
    // before the friend is.
    ASSERT_TRUE(waitUntil([&] { return screen->dataSourceArray().first()->audit_status == QLatin1String("1"); }));
    ASSERT_TRUE(waitUntil([&] { return stored(QStringLiteral("10005")) != nullptr; })) << "the new friend is fetched";
    settle();
    // The cell is fetched again because the list may have been reloaded after the accept, in which
    // case the earlier pointer need no longer belong to the row on show.
    cell = dynamic_cast<TOAddFriendCell*>(screen->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    EXPECT_EQ(cell->tagLabel()->text(), AppLocalizedString(QStringLiteral("已同意")));
    screenshot(QStringLiteral("contacts_new_friends_agreed"));

    // A tap opens the requester's page as a request.
    screen->tableView()->tapRow(IndexPath::forRow(0, 0));
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<TODetailViewController*>(navigation->topViewController()); }));
    auto* page = dynamic_cast<TODetailViewController*>(navigation->topViewController());
    // The flag is what makes the person page treat the visit as a request, with an agree button
    // for someone who is not yet a friend.
    EXPECT_EQ(page->flag(), 99);
    EXPECT_EQ(page->userId(), 10005);
    navigation->popViewController(false);
    settle();

    // Swiping deletes it locally.
    screen->tableViewCommitEditingStyle(screen->tableView(), TableViewCellEditingStyle::Delete, IndexPath::forRow(0, 0));
    EXPECT_TRUE(screen->dataSourceArray().isEmpty());
    EXPECT_TRUE(TOSQDBAddFriendRequestDataModel::sharedInstance().queryAllAddFriendRequestListWithcategory("1").isEmpty());
}

// A request row loads any address it is given (here a picture of the app's sandbox, written
// without a scheme); without one it shows the placeholder, and a load still running for the
// request the reused row showed before never lands on it.
TEST_F(ContactsScreens, RequestRowLoadsAnyGivenAvatarAndShowsNoEarlierOneWithout)
{
    const QString file = QDir(Sandbox::home()).filePath(QStringLiteral("requester.png"));
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(file));
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    const auto request = [](const QString& avatar) {
        auto r = std::make_shared<TONewFriendListModel>();
        r->request_head_img = avatar;
        return r;
    };
    // Judges the centre pixel, which stays red when the avatar is scaled or its corners are
    // rounded. A null image is ruled out first, because it has no pixel to read.
    const auto isRed = [](ImageView* view) {
        const QImage shown = view->image();
        return !shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 2) == QColor(Qt::red);
    };
    TOAddFriendCell row;
    // The row is not part of a table here, so it gets its frame and layout by hand. This gives the
    // avatar view its size before an image is loaded into it.
    Geometry::setFrame(&row, QRectF(0, 0, 375, 68));
    row.layoutSubviews();
    row.setNewsFriend(request(file));
    ASSERT_TRUE(waitUntil([&] { return isRed(row.iconImageView()); }));

    // Another file, still loading when the row is given a request without an avatar.
    const QString other = QDir(Sandbox::home()).filePath(QStringLiteral("other.png"));
    ASSERT_TRUE(red.save(other));
    row.setNewsFriend(request(other));
    // Follows the previous call with no event processing in between, so the load for the other
    // file is still open when the row turns to a request without an avatar.
    row.setNewsFriend(request(QString()));
    EXPECT_TRUE(row.iconImageView()->image() == placeholder);
    // Waiting for something not to happen needs a yardstick. This separate view loads the same
    // file with an empty placeholder, so red can come from the load alone. Once it is red, the
    // row's abandoned load has had a comparable chance to finish, and the final check means
    // something.
    ImageView witness;
    Geometry::setFrame(&witness, Geometry::frame(row.iconImageView()));
    witness.setImageWithURL(QUrl(other), QImage());
    ASSERT_TRUE(waitUntil([&] { return isRed(&witness); }));
    settle();
    EXPECT_TRUE(row.iconImageView()->image() == placeholder);
}

// Removing goes through the server first: the list on screen empties, the stored mark changes to
// "0" and the friend lists are told once. The person's row stays in the store, as he is still a
// friend and merely no longer blacklisted.
TEST_F(ContactsScreens, BlacklistScreenRemovesThroughTheServer)
{
    auto* screen = new TOBlackListViewController;
    show(screen);
    ASSERT_EQ(screen->contactsArray().size(), 1);
    EXPECT_EQ(screen->contactsArray().first()->contactId, QStringLiteral("10004"));
    screenshot(QStringLiteral("contacts_blacklist"));
    QObject owner;
    int refreshes = 0;
    // Registered before the tap so that no notification is missed. The expected count of exactly
    // one also catches a screen that announces the same change twice.
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"),
                                                    [&](const Notification&) { ++refreshes; });
    auto* remove = findByName(QStringLiteral("removeBlackButton"));
    ASSERT_NE(remove, nullptr);
    tap(remove);
    ASSERT_TRUE(waitUntil([&] { return screen->contactsArray().isEmpty(); }));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(stored(QStringLiteral("10004"))->isBlack, QStringLiteral("0"));
    settle();
    EXPECT_NE(findByText(AppLocalizedString(QStringLiteral("移除黑名单成功"))), nullptr);
}

// Walks the person page through its relations on one navigation stack, popping each page before
// the next is opened. friendStatus reads "1" for a friend, blacklisted or not, "2" for a stranger
// and "3" for oneself, and it decides which buttons exist. Buttons that do not apply are null
// rather than hidden.
TEST_F(ContactsScreens, PersonPageForEachRelation)
{
    NavigationController* navigation = show(new BaseViewController);
    // Oneself: five sections, no buttons.
    auto* self = openPage(navigation, 10001, person(QStringLiteral("10001"), QStringLiteral("陈安娜")));
    EXPECT_EQ(self->friendStatus(), QStringLiteral("3"));
    EXPECT_EQ(self->mainTableView()->numberOfSections(), 5);
    EXPECT_EQ(self->chatBtn(), nullptr);
    EXPECT_EQ(self->againBtn(), nullptr);
    EXPECT_NE(findByText(AppLocalizedString(QStringLiteral("用户名")) + QStringLiteral("：demo01")), nullptr);
    screenshot(QStringLiteral("contacts_person_self"));
    navigation->popViewController(false);

    // A friend: the stored row (with its remark) after the lookup, both buttons, switch off.
    auto* friendPage = openPage(navigation, 10002, stored(QStringLiteral("10002")));
    EXPECT_EQ(friendPage->friendStatus(), QStringLiteral("1"));
    // One section more than one's own page has. Code that addresses sections by number has to
    // allow for the two layouts.
    EXPECT_EQ(friendPage->mainTableView()->numberOfSections(), 6);
    ASSERT_NE(friendPage->chatBtn(), nullptr);
    EXPECT_NE(friendPage->delBtn(), nullptr);
    EXPECT_EQ(friendPage->preFriend()->markName, QStringLiteral("小李")) << "the lookup keeps the remark";
    EXPECT_EQ(stored(QStringLiteral("10002"))->markName, QStringLiteral("小李"));
    EXPECT_FALSE(friendPage->addBlockFriendBtn()->isOn());
    EXPECT_NE(findByText(QStringLiteral("小李")), nullptr);
    // The second line is always the account line; the server gives out no other person's login name.
    EXPECT_NE(findByText(AppLocalizedString(QStringLiteral("用户名")) + QStringLiteral("：")), nullptr);
    screenshot(QStringLiteral("contacts_person_friend"));
    // The buttons lie under the rows: scrolled to the end, both show whole on the screen.
    TableView* table = friendPage->mainTableView();
    // The furthest offset is the content height less the visible height. The lower bound of 0
    // covers content that fits without scrolling, where the difference would be negative.
    table->setContentOffset(QPointF(0, qMax(0.0, table->contentSize().height() - Geometry::bounds(table).height())));
    settle();
    for (QWidget* button : {static_cast<QWidget*>(friendPage->chatBtn()), static_cast<QWidget*>(friendPage->delBtn())})
        EXPECT_TRUE(Geometry::bounds(table).contains(Geometry::convertRect(Geometry::bounds(button), button, table)));
    screenshot(QStringLiteral("contacts_person_friend_buttons"));
    navigation->popViewController(false);

    // A blacklisted friend: friend buttons and the switch on.
    auto* blocked = openPage(navigation, 10004, stored(QStringLiteral("10004")));
    EXPECT_EQ(blocked->friendStatus(), QStringLiteral("1"));
    EXPECT_TRUE(blocked->addBlockFriendBtn()->isOn());
    EXPECT_EQ(stored(QStringLiteral("10004"))->isBlack, QStringLiteral("1")) << "the lookup keeps the mark";
    navigation->popViewController(false);

    // A stranger: "加为好友"; from a request: "同意".
    auto* stranger = openPage(navigation, 10005, nullptr);
    EXPECT_EQ(stranger->friendStatus(), QStringLiteral("2"));
    ASSERT_NE(stranger->againBtn(), nullptr);
    EXPECT_EQ(stranger->againBtn()->title(), AppLocalizedString(QStringLiteral("加为好友")));
    EXPECT_EQ(stranger->personId(), QStringLiteral("10005"));
    EXPECT_NE(findByText(QStringLiteral("赵小雨")), nullptr);
    screenshot(QStringLiteral("contacts_person_stranger"));
    navigation->popViewController(false);
    // A server that gives the login name out: the second line shows it.
    auto* named = openAnswered(navigation, 10005, {{"id", 10005}, {"name", "赵小雨"}, {"nickName", "赵小雨"}, {"account", "zhaoxy"}},
                               {{"code", 1}, {"data", QJsonObject{{"album", ""}}}});
    ASSERT_TRUE(named->hasDic());
    EXPECT_NE(findByText(AppLocalizedString(QStringLiteral("用户名")) + QStringLiteral("：zhaoxy")), nullptr);
    screenshot(QStringLiteral("contacts_person_stranger_named"));
    navigation->popViewController(false);
    // The same person as before, who is still a stranger. The flag 99 is what changes the button
    // from adding a friend to agreeing.
    auto* request = openPage(navigation, 10005, person(QStringLiteral("10005"), QStringLiteral("赵小雨")), 99);
    EXPECT_EQ(request->againBtn()->title(), AppLocalizedString(QStringLiteral("同意")));
    screenshot(QStringLiteral("contacts_person_request"));
}

// The lookup writes the refreshed profile into the stored friend's row, a value the reply lacks
// included, even when the opener's record is not that row; the friend's own settings stay.
TEST_F(ContactsScreens, LookupRefreshesTheStoredFriendAndKeepsHisSettings)
{
    auto& store = TOSQDBContactsDataModel::sharedInstance();
    const auto before = stored(QStringLiteral("10002"));
    ASSERT_NE(before, nullptr);
    // A birthday has to be stored beforehand, or the later check that it was cleared would pass
    // without any clearing. The two settings after it likewise get values that a rewrite with
    // defaults would be likely to disturb.
    before->birthday = QStringLiteral("1990-01-01");
    before->receiveTip = QStringLiteral("0");
    before->hifiVoice = QStringLiteral("1");
    store.updateDataWithContactModel(*before);
    // The reply carries a remark of its own on purpose. It has to be ignored in favour of the
    // stored one, while the name and the signature are taken over.
    arm("/chat/getUserById", {{"code", 1},
                              {"data", QJsonObject{{"id", "10002"}, {"name", "李新"}, {"sign", "新签名"}, {"remark", "别的备注"}}}});
    NavigationController* navigation = show(new BaseViewController);
    // The opener's record is a fresh object with another nickname and no remark. The page has to
    // find the stored row by id and must not write this record back over it.
    auto* page = openPage(navigation, 10002, person(QStringLiteral("10002"), QStringLiteral("李")));
    ASSERT_TRUE(page->hasDic());
    const auto after = stored(QStringLiteral("10002"));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->nickName, QStringLiteral("李新"));
    EXPECT_EQ(after->sign, QStringLiteral("新签名"));
    EXPECT_TRUE(after->birthday.isEmpty()) << "the reply has no birthday";
    EXPECT_EQ(after->markName, QStringLiteral("小李"));
    EXPECT_EQ(after->receiveTip, QStringLiteral("0"));
    EXPECT_EQ(after->hifiVoice, QStringLiteral("1"));
    EXPECT_EQ(after->isBlack, QStringLiteral("0"));
    EXPECT_EQ(page->preFriend()->markName, QStringLiteral("小李")) << "the page shows the stored row";
}

// First the real path, a tap on the avatar in the header row, then the handler itself with several
// addresses. The browser is presented over the page and not pushed, so it is found through
// presentedViewController and has to be dismissed before the second round.
TEST_F(ContactsScreens, AvatarOpensThePhotoBrowserWithEveryAddress)
{
    NavigationController* navigation = show(new BaseViewController);
    auto* page = openPage(navigation, 10002, stored(QStringLiteral("10002")));
    auto* header = dynamic_cast<TODetailInfoTableViewCell*>(page->mainTableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(header, nullptr);
    ASSERT_FALSE(header->imageUrl().isEmpty());
    tap(header->hearImage());
    settle();
    auto* browser = dynamic_cast<ZLPhotoPickerBrowserViewController*>(page->presentedViewController());
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->photos().size(), 1);
    EXPECT_EQ(browser->photos().first().photoURL, QUrl(header->imageUrl()));
    ASSERT_NE(browser->currentPage(), nullptr);
    EXPECT_TRUE(browser->currentPage()->isVisible());
    EXPECT_FALSE(browser->currentPage()->recongizeBtn()->isVisible());
    // Gives the picture time to arrive for the screenshot. The result is not asserted, as the
    // checks on the browser do not depend on the picture being loaded.
    waitUntil([&] { return !browser->currentPage()->photoImageView()->image().isNull(); }, 5000);
    screenshot(QStringLiteral("contacts_person_avatar_browser"));
    page->dismissViewController(false);
    settle();

    // One photo for each address, an empty one too: the browser shows it as a picture that failed.
    const QString avatar = header->imageUrl();
    // The handler is called directly because this header supplies one address, and a list of three
    // with an empty one in the middle is needed. The empty address keeps its place, so index 2
    // still means the third address. Dropping it would shift every later photo.
    page->didSelectedHeadImageWithImages({avatar, QString(), avatar + QStringLiteral("?second")});
    settle();
    browser = dynamic_cast<ZLPhotoPickerBrowserViewController*>(page->presentedViewController());
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->photos().size(), 3);
    EXPECT_EQ(browser->photos().at(0).photoURL, QUrl(avatar));
    EXPECT_TRUE(browser->photos().at(1).photoURL.isEmpty());
    EXPECT_TRUE(browser->photos().at(1).photoImage.isNull());
    browser->showPhotoAtIndex(1);
    settle();
    // The search is limited to the browser's own view, so a matching text elsewhere on the screen
    // cannot satisfy the check.
    QWidget* failed = findByText(QStringLiteral("图片加载失败"), browser->view());
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(isShown(failed));
    screenshot(QStringLiteral("contacts_person_avatar_browser_no_address"));
    EXPECT_EQ(browser->photos().at(2).photoURL, QUrl(avatar + QStringLiteral("?second")));
    EXPECT_FALSE(browser->currentPage()->recongizeBtn()->isVisible());
}

// The remark row opens the editor whatever the relation; the server decides whether it may be kept.
TEST_F(ContactsScreens, RemarkRowOpensTheEditorForEveryRelation)
{
    NavigationController* navigation = show(new BaseViewController);
    const struct {
        const char* relation;
        qint64 id;
        std::shared_ptr<TOContactsModel> pre;
        const char* status;
        const char* remark;
    } cases[] = {
        {"oneself", 10001, person(QStringLiteral("10001"), QStringLiteral("陈安娜")), "3", "陈安娜"},
        {"a friend with a remark", 10002, stored(QStringLiteral("10002")), "1", "小李"},
        {"a stranger", 10005, nullptr, "2", "赵小雨"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relation);
        auto* page = openPage(navigation, c.id, c.pre);
        EXPECT_EQ(page->friendStatus(), QLatin1String(c.status));
        TableView* table = page->mainTableView();
        // The remark row is the first row of section 1. It is scrolled into view because the tap
        // is made on the row's widget and has to hit something on the screen.
        table->scrollToRowAtIndexPath(IndexPath::forRow(0, 1), TableViewScrollPosition::None, false);
        settle();
        QWidget* row = table->cellForRowAtIndexPath(IndexPath::forRow(0, 1));
        ASSERT_NE(row, nullptr);
        tap(row);
        settle();
        auto* editor = dynamic_cast<TOUpdateRemarkViewController*>(navigation->topViewController());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->destId(), QString::number(c.id));
        EXPECT_EQ(editor->remark(), QString::fromUtf8(c.remark));
        // Returns to the bottom screen, removing both the editor and the page, so each relation
        // starts from the same stack.
        navigation->popToRootViewController(false);
        settle();
    }
}

// A lookup answered with code 0 still has to leave a usable page. The data is then built from the
// opener's record, under the same nickName key that the page reads elsewhere. Falling back on the
// signed-in user would show the wrong person, which the second check excludes.
TEST_F(ContactsScreens, FailedLookupKeepsThePersonTheOpenerGave)
{
    NavigationController* navigation = show(new BaseViewController);
    arm("/chat/getUserById", {{"code", 0}, {"data", "busy"}});
    auto* page = openPage(navigation, 10003, stored(QStringLiteral("10003")));
    EXPECT_NE(findByText(QStringLiteral("王佳琪")), nullptr);
    EXPECT_EQ(findByText(QStringLiteral("陈安娜")), nullptr) << "never the signed-in user's own profile";
    EXPECT_EQ(page->dic().value(QStringLiteral("nickName")).toString(), QStringLiteral("王佳琪"));
}

// The blacklist mark lives in the friend store and the conversation in the message store.
// Switching the mark on has to update both and tell the lists; switching it off restores the mark.
TEST_F(ContactsScreens, BlacklistSwitchAndMenuKeepStoresInStep)
{
    NavigationController* navigation = show(new BaseViewController);
    // A stored conversation with messages of 10002.
    auto list = std::make_shared<TOMessageListModel>();
    list->sessionId = QStringLiteral("10000010002");
    list->destId = QStringLiteral("10002");
    list->fromType = QStringLiteral("1");
    list->name = QStringLiteral("小李");
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(*list);
    // Confirms that the conversation really was stored. Without this, the later check that it is
    // gone could pass although nothing had been deleted.
    ASSERT_FALSE(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(list->sessionId).isEmpty());

    auto* page = openPage(navigation, 10002, stored(QStringLiteral("10002")));
    Switch* sw = page->addBlockFriendBtn();
    QObject owner;
    QStringList posts;
    for (const char* name : {"NOTIFICATION_REFRESH_FRIENDS", "NOTIFICATION_REFRESH_SESSIONLIST", "setBlack"})
        NotificationCenter::defaultCenter().addObserver(&owner, QLatin1String(name), [&](const Notification& n) { posts.append(n.name); });
    tap(sw);
    // The wait is for the notification and not for the switch, which is only the control that was
    // tapped. Once it has been posted, the stores are expected to be up to date, so they are read
    // without further waiting.
    ASSERT_TRUE(waitUntil([&] { return posts.contains(QStringLiteral("setBlack")); }));
    EXPECT_EQ(stored(QStringLiteral("10002"))->isBlack, QStringLiteral("1"));
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(list->sessionId).isEmpty());
    EXPECT_EQ(navigation->topViewController(), page) << "the switch keeps the page";
    settle();
    screenshot(QStringLiteral("contacts_person_blacklisted"));

    // Taking him off again (once the toast is gone); a refused request sets the switch back.
    // Toasts cover the window for 1.5 s.
    const auto toastGone = [](const char*) { return waitForToastsGone(); };
    ASSERT_TRUE(toastGone("已加入黑名单"));
    // Emptied so that the next wait is met by a new notification and not by the one left from the
    // first tap.
    posts.clear();
    tap(sw);
    ASSERT_TRUE(waitUntil([&] { return posts.contains(QStringLiteral("setBlack")); }));
    EXPECT_EQ(stored(QStringLiteral("10002"))->isBlack, QStringLiteral("0"));
    EXPECT_FALSE(sw->isOn());
    // Armed after the accepted removal, so it answers the third tap. The refusal must leave the
    // stored mark at "0" and the switch off, in step with each other.
    arm("/chat/setBlock", {{"code", 0}, {"data", "no"}});
    ASSERT_TRUE(toastGone("已移出黑名单"));
    tap(sw);
    ASSERT_TRUE(waitUntil([&] { return !sw->isOn(); }));
    EXPECT_EQ(stored(QStringLiteral("10002"))->isBlack, QStringLiteral("0"));
}

// The opener passes no record, yet person 10003 is a stored friend. The page has to recognise him
// by id, offer the message button and open a chat with the right id, session and name. The session
// id ends in the person's own id.
TEST_F(ContactsScreens, SendMessageOpensTheChatEvenWithoutARecord)
{
    NavigationController* navigation = show(new BaseViewController);
    auto* page = openPage(navigation, 10003, nullptr);
    ASSERT_EQ(page->friendStatus(), QStringLiteral("1")) << "the relation falls back to userId";
    ASSERT_NE(page->chatBtn(), nullptr);
    tap(page->chatBtn());
    settle();
    auto* chat = dynamic_cast<TOSingleChatViewController*>(navigation->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->destId(), 10003);
    EXPECT_EQ(chat->preSession()->sessionId, QStringLiteral("10000010003"));
    EXPECT_EQ(chat->name(), QStringLiteral("王佳琪"));
}

// Checks both limits of the remark's length and what is stored when the field changes during the
// request. The editor is used without a person page beneath it; it needs no more than the id and
// the starting text.
TEST_F(ContactsScreens, RemarkEditorChecksLengthAndStoresTheTextSent)
{
    NavigationController* navigation = show(new BaseViewController);
    auto* editor = new TOUpdateRemarkViewController;
    editor->setRemark(QStringLiteral("王佳琪"));
    editor->setDestId(QStringLiteral("10003"));
    navigation->pushViewController(editor, false);
    settle();
    screenshot(QStringLiteral("contacts_remark_editor"));
    // Empty, one character and eleven characters are all refused. The last text looks like ten
    // characters, but the emoji takes two UTF-16 units in a QString, so nine digits and the emoji
    // count as 11. Ten plain letters, used after the loop, are accepted.
    for (const QString& bad : {QString(), QStringLiteral("a"), QStringLiteral("abcdefghijk"), QStringLiteral("123456789😀")}) {
        editor->textField()->setText(bad);
        editor->saveButtonOnClick();
        settle();
        EXPECT_NE(findByText(AppLocalizedString(QStringLiteral("备注应该小于十大于二个字符"))), nullptr) << bad.toStdString();
    }
    editor->textField()->setText(QStringLiteral("abcdefghij"));
    editor->saveButtonOnClick();
    // The field changes while the request is under way: the text sent is stored.
    editor->textField()->setText(QStringLiteral("changed"));
    ASSERT_TRUE(waitUntil([&] { return stored(QStringLiteral("10003"))->markName == QLatin1String("abcdefghij"); }));
    // The editor leaves by itself after a successful save. This comes later than the store write,
    // so it has its own wait.
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() != editor; }));
}


// Country, province and city are joined without separators, and placeholder words are dropped
// first. In the third case "未选择" as province and "未填写" as city both vanish, leaving the country.
// In the fourth, "未选择" stands as the city and is kept, since that word is a placeholder for the
// province alone.
TEST_F(ContactsScreens, RegionPlaceholdersShowAsNothing)
{
    NavigationController* navigation = show(new BaseViewController);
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
        TODetailViewController* page = openAnswered(
            navigation, 10005,
            {{"id", 10005}, {"name", "赵小雨"}, {"country", c.country}, {"province", c.province}, {"city", c.city}},
            {{"code", 1}, {"data", QJsonObject{{"album", ""}}}});
        auto* region = dynamic_cast<TOOtherTableViewCell*>(rowOf(page, 3));
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->detailLable()->text(), QString::fromUtf8(c.shown));
        navigation->popViewController(false);
        settle();
    }
}

// The addresses arrive as one text joined by commas. Four of them give four entries in
// thumbAlbum() but three thumbnails. An empty text still yields one entry and one thumbnail,
// whereas a reply without the key yields none. The case with code 0 shows that the reply code is
// not consulted.
TEST_F(ContactsScreens, TheAlbumStripShowsTheFirstThreeWhateverTheReplyCode)
{
    NavigationController* navigation = show(new BaseViewController);
    const QString a = QStringLiteral("http://127.0.0.1:9/a.jpg");
    const QString b = QStringLiteral("http://127.0.0.1:9/b.jpg");
    const QString c = QStringLiteral("http://127.0.0.1:9/c.jpg");
    const QString d = QStringLiteral("http://127.0.0.1:9/d.jpg");
    const struct {
        int code;
        QJsonValue album;  // undefined: the data has none
        QStringList addresses;
        int thumbnails;
    } cases[] = {
        {1, QStringList{a, b, c, d}.join(','), {a, b, c, d}, 3},
        {0, QStringList{a, b}.join(','), {a, b}, 2},
        {1, QString(), {QString()}, 1},
        {1, QJsonValue(QJsonValue::Undefined), {}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.addresses.join(',').toStdString());
        QJsonObject data;
        // An undefined value leaves the key out, so the server sends a data object without an
        // album. That is a different case from an album that is present but empty.
        if (!k.album.isUndefined())
            data.insert("album", k.album);
        TODetailViewController* page =
            openAnswered(navigation, 10005, {{"id", 10005}, {"name", "赵小雨"}}, {{"code", k.code}, {"data", data}});
        // openAnswered waited for the person, not for the album. The expected list is awaited here
        // and then compared again, so that a timeout prints the difference between the two lists.
        waitUntil([&] { return page->thumbAlbum() == k.addresses; }, 10000);
        EXPECT_EQ(page->thumbAlbum(), k.addresses);
        auto* strip = dynamic_cast<BRDetailAlbumCell*>(rowOf(page, 4));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->thumbnails().size(), k.thumbnails);
        navigation->popViewController(false);
        settle();
    }
}

// The delegate receives the display name, not the raw reply. For person 10002 the reply carries a
// new nickname, but he has a remark, so the remark is reported while the nickname goes into the
// record. The avatar is the address from the reply.
TEST_F(ContactsScreens, TheLookupTellsTheDelegateTheNameAndAvatar)
{
    NavigationController* navigation = show(new BaseViewController);
    // A friend (stored with the remark "小李"), as the one-to-one chat settings page opens him.
    SessionTitle delegate;
    TODetailViewController* page = openAnswered(
        navigation, 10002, {{"id", 10002}, {"name", "李博文"}, {"headUrl", "http://127.0.0.1:9/head.png"}},
        {{"code", 1}, {"data", QJsonObject{{"album", ""}}}}, &delegate);
    ASSERT_TRUE(waitUntil([&] { return !delegate.told.isEmpty(); }, 10000));
    // One lookup has to produce one report, although the page may update its record more than once
    // on the way.
    EXPECT_EQ(delegate.told.size(), 1);
    EXPECT_EQ(delegate.told.first().first, QStringLiteral("小李")) << "the remark, as the refresh left the friend";
    EXPECT_EQ(delegate.told.first().second, QStringLiteral("http://127.0.0.1:9/head.png"));
    ASSERT_TRUE(page->preFriend());
    EXPECT_EQ(page->preFriend()->nickName, QStringLiteral("李博文"));

    // A refused lookup tells the delegate nothing.
    navigation->popViewController(false);
    settle();
    SessionTitle quiet;
    // Armed before the second page is pushed. The page still gets data, from the opener's record,
    // so hasDic() shows that the refusal has been handled before the silence is checked.
    arm("/chat/getUserById", {{"code", 0}, {"data", "busy"}});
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

// The handling of a reply must not depend on the page still being on the screen. Each case holds
// the reply, leaves the page, releases the reply and then expects the store to change. It also
// expects the page to be destroyed afterwards, so the pending request must not keep it alive for
// good.
TEST_F(ContactsScreens, FriendChangesAnsweredAfterThePageWasLeftAreStillStored)
{
    // One scenario: start has to send exactly one request to path and leave the screen in question
    // on top of the stack, and stored reports whether the change has reached the store. The cases
    // share one server and store, so the later ones use person 10003, as the first deletes 10002.
    struct Case {
        const char* name;
        const char* path;
        std::function<void(NavigationController*)> start;
        std::function<bool()> stored;
    };
    const Case cases[] = {
        {"deleting a friend", "/chat/delFriend",
         [&](NavigationController* navigation) { openPage(navigation, 10002, stored(QStringLiteral("10002")))->delFriend(); },
         [] { return stored(QStringLiteral("10002")) == nullptr; }},
        {"a new remark", "/chat/updateRemark",
         [&](NavigationController* navigation) {
             auto* editor = new TOUpdateRemarkViewController;
             editor->setDestId(QStringLiteral("10003"));
             navigation->pushViewController(editor, false);
             settle();
             editor->textField()->setText(QStringLiteral("佳琪同学"));
             editor->saveButtonOnClick();
         },
         [] { return stored(QStringLiteral("10003"))->markName == QStringLiteral("佳琪同学"); }},
        {"a person's new profile", "/chat/getUserById",
         [&](NavigationController* navigation) {
             // Changes the person on the server first, so that the profile in the held reply
             // differs from the stored row and its arrival can be seen.
             s_server->control("POST", "state", QJsonObject{{"users", QJsonObject{{"10003", QJsonObject{{"sign", "换了签名"}}}}}});
             // Built by hand and not through openPage, which would wait for the very lookup that
             // is being held back and run into its timeout.
             auto* page = new TODetailViewController;
             page->setUserId(10003);
             page->setPreFriend(stored(QStringLiteral("10003")));
             navigation->pushViewController(page, false);
         },
         [] {
             const auto friendRow = stored(QStringLiteral("10003"));
             return friendRow && friendRow->sign == QStringLiteral("换了签名");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationController* navigation = show(new BaseViewController);
        const QString path = QString::fromLatin1(c.path);
        // The hold has to be in place before the action starts, or the reply could be handled
        // while the page is still open and the case would prove nothing.
        holdReply(path);
        c.start(navigation);
        // Waits until the server has the request in hand. Leaving earlier could test a request
        // that was never sent, not one whose answer comes late.
        ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 1; }, 8000));
        // QPointer does not keep the screen alive and turns null when it is destroyed, which is
        // how the last wait notices that the page has been freed.
        QPointer<ViewController> left(navigation->topViewController());
        navigation->popToRootViewController(false);
        settle();
        releaseReply(path);
        EXPECT_TRUE(waitUntil(c.stored, 8000));
        EXPECT_TRUE(waitUntil([&] { return left.isNull(); }, 8000));
        // Clears the screen before the next case calls show() again, so that nothing of this
        // navigation stack remains under it.
        resetScreen();
    }
}

// A server whose user record carries the nickname under "name" only: a stranger's chat, whose
// settings open his page, takes the name and avatar the lookup gave, though the friends refresh
// leaves the page no person record.
TEST_F(ContactsScreens, AStrangersChatTakesTheLookedUpNameFromAReplyWithoutNickName)
{
    NavigationController* navigation = show(new BaseViewController);
    TOSingleChatViewController* chat = FriendChat::screen(QStringLiteral("10005"), QStringLiteral("旧名字"), QString());
    navigation->pushViewController(chat, false);
    settle();
    chat->detailInfoButtonOnClick();
    settle();
    auto* settings = dynamic_cast<TOChatDetailInfoViewController*>(navigation->topViewController());
    ASSERT_NE(settings, nullptr);
    const QString head = QStringLiteral("http://127.0.0.1:9/z.png");
    // Armed after the chat and the settings have opened and just before the tap that opens the
    // person page, so that page's lookup is the request that gets this reply.
    arm("/chat/getUserById", {{"code", 1}, {"data", QJsonObject{{"id", 10005}, {"name", "赵小雨"}, {"headUrl", head}}}});
    settings->iconImageViewOnTap();
    settle();
    auto* page = dynamic_cast<TODetailViewController*>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->hasDic(); }, 10000));
    settle();
    EXPECT_EQ(page->preFriend(), nullptr) << "no stored friend: the refresh leaves no record";
    EXPECT_EQ(chat->name(), QStringLiteral("赵小雨"));
    ASSERT_TRUE(chat->preSession());
    EXPECT_EQ(chat->preSession()->headImg, head);
    // Removes the person page and the settings together. The title is then read from the
    // navigation bar, which shows that the chat's new name is also what the user sees.
    navigation->popToViewController(chat, false);
    settle();
    QWidget* title = findByName(QStringLiteral("navigationTitle"), navigation->navigationBar());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(textOf(title), QStringLiteral("赵小雨"));
    screenshot(QStringLiteral("contacts_stranger_chat_retitled"));
}

// "同意" on the page the new-friends list opens for a request: a refusal changes nothing and says
// nothing; an accept marks the request, stores the friend, gives the page the friend's buttons and
// the menu button, whose tap opens and closes the menu.
TEST_F(ContactsScreens, AgreeingOnTheRequestersPageMakesHimAFriendAndBringsTheMenu)
{
    TONewFriendListModel::saveNewAddFriendMessage(
        {{"fromId", 10005}, {"destId", "10001"}, {"messageType", "11"},
         {"content", R"({"name":"赵小雨","headUrl":"","sendTime":"1700000000000"})"}});
    auto* list = new TONewFriendViewController;
    NavigationController* navigation = show(list);
    list->tableView()->tapRow(IndexPath::forRow(0, 0));
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<TODetailViewController*>(navigation->topViewController()); }));
    auto* page = dynamic_cast<TODetailViewController*>(navigation->topViewController());
    ASSERT_TRUE(waitUntil([&] { return page->hasDic(); }, 10000));
    settle();
    ASSERT_NE(page->againBtn(), nullptr);
    EXPECT_EQ(page->againBtn()->title(), AppLocalizedString(QStringLiteral("同意")));
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem(), nullptr) << "no menu before an accept";
    QObject owner;
    int listRefreshes = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_REFRESH_ADDFRIENDLIST"),
                                                    [&](const Notification&) { ++listRefreshes; });
    // Reads the stored request anew on each call. The second argument is the same category "1"
    // under which the list keeps friend requests.
    const auto request = [] {
        return TOSQDBAddFriendRequestDataModel::sharedInstance().queryDataFromDataBaseWithRequestId(QStringLiteral("10005"),
                                                                                                   QStringLiteral("1"));
    };

    // Asks the server how many accept requests it has received. A refusal leaves no trace in the
    // app, so this count is the sign that the tap was sent.
    const auto accepts = [] {
        return s_server->control("GET", "requests", QJsonObject{{"path", "/chat/acceptRequest"}}).toObject().value("count").toInt();
    };
    arm("/chat/acceptRequest", {{"code", 0}, {"data", "没有该好友申请"}});
    tap(page->againBtn());
    ASSERT_TRUE(waitUntil([&] { return accepts() == 1; }));
    // The count shows that the request arrived, not that its answer has been handled. The short
    // pause gives the page time to react wrongly before the checks that nothing changed.
    pump(300);
    EXPECT_EQ(page->friendStatus(), QStringLiteral("2"));
    EXPECT_EQ(page->chatBtn(), nullptr);
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_TRUE(toastTexts().isEmpty()) << "a refused accept shows nothing";
    EXPECT_EQ(listRefreshes, 0);

    // The server's own handling notes the fields; its answer is the armed acceptance.
    s_server->control("POST", "failNext",
                      {{"path", "/chat/acceptRequest"}, {"contentType", "application/json"}, {"afterHandling", true},
                       {"body", QJsonObject{{"code", 1}, {"data", QJsonObject()}}}});
    tap(page->againBtn());
    ASSERT_TRUE(waitUntil([&] { return page->friendStatus() == QLatin1String("1"); }));
    // The fields can be read because the armed reply lets the server do its own handling first. A
    // plain armed reply, as used for the refusal, is not asked to do so.
    const QVariantMap sent = lastFields(QStringLiteral("/chat/acceptRequest"));
    EXPECT_EQ(sent.value("destId").toString(), QStringLiteral("10005"));
    EXPECT_EQ(sent.value("destType").toString(), QStringLiteral("1"));
    EXPECT_EQ(sent.value("userId").toString(), QStringLiteral("10001"));
    EXPECT_EQ(listRefreshes, 1);
    ASSERT_FALSE(request().isEmpty());
    EXPECT_EQ(request().first()->audit_status, QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return stored(QStringLiteral("10005")) != nullptr; })) << "the new friend is fetched";
    // The record reaches the page later than the new status: the friend is fetched, stored and
    // then picked up by a refresh. The buttons are checked after this wait, in case the refresh
    // builds them again.
    ASSERT_TRUE(waitUntil([&] { return page->preFriend() != nullptr; })) << "and the refresh gives the page his record";
    ASSERT_NE(page->chatBtn(), nullptr);
    ASSERT_NE(page->delBtn(), nullptr);
    EXPECT_EQ(page->chatBtn()->title(), AppLocalizedString(QStringLiteral("发消息")));
    EXPECT_EQ(page->delBtn()->title(), AppLocalizedString(QStringLiteral("删除好友")));
    ASSERT_NE(page->navigationItem()->rightBarButtonItem(), nullptr);
    // Toasts cover the window, so a tap on the menu button made while one is showing would not
    // reach it.
    ASSERT_TRUE(waitForToastsGone());
    settle();
    screenshot(QStringLiteral("contacts_person_agreed"));

    QWidget* menuButton = findByName(QStringLiteral("barButtonItem"), navigation->navigationBar());
    ASSERT_NE(menuButton, nullptr);
    tap(menuButton);
    settle();
    ASSERT_NE(page->myMenuView(), nullptr);
    EXPECT_TRUE(isShown(page->myMenuView()));
    EXPECT_EQ(page->centerCount(), 1);
    for (const char* item : {"设置备注", "加入黑名单", "删除好友"})
        EXPECT_NE(findByText(AppLocalizedString(QString::fromUtf8(item)), page->myMenuView()), nullptr) << item;
    screenshot(QStringLiteral("contacts_person_menu"));
    tap(menuButton);
    settle();
    // Closing destroys the menu and clears the pointer instead of hiding the view. centerCount
    // goes from 1 back to 0 with it, so the next tap would open the menu again.
    EXPECT_EQ(page->myMenuView(), nullptr);
    EXPECT_EQ(page->centerCount(), 0);
}

// A second "确定" while the first save runs goes to the server too; when both succeed the editor
// leaves once, and the person page under it stays, also while the first pop is still moving.
TEST_F(ContactsScreens, ASecondRemarkSaveIsSentAndTheEditorLeavesOnce)
{
    NavigationController* navigation = show(new BaseViewController);
    auto* page = openPage(navigation, 10003, stored(QStringLiteral("10003")));
    page->mainTableView()->tapRow(IndexPath::forRow(0, 1));
    settle();
    auto* editor = dynamic_cast<TOUpdateRemarkViewController*>(navigation->topViewController());
    ASSERT_NE(editor, nullptr);
    editor->textField()->setText(QStringLiteral("佳琪同学"));
    const QString path = QStringLiteral("/chat/updateRemark");
    // Holds two replies, one for each tap, so that both requests are open at the same time.
    // Releasing the path then lets both answers go.
    s_server->control("POST", "failNext", QJsonObject{{"path", path}, {"hold", true}, {"count", 2}});
    QObject owner;
    int taken = 0;
    // The friend list is told each remark the server took, with its text.
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"),
                                                    [&](const Notification& n) { taken += n.userInfo.contains(QStringLiteral("name")); });
    QPointer<ViewController> left(editor);
    {
        // Animation and the manual clock are limited to this block. When it ends, ordinary time
        // returns and animation is switched off, and the waits that follow rely on that to finish.
        const Animations moving;
        ManualClock clock;
        QWidget* save = findByName(QStringLiteral("remarkSave"));
        ASSERT_NE(save, nullptr);
        tap(save);
        tap(save);
        ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 2; }, 8000)) << "the second save is sent too";
        // Released only once both requests have arrived. After an earlier release the first save
        // could complete and the editor leave before the second had been sent.
        releaseReply(path);
        ASSERT_TRUE(waitUntil([&] { return taken == 2; }, 8000));
        // Both returns are due at once: the first pop starts moving, the second finds it under way.
        clock.advance(1000);
        pump(0);
    }
    ASSERT_TRUE(waitUntil([&] { return left.isNull(); }, 8000));
    EXPECT_EQ(navigation->topViewController(), page);
    // What remains is the bottom screen and the person page. A second pop would have left one.
    EXPECT_EQ(navigation->viewControllers().size(), 2);
    EXPECT_EQ(stored(QStringLiteral("10003"))->markName, QStringLiteral("佳琪同学"));
}

// A page opened after a scan (flag 15): a sent request pops to each friend list in the stack,
// the first taking the later ones with it, and the page stays when there is none; deleting a
// friend leaves to the root.
TEST_F(ContactsScreens, AScannedPersonsPageReturnsToTheFriendListOrTheRoot)
{
    for (const int lists : {0, 1, 2}) {
        SCOPED_TRACE(lists);
        NavigationController* navigation = show(new BaseViewController);
        ViewController* firstList = nullptr;
        // Puts a plain screen above each list, so that returning to a list really has to skip
        // something. With two lists the stack is root, list, plain, list, plain, page: six
        // screens, of which the root and the first list are left at the end.
        for (int i = 0; i < lists; ++i) {
            auto* list = new TOContactsViewController;
            navigation->pushViewController(list, false);
            navigation->pushViewController(new BaseViewController, false);
            if (!firstList)
                firstList = list;
        }
        auto* page = new TODetailViewController;
        page->setUserId(10005);
        page->setFromSaoyisaoFlag(15);
        navigation->pushViewController(page, false);
        ASSERT_TRUE(waitUntil([&] { return page->hasDic(); }, 10000));
        settle();
        arm("/chat/requestFriend", {{"code", 1}, {"data", QJsonObject()}});
        tap(page->againBtn());
        ASSERT_TRUE(waitUntil([] { return toastTexts().contains(AppLocalizedString(QStringLiteral("申请成功，等待对方同意"))); }, 8000));
        settle();
        // Without a list the page itself has to stay on top. With one or two, the first list
        // pushed is the target, since popping to it also removes the second.
        EXPECT_EQ(navigation->topViewController(), firstList ? firstList : page);
        if (firstList) {
            EXPECT_EQ(navigation->viewControllers().size(), 2);
        }
        resetScreen();
    }

    NavigationController* navigation = show(new BaseViewController);
    // An extra screen between the root and the page tells leaving to the root apart from going
    // back one step, which would leave two screens.
    navigation->pushViewController(new BaseViewController, false);
    auto* page = new TODetailViewController;
    page->setUserId(10002);
    page->setPreFriend(stored(QStringLiteral("10002")));
    page->setFromSaoyisaoFlag(15);
    navigation->pushViewController(page, false);
    ASSERT_TRUE(waitUntil([&] { return page->hasDic(); }, 10000));
    // The delete button lies below the rows, so the table is scrolled to its end before the button
    // is tapped.
    page->mainTableView()->setContentOffset(page->mainTableView()->maximumContentOffset());
    settle();
    tap(page->delBtn());
    ASSERT_TRUE(waitUntil([&] { return navigation->viewControllers().size() == 1; }, 8000));
    EXPECT_EQ(stored(QStringLiteral("10002")), nullptr);
}

// A blacklist row reused for a person without an address shows the placeholder, never the face
// still loading for the person it showed before.
TEST_F(ContactsScreens, AReusedBlacklistRowDropsTheEarlierPersonsLoad)
{
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString first = QDir(Sandbox::home()).filePath(QStringLiteral("blocked.png"));
    const QString second = QDir(Sandbox::home()).filePath(QStringLiteral("blocked-too.png"));
    ASSERT_TRUE(red.save(first));
    ASSERT_TRUE(red.save(second));
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    const auto isRed = [](ImageView* view) {
        const QImage shown = view->image();
        return !shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 2) == QColor(Qt::red);
    };
    const auto withFace = [](const QString& id, const QString& file) {
        auto p = person(id, QStringLiteral("Bo"), {}, QStringLiteral("1"));
        if (!file.isEmpty())
            p->headUrl = QUrl::fromLocalFile(file).toString();
        return p;
    };
    TOBlackListTableViewCell row;
    Geometry::setFrame(&row, QRectF(0, 0, 375, 60));
    row.layoutSubviews();
    row.reloadWithObject(withFace(QStringLiteral("10004"), first));
    ASSERT_TRUE(waitUntil([&] { return isRed(row.iconImgView()); }));

    // Reused for another person while his face loads, then for one without an address.
    row.reloadWithObject(withFace(QStringLiteral("10007"), second));
    row.reloadWithObject(withFace(QStringLiteral("10008"), QString()));
    EXPECT_TRUE(row.iconImgView()->image() == placeholder);
    // Loads the second file independently. When it has turned red, the row's dropped load has had
    // a fair chance to finish as well, so a placeholder still in the row shows that the late image
    // was discarded.
    ImageView witness;
    Geometry::setFrame(&witness, Geometry::frame(row.iconImgView()));
    witness.setImageWithURL(QUrl::fromLocalFile(second), QImage());
    ASSERT_TRUE(waitUntil([&] { return isRed(&witness); }));
    settle();
    EXPECT_TRUE(row.iconImgView()->image() == placeholder);
}

}  // namespace

namespace {

// Type 7 ("removed by a friend") acts only for a stored friend: anybody else naming a friend's
// conversation deletes nothing.
TEST(FriendRemovedNotice, ActsOnlyForAStoredFriend)
{
    // There is no sign-in here, so the signed-in user is written to the defaults by hand. His id
    // matches the destId of the notices below.
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("10001")}}, QStringLiteral("userInfo"));
    auto& store = TOSQDBContactsDataModel::sharedInstance();
    store.upDataToDataBaseWithContactsModel(*person(QStringLiteral("10002"), QStringLiteral("李博文")));
    auto row = std::make_shared<TOMessageListModel>();
    row->sessionId = QStringLiteral("10000010009");
    row->destId = QStringLiteral("10009");
    row->fromType = QStringLiteral("1");
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(*row);
    // Takes the sender as a QVariant so that it can be text, a number or missing altogether. The
    // notices are otherwise identical, so any difference in the outcome comes from the sender.
    const auto notice = [](const QVariant& from) {
        TOSocketManager::sharedInstance().receiveSocketMessage(
            {{QStringLiteral("messageType"), QStringLiteral("7")}, {QStringLiteral("fromId"), from},
             {QStringLiteral("destId"), QStringLiteral("10001")}, {QStringLiteral("fromType"), QStringLiteral("3")}});
    };
    for (const QVariant& stranger : {QVariant(QStringLiteral("10009")), QVariant(), QVariant(QStringLiteral(""))})
        notice(stranger);
    // The conversation with 10009 is the one a notice from him would delete if the friend check
    // were left out. The friend who was not named has to be untouched as well.
    EXPECT_FALSE(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(row->sessionId).isEmpty());
    EXPECT_TRUE(store.isFriendWithContactId(QStringLiteral("10002")));
    // Sent as a number although the store keeps ids as text, so the sender has to be converted
    // before he is looked up. This time he is a stored friend, and the notice removes him.
    notice(10002);
    EXPECT_FALSE(store.isFriendWithContactId(QStringLiteral("10002")));
}

}  // namespace
