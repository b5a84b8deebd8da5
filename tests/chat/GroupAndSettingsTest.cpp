// The group chat and the chat settings against the local server, signed in as demo user 10001.
#include "ChatSupport.h"
#include "NavigationStack.h"
#include "ScreenMessages.h"
#include "ServerSuite.h"

#include "app/AppLocalizedString.h"
#include "app/TOGlobals.h"
#include "chat/TOChatDetailInfoHeaderView.h"
#include "chat/TOChatDetailInfoViewController.h"
#include "chat/TOChatFileTableViewCell.h"
#include "chat/TOInputFunctionView.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "contacts/TODetailViewController.h"
#include "groups/TOGroupSituationViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBTopListDataModel.h"

#include <QTest>

using namespace chattest;

namespace {

class GroupAndSettings : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        ASSERT_TRUE(signInAs(QStringLiteral("13800000001")));
        storeFriend(kPeer, QStringLiteral("李博文"), QStringLiteral("小李"));
        ASSERT_TRUE(connectSocket()) << s_server->log().toStdString();
        root = new ViewController;
        navigation = testsupport::showInNavigation(root);
    }
    void TearDown() override
    {
        SystemSound::setObserver({});
        TOSocketManager::sharedInstance().disconnect();
    }

    DevServer& server() { return *s_server; }

    ViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
};

}  // namespace

TEST_F(GroupAndSettings, EmptyMemberTableIsFilledFromTheServerOnceAndTitlesTheGroup)
{
    auto group = storeGroup(kGroup, QStringLiteral("Team"));
    auto* chat = openGroup(navigation, group);
    ASSERT_TRUE(waitUntil([&] { return chat->title() == QStringLiteral("Team(4)"); }, 8000)) << chat->title().toStdString();
    const auto members = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupId(kGroup);
    EXPECT_EQ(members.size(), 4);
    screenshot(QStringLiteral("chat-group-title"));
    navigation->popViewController(false);
    settle();
    // A stored table answers at once; a name with a quote is stored whole.
    group->name = QStringLiteral("Bob's");
    chat = openGroup(navigation, group);
    EXPECT_EQ(chat->title(), QStringLiteral("Bob's(4)"));
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS_NAME"), {},
                                             {{QStringLiteral("name"), QStringLiteral("Hikers")}});
    EXPECT_EQ(chat->title(), QStringLiteral("Hikers(4)"));
    // The store announces another group's rename with that group's id: neither this chat's
    // title nor, once it is left, its conversation row takes that name.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS_NAME"), {},
                                             {{QStringLiteral("name"), QStringLiteral("Elsewhere")},
                                              {QStringLiteral("groupId"), QStringLiteral("20002")}});
    EXPECT_EQ(chat->title(), QStringLiteral("Hikers(4)"));
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS_NAME"), {},
                                             {{QStringLiteral("name"), QStringLiteral("Ridge")},
                                              {QStringLiteral("groupId"), kGroup}});
    EXPECT_EQ(chat->title(), QStringLiteral("Ridge(4)"));
    navigation->popViewController(false);
    settle();
    for (const auto& row : TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("20000020001")))
        EXPECT_NE(row->name, QStringLiteral("Elsewhere"));
}

TEST_F(GroupAndSettings, GroupMessagesNamesMentionAndRecall)
{
    auto group = storeGroup(kGroup, QStringLiteral("周末爬山群"));
    auto* chat = openGroup(navigation, group);
    ASSERT_TRUE(waitUntil([&] { return chat->title().endsWith(QStringLiteral("(4)")); }, 8000));
    pushTo(server(), 10001, chatMessage(10002, kGroup, 2, QStringLiteral("明早七点集合"), QStringLiteral("G1"), true));
    pushTo(server(), 10001, chatMessage(10003, kGroup, 2, QStringLiteral("收到"), QStringLiteral("G2"), true));
    // Another group's message stays out.
    pushTo(server(), 10001, chatMessage(10002, QStringLiteral("20002"), 2, QStringLiteral("elsewhere"), QStringLiteral("G9"), true));
    storeGroup(QStringLiteral("20002"), QStringLiteral("工作小组"));
    ASSERT_TRUE(waitUntil([&] { return chat->messagesArray().size() == 2; }, 8000)) << rowIds(chat).join(',').toStdString();
    pump(300);
    EXPECT_EQ(rowIds(chat), (QStringList{"G1", "G2"}));

    // Names shown only while the group's setting is on.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        if (on)
            TOGlobals::groupShowNameAddGroupIdWith(kGroup);
        else
            TOGlobals::groupShowNameDeleteGroupIdWith(kGroup);
        NotificationCenter::defaultCenter().post(QStringLiteral("REFRESH_GROUPCHATTABLEVIEW"));
        settle();
        auto* cell = findByType<TOSingleChatCell>(chat->tableView());
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(chat->messagesArray().first()->nameFrame().height() > 0, on);
        screenshot(on ? QStringLiteral("chat-group-names-on") : QStringLiteral("chat-group-names-off"));
    }

    // A long press on a member's avatar writes the mention; one's own only vibrates.
    QList<unsigned> sounds;
    SystemSound::setObserver([&](unsigned id) { sounds << id; });
    TOTextView* text = chat->inputFunctionView()->textView();
    text->setText(QStringLiteral("hi"));
    TOSingleChatCell* first = nullptr;
    for (auto* cell : findAllByType<TOSingleChatCell>(chat->tableView()))
        if (cell->messageFrame() && cell->messageFrame()->message()->msgId == QLatin1String("G1"))
            first = cell;
    ASSERT_NE(first, nullptr);
    longPress(first->iconImageView);
    settle();
    EXPECT_EQ(text->text(), QStringLiteral("hi @李博文 "));
    EXPECT_EQ(sounds, QList<unsigned>{SystemSound::kVibrate});
    chat->singleChatCellDidLongPrassTapIconImageViewWithUserId(10001);
    EXPECT_EQ(text->text(), QStringLiteral("hi @李博文 "));
    EXPECT_EQ(sounds.size(), 2);
    text->setText(QString());
    chat->singleChatCellDidLongPrassTapIconImageViewWithUserId(10003);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral(" @")));
    screenshot(QStringLiteral("chat-group-mention"));
    // Someone neither a friend nor a stored member: the mention is written at once, without a
    // name, and stays so when the server has answered the question about him.
    text->setText(QStringLiteral("hey"));
    const auto asked = [&] {
        return server().control("GET", "requests", {{"path", "/chat/getUserById"}}).toObject().value("count").toInt();
    };
    const int before = asked();
    chat->singleChatCellDidLongPrassTapIconImageViewWithUserId(10005);
    EXPECT_EQ(text->text(), QStringLiteral("hey @ "));
    ASSERT_TRUE(waitUntil([&] { return asked() > before; }, 8000));
    settle();
    EXPECT_EQ(text->text(), QStringLiteral("hey @ "));

    // A member recalls his message.
    pushTo(server(), 10001, chatMessage(10002, kGroup, 32, QStringLiteral("{\"id\":\"G1\",\"name\":\"李博文\"}"), QStringLiteral("GR"), true));
    ASSERT_TRUE(waitUntil([&] { return !rowIds(chat).contains(QStringLiteral("G1")); }, 8000));
    EXPECT_TRUE(rowIds(chat).contains(QStringLiteral("GR")));
    settle();
    screenshot(QStringLiteral("chat-group-recall"));

    // We send; then quit the group: leaving writes no row.
    typeInto(text, QStringLiteral("ok"));
    pressReturn();
    auto mine = chat->messagesArray().last()->message();
    ASSERT_TRUE(waitUntil([&] { return mine->sendStatus == 1; }, 8000));
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_QUITGROUPS"));
    navigation->popViewController(false);
    settle();
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("20000020001"));
    for (const auto& r : rows)
        EXPECT_NE(r->lastMsg, QStringLiteral("ok"));
}

// One's own message in the group: the spinner turns while it goes out and stops once the send
// has ended, with the failed mark when it failed.
TEST_F(GroupAndSettings, OwnMessageLosesItsSpinnerOnceTheSendEnds)
{
    auto group = storeGroup(kGroup, QStringLiteral("Team"));
    auto* chat = openGroup(navigation, group);
    ASSERT_TRUE(waitUntil([&] { return chat->title().endsWith(QStringLiteral("(4)")); }, 8000));
    settle();
    const auto rowOf = [&](const std::shared_ptr<TOMessageModel>& message) -> TOSingleChatCell* {
        for (auto* cell : findAllByType<TOSingleChatCell>(chat->tableView()))
            if (cell->messageFrame() && cell->messageFrame()->message() == message)
                return cell;
        return nullptr;
    };
    struct Case {
        const char* text;
        bool outage;
        int sendStatus;
    };
    for (const Case& c : {Case{"sent", false, 1}, Case{"failed", true, 0}}) {
        SCOPED_TRACE(c.text);
        if (c.outage) {
            server().control(QStringLiteral("POST"), QStringLiteral("outage"), {{QStringLiteral("ms"), 60000}});
            ASSERT_TRUE(waitUntil([] { return !TOSocketManager::sharedInstance().isConnect(); }, 8000));
        }
        typeInto(chat->inputFunctionView()->textView(), QString::fromLatin1(c.text));
        // The key alone, without pumping the loop: a pump could already take the server's answer.
        QTest::keyClick(Responder::current(), Qt::Key_Return);
        const auto mine = chat->messagesArray().last()->message();
        ASSERT_FALSE(mine->isHide);
        TOSingleChatCell* cell = rowOf(mine);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->activityIndicatorView->isAnimating());
        ASSERT_TRUE(waitUntil([&] { return mine->isHide; }, 15000));
        EXPECT_EQ(mine->sendStatus, c.sendStatus);
        cell = rowOf(mine);
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->activityIndicatorView->isAnimating());
        EXPECT_EQ(isShown(cell->statusImageView), c.sendStatus == 0);
        settle();
        screenshot(QStringLiteral("chat-group-own-") + QString::fromLatin1(c.text));
    }
    server().control(QStringLiteral("POST"), QStringLiteral("outage"), {{QStringLiteral("down"), false}});
}

// An avatar tap in the group opens the person at once with the best record at hand: the
// friend row, else the group's member row, else none while the server is asked. One's own
// avatar does nothing.
TEST_F(GroupAndSettings, AvatarTapOpensThePersonWithTheBestRecordAtHand)
{
    auto group = storeGroup(kGroup, QStringLiteral("周末爬山群"));
    auto* chat = openGroup(navigation, group);
    ASSERT_TRUE(waitUntil([&] { return chat->title().endsWith(QStringLiteral("(4)")); }, 8000));
    const auto member = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(kGroup, kPeer).value(0);
    ASSERT_TRUE(member);
    ASSERT_NE(member->markName, QStringLiteral("小李")) << "the friend row and the member row tell apart";
    enum class Record { None, Friend, Member };
    const struct {
        const char* who;
        qint64 id;
        bool opens;
        Record record;  // handed to the page at once
    } cases[] = {
        {"oneself", 10001, false, Record::None},
        {"a friend who is a member", 10002, true, Record::Friend},
        {"a member who is no friend", 10003, true, Record::Member},
        {"neither", 10005, true, Record::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        if (c.id == 10005) {
            // The screen's question is answered; the page's own look-up that follows is refused.
            server().control("POST", "failNext",
                             {{"path", "/chat/getUserById"}, {"contentType", "application/json"},
                              {"body", QJsonObject{{"code", 1}, {"data", QJsonObject{{"id", 10005}, {"name", "服务器答复"}}}}}});
            server().control("POST", "failNext",
                             {{"path", "/chat/getUserById"}, {"contentType", "application/json"}, {"body", QJsonObject{{"code", 0}}}});
        }
        chat->singleChatCellDidTapIconImageViewWithUserId(c.id);
        auto* page = dynamic_cast<TODetailViewController*>(navigation->topViewController());
        EXPECT_EQ(page != nullptr, c.opens);
        if (!page)
            continue;
        EXPECT_EQ(page->userId(), c.id);
        const QString id = QString::number(c.id);
        const auto pre = page->preFriend();
        if (c.record == Record::None) {
            EXPECT_EQ(pre, nullptr);
        } else {
            ASSERT_NE(pre, nullptr);
            EXPECT_EQ(pre->contactId, id);
            const auto expected = c.record == Record::Friend
                                      ? TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(id).value(0)
                                      : TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(kGroup, id).value(0);
            ASSERT_TRUE(expected);
            EXPECT_EQ(pre->markName, expected->markName);
        }
        if (c.id == 10005) {
            // The answer becomes the page's person.
            EXPECT_TRUE(waitUntil([&] { return page->preFriend() && page->preFriend()->nickName == QStringLiteral("服务器答复"); }, 8000));
            EXPECT_EQ(page->preFriend()->contactId, QStringLiteral("10005"));
        }
        EXPECT_TRUE(waitUntil([&] { return page->hasDic(); }, 8000)) << "the page's look-up answered";
        navigation->popViewController(false);
        settle();
        EXPECT_EQ(navigation->topViewController(), chat);
    }
}

TEST_F(GroupAndSettings, GroupDetailSwitchesNamesAndClearsHistory)
{
    auto group = storeGroup(kGroup, QStringLiteral("周末爬山群"));
    storedMessage(QStringLiteral("S1"), kPeer, kGroup, 1700000000000, QStringLiteral("old"), true, QStringLiteral("2"));
    auto* chat = openGroup(navigation, group);
    ASSERT_EQ(chat->messagesArray().size(), 1);
    tap(findByName(QStringLiteral("groupSettingsButton")));
    settle();
    auto* detail = dynamic_cast<TOGroupSituationViewController*>(navigation->topViewController());
    ASSERT_NE(detail, nullptr);
    // The members fetched from the server are counted in the header; the page has loaded (its
    // table reloads with them, and a switch found before that may be gone).
    EXPECT_TRUE(waitUntil([] { return findByText(QStringLiteral("共4人>")) != nullptr; }, 5000));
    Switch* names = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (names = dynamic_cast<Switch*>(findByName(QStringLiteral("groupShowNameSwitch")))) != nullptr; }, 5000));
    int refreshes = 0;
    QObject owner;
    NotificationCenter::defaultCenter().addObserver(&owner, QStringLiteral("REFRESH_GROUPCHATTABLEVIEW"), [&](const Notification&) { ++refreshes; });
    ASSERT_TRUE(waitForToastsGone());  // a toast of the page's loading may still cover the screen
    names = dynamic_cast<Switch*>(findByName(QStringLiteral("groupShowNameSwitch")));
    ASSERT_NE(names, nullptr);
    tap(names);
    settle();
    EXPECT_TRUE(TOGlobals::groupShowNameIsShowNameIdWith(kGroup));
    EXPECT_EQ(refreshes, 1);
    screenshot(QStringLiteral("chat-group-detail"));
    tap(findByText(AppLocalizedString(QStringLiteral("清空聊天记录"))));
    settle();
    const auto confirms = findAllByText(AppLocalizedString(QStringLiteral("确定")));
    ASSERT_FALSE(confirms.isEmpty());
    tap(confirms.first());
    settle();
    EXPECT_TRUE(chat->messagesArray().isEmpty());
}

TEST_F(GroupAndSettings, SettingsSwitchesAgainstTheServerAndARefusalPutsThemBack)
{
    auto row = sessionRow(QStringLiteral("1"), kPeer, QStringLiteral("小李"));
    row->topFlag = QStringLiteral("0");
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(*row);
    const auto rowTopFlag = [] {
        return TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("10000010002")).value(0)->topFlag;
    };
    auto* detail = new TOChatDetailInfoViewController;
    detail->setFromType(1);
    detail->setDestId(10002);
    detail->setSessionId(QStringLiteral("10000010002"));
    navigation->pushViewController(detail, false);
    settle();
    EXPECT_EQ(detail->chatDetailInfoHeaderView()->height(), 101);
    // Switch rows sit 10 points below the place the table gives them; the first section's
    // separators and margins start 10 points in.
    auto* table = findByType<TableView>(detail->view());
    ASSERT_NE(table, nullptr);
    for (const IndexPath& path : {IndexPath::forRow(0, 0), IndexPath::forRow(1, 0), IndexPath::forRow(0, 1)}) {
        auto* cell = dynamic_cast<TOChatFileTableViewCell*>(table->cellForRowAtIndexPath(path));
        ASSERT_NE(cell, nullptr) << path.section << path.row;
        EXPECT_DOUBLE_EQ(Geometry::frame(cell).y(), table->rectForRowAtIndexPath(path).y() + 10) << path.section << path.row;
        const double inset = path.section == 0 ? 10 : 0;
        ASSERT_TRUE(cell->separatorInset().has_value());
        EXPECT_EQ(cell->separatorInset()->left(), inset);
        EXPECT_EQ(cell->layoutMargins().left(), inset);
    }
    auto switchAt = [](int section, int row) {
        return dynamic_cast<Switch*>(findByName(QStringLiteral("chatDetailSwitch_%1_%2").arg(section).arg(row)));
    };
    struct Case {
        const char* what;
        int section, row;
        const char* path;
        std::function<bool()> stored;
        bool refusalToast;  // "设置失败" when the server refuses
    };
    auto& contacts = TOSQDBContactsDataModel::sharedInstance();
    const Case cases[] = {
        {"mute", 0, 0, "/chat/setIgonre", [&] { return !contacts.queryContactReceiveTipWithUid(kPeer); }, true},
        {"pin", 0, 1, "/chat/setTop",
         [&] {
             return TOSQDBTopListDataModel::sharedInstance().queryTopFlagWithDestId(kPeer, QStringLiteral("1")) == QLatin1String("1")
                    && rowTopFlag() == QLatin1String("1");
         },
         false},
        {"high quality", 1, 0, "/chat/changIsDistory",
         [&] { return contacts.queryDataFromDataBaseWithContactId(kPeer).value(0)->hifiVoice == QLatin1String("1"); }, true},
    };
    const auto failureToast = [] { return findByText(AppLocalizedString(QStringLiteral("设置失败"))) != nullptr; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Switch* sw = switchAt(c.section, c.row);
        ASSERT_NE(sw, nullptr);
        ASSERT_FALSE(sw->isOn());
        // Refused once: the switch goes back and nothing is stored.
        server().control(QStringLiteral("POST"), QStringLiteral("failNext"),
                         {{QStringLiteral("path"), QString::fromLatin1(c.path)},
                          {QStringLiteral("body"), QJsonObject{{QStringLiteral("result"), 0}, {QStringLiteral("msg"), QStringLiteral("设置失败")}}}});
        tap(sw);
        ASSERT_TRUE(waitUntil([&] { return !sw->isOn(); }, 8000));
        EXPECT_FALSE(c.stored());
        EXPECT_EQ(failureToast(), c.refusalToast);
        ASSERT_TRUE(waitForToastsGone());  // the failure toast covers the screen until it goes
        // Accepted: stored.
        tap(sw);
        ASSERT_TRUE(waitUntil([&] { return c.stored(); }, 8000));
        EXPECT_TRUE(sw->isOn());
    }
    pump(1600);
    settle();
    screenshot(QStringLiteral("chat-settings-switched"));

    // Unpinning a conversation whose pin row is gone already leaves the row's flag alone.
    TOSQDBTopListDataModel::sharedInstance().deleteDataFromTopListDataBaseWithDestId(kPeer, QStringLiteral("1"));
    Switch* pin = switchAt(0, 1);
    tap(pin);
    ASSERT_TRUE(waitUntil([&] { return !pin->isOn(); }, 8000));
    settle();
    EXPECT_EQ(rowTopFlag(), QStringLiteral("1"));
    // The server holds the three settings.
    const QJsonObject state = server().control(QStringLiteral("GET"), QStringLiteral("state")).toObject();
    EXPECT_FALSE(state.isEmpty());

    // The create-group entry.
    tap(detail->chatDetailInfoHeaderView()->addButton());
    settle();
    EXPECT_EQ(navigation->topViewController()->title(), AppLocalizedString(QStringLiteral("创建群组")));
    screenshot(QStringLiteral("chat-settings-create-group"));
}

namespace {

// A host of many mute rows, one a conversation each, that sets each row's switch from its own list,
// as the settings screens set theirs from the flags they read when they load.
class MuteRows : public TableViewDataSource, public TableViewDelegate {
public:
    QList<bool> shown;
    int numberOfSectionsInTableView(TableView*) override { return 1; }
    int tableViewNumberOfRowsInSection(TableView*, int) override { return int(shown.size()); }
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& p) override
    {
        auto* cell = dynamic_cast<TOChatFileTableViewCell*>(table->dequeueReusableCell(QStringLiteral("ChatFile"), p));
        cell->leftLable()->setText(AppLocalizedString(QStringLiteral("消息免打扰")));
        cell->setDestId(QString::number(90000 + p.row));  // no friends: the server refuses each
        cell->switchBtn()->setOn(shown.at(p.row));
        return cell;
    }
};

}  // namespace

// A refused switch is put back on the row it was flipped on: when the user scrolled on and its
// cell now shows another row, that row keeps what its host gave it.
TEST_F(GroupAndSettings, ARefusedSwitchIsPutBackOnItsOwnRowOnly)
{
    MuteRows rows;
    for (int i = 0; i < 40; ++i)
        rows.shown << (i != 0);  // the first conversation not muted, the others muted
    auto* host = new ViewController;
    auto* table = new TableView(TableViewStyle::Plain, host->view());
    Geometry::setFrame(table, QRectF(0, 0, 375, 300));
    table->registerCellFactory(QStringLiteral("ChatFile"), [] { return new TOChatFileTableViewCell(QStringLiteral("ChatFile")); });
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    navigation->pushViewController(host, false);
    table->reloadData();
    settle();
    const QString path = QStringLiteral("/chat/setIgonre");
    const auto shownAsTheHostSays = [&] {
        for (TableViewCell* visible : table->visibleCells()) {
            auto* cell = dynamic_cast<TOChatFileTableViewCell*>(visible);
            const IndexPath p = table->indexPathForCell(cell);
            if (!cell || cell->switchBtn()->isOn() != rows.shown.at(p.row))
                return false;
        }
        return true;
    };
    for (const bool scrolledOn : {false, true}) {
        SCOPED_TRACE(scrolledOn ? "its cell reused for another row" : "its row still shown");
        table->scrollToRowAtIndexPath(IndexPath::forRow(0, 0), TableViewScrollPosition::Top, false);
        settle();
        QPointer<TOChatFileTableViewCell> flipped = dynamic_cast<TOChatFileTableViewCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        ASSERT_TRUE(flipped);
        holdReply(path);
        tap(flipped->switchBtn());
        ASSERT_TRUE(waitUntil([&] { return heldReplies(path) == 1; }, 8000));
        EXPECT_TRUE(flipped->switchBtn()->isOn());
        if (scrolledOn) {
            // Scrolled on until the flipped row's cell shows a row further down.
            for (int row = 1; row < 40 && flipped && table->indexPathForCell(flipped) == IndexPath::forRow(0, 0); ++row) {
                table->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::Bottom, false);
                settle();
            }
            ASSERT_TRUE(flipped);
            ASSERT_TRUE(table->indexPathForCell(flipped).isValid());
            ASSERT_NE(table->indexPathForCell(flipped), IndexPath::forRow(0, 0));
            ASSERT_FALSE(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        }
        releaseReply(path);
        ASSERT_TRUE(waitUntil([&] { return findByText(AppLocalizedString(QStringLiteral("设置失败"))) != nullptr; }, 8000));
        settle();
        EXPECT_TRUE(shownAsTheHostSays());
        if (scrolledOn)
            screenshot(QStringLiteral("chat-switch-refused-after-scrolling"));
        // The refused row itself, shown again, is not muted.
        table->scrollToRowAtIndexPath(IndexPath::forRow(0, 0), TableViewScrollPosition::Top, false);
        settle();
        auto* first = dynamic_cast<TOChatFileTableViewCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->switchBtn()->isOn());
        ASSERT_TRUE(waitForToastsGone());
    }
}

// The settings header follows the friend's row: a new remark shows at once, and a row that is
// gone leaves the placeholder picture and no name.
TEST_F(GroupAndSettings, TheSettingsHeaderFollowsTheFriendsRowAlsoWhenItIsGone)
{
    auto* detail = new TOChatDetailInfoViewController;
    detail->setFromType(1);
    detail->setDestId(10002);
    detail->setSessionId(QStringLiteral("10000010002"));
    navigation->pushViewController(detail, false);
    settle();
    TOChatDetailInfoHeaderView* header = detail->chatDetailInfoHeaderView();
    EXPECT_EQ(header->nameLabel()->text(), QStringLiteral("小李"));
    storeFriend(kPeer, QStringLiteral("李博文"), QStringLiteral("博文"));
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"));
    EXPECT_EQ(header->nameLabel()->text(), QStringLiteral("博文"));
    header->iconImageView()->setImage(Images::named(QStringLiteral("add")));  // as a loaded picture would
    TOSQDBContactsDataModel::deleteFriendWithUid(kPeer);
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"));
    settle();
    EXPECT_EQ(header->nameLabel()->text(), QString());
    EXPECT_TRUE(header->iconImageView()->image() == Images::named(QStringLiteral("my_placeholder_image")));
    screenshot(QStringLiteral("chat-settings-friend-gone"));
}

// Removed from a group while its chat and its detail page are open: the page shows the group as
// the stores now hold it (no record, no members), the chat stays open, and leaving it writes no
// conversation row; what it showed meanwhile is not left counted unread.
TEST_F(GroupAndSettings, RemovedFromAGroupWhileItsChatAndPageAreOpen)
{
    const QString group = QStringLiteral("20002");
    const QString session = QStringLiteral("200000") + group;
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    groups.uploadGroupDataWithDic({{QStringLiteral("destId"), group}});
    ASSERT_TRUE(waitUntil([&] { return groups.queryDataFromGroupMemberDataBaseWithGroupId(group).size() == 3; }, 8000));
    auto* list = new TOMessageViewController;
    auto* tab = testsupport::showInNavigation(list);
    settle();
    const auto unread = [&] { return TOSQDBMessageDataModel::sharedInstance()->getNumberFromDataBase(session); };
    pushTo(server(), 10001, chatMessage(10002, group, 2, QStringLiteral("明天开会"), QStringLiteral("W0"), true));
    ASSERT_TRUE(waitUntil([&] { return unread() == 1; }, 8000)) << server().log().right(2000).toStdString();
    // Opened from the list, then its page.
    list->pushSessionViewController(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(session).first());
    settle();
    auto* chat = dynamic_cast<TOGroupChatViewController*>(tab->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(unread(), 0);
    chat->groupInfoButtonOnClick();
    settle();
    auto* page = dynamic_cast<TOGroupSituationViewController*>(tab->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_NE(findByText(QStringLiteral("共3人>")), nullptr);

    // A member writes, then the owner removes the user: the list counts what comes meanwhile.
    pushTo(server(), 10001, chatMessage(10004, group, 2, QStringLiteral("收到"), QStringLiteral("W1"), true));
    ASSERT_TRUE(waitUntil([&] { return unread() == 1; }, 8000));
    server().control(QStringLiteral("POST"), QStringLiteral("state"),
                     {{QStringLiteral("groups"), QJsonArray{QJsonObject{{QStringLiteral("id"), 20002},
                                                                        {QStringLiteral("removeMembers"), QJsonArray{10001}}}}}});
    server().control(QStringLiteral("POST"), QStringLiteral("notice"),
                     {{QStringLiteral("kind"), QStringLiteral("memberLeft")}, {QStringLiteral("from"), 10001},
                      {QStringLiteral("group"), 20002}, {QStringLiteral("to"), QJsonArray{10001}}});
    ASSERT_TRUE(waitUntil([&] { return groups.queryDataFromDataBaseWithGroupId(group).isEmpty() && chat->isDelGroup(); }, 8000));
    settle();
    EXPECT_EQ(unread(), 1);
    // The page as its stores now have it: no name, no members, the entries to add and remove.
    EXPECT_EQ(page->groupModel(), nullptr);
    EXPECT_NE(findByText(QStringLiteral("共0人>")), nullptr);
    screenshot(QStringLiteral("chat-group-removed-page"));
    tab->popViewController(false);
    settle();
    // The chat stays, with what came while it was open (the creator alone sees the removal).
    ASSERT_EQ(tab->topViewController(), chat);
    EXPECT_EQ(rowIds(chat), (QStringList{QStringLiteral("W0"), QStringLiteral("W1")}));
    screenshot(QStringLiteral("chat-group-removed-chat"));
    const QString lastMsg = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(session).first()->lastMsg;
    tab->popViewController(false);
    settle();
    // No row is written (its last message stays the list's), and what the chat showed is read.
    const auto row = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(session);
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.first()->lastMsg, lastMsg);
    EXPECT_EQ(unread(), 0);
    settle();
    EXPECT_EQ(list->tabBarItem()->badgeValue(), QString());
    screenshot(QStringLiteral("chat-group-removed-list"));
}
