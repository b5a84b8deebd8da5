// The read-only chat tools without a server: the record screens and their stepping search,
// the member grid, favourites, chat files and the record-search shell.
#include "NavigationStack.h"
#include "PixelCheck.h"
#include "TestSupport.h"
#include "ScreenMessages.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOGlobals.h"
#include "chat/TOChatDetailInfoViewController.h"
#include "chat/TOGroupChatViewController.h"
#include "chat/TOSingleChatViewController.h"
#include "chatdisplay/TOChatFileCell.h"
#include "chatdisplay/TOChatFileHeadView.h"
#include "chatdisplay/TOChatFileViewController.h"
#include "chatdisplay/TOCollectModel.h"
#include "chatdisplay/TOCollectViewController.h"
#include "chatdisplay/TOGroupChatRecordsViewController.h"
#include "chatdisplay/TOMessageFrameModel.h"
#include "chatdisplay/TONoReadMessageController.h"
#include "chatdisplay/TOSearchMessageRecordViewController.h"
#include "chatdisplay/TOSingleChatRecordsViewController.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "groups/TOGroupAllInfoModel.h"
#include "groups/TOGroupModel.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "storage/StoreBatch.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QDateTime>

#include <algorithm>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QString kToolsMe = QStringLiteral("100");
const QString kToolsPeer = QStringLiteral("200");
const QString kToolsGroup = QStringLiteral("300");
constexpr qint64 kToolsT0 = 1700000000000;

class ChatTools : public testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::standard().setObject(
            QVariantMap{{QStringLiteral("id"), kToolsMe}, {QStringLiteral("name"), QStringLiteral("Me")}},
            QStringLiteral("userInfo"));
        AppDelegate::installIntegrations();
        TOContactsModel peer;
        peer.contactId = kToolsPeer;
        peer.nickName = QStringLiteral("李博文");
        peer.isBlack = QStringLiteral("0");
        TOSQDBContactsDataModel::sharedInstance().upDataToDataBaseWithContactsModel(peer);
        root = new ViewController;
        navigation = testsupport::showInNavigation(root);
    }

    // Stores a text message; from is kToolsMe or another member.
    static void store(const QString& msgId, const QString& from, qint64 sendTime, const QString& content, bool group)
    {
        const QString to = group ? kToolsGroup : (from == kToolsMe ? kToolsPeer : kToolsMe);
        TOSQDBMessageDataModel::sharedInstance()->upDataToDataBaseWithDic(
            {{QStringLiteral("msgId"), msgId},
             {QStringLiteral("fromId"), from},
             {QStringLiteral("destId"), to},
             {QStringLiteral("fromType"), group ? QStringLiteral("2") : QStringLiteral("1")},
             {QStringLiteral("messageType"), QStringLiteral("2")},
             {QStringLiteral("content"), content},
             {QStringLiteral("sendTime"), QString::number(sendTime)},
             {QStringLiteral("status"), QStringLiteral("1")},
             {QStringLiteral("version"), QStringLiteral("-1")},
             {QStringLiteral("sendStatus"), 1}});
    }

    // Six messages: "apple" in rows 1, 3 and 4, "pear" in rows 2 and 5.
    static void storeConversation(bool group)
    {
        const QStringList texts{QStringLiteral("早上好"), QStringLiteral("an apple a day"), QStringLiteral("pear"),
                                QStringLiteral("apple pie"), QStringLiteral("green apple"), QStringLiteral("pear again")};
        // Gaps: 30000 hides the second time label, 30001 shows the third.
        const qint64 offsets[] = {0, 30000, 60001, 600000, 900000, 1200000};
        for (int i = 0; i < texts.size(); ++i)
            store(QStringLiteral("%1%2").arg(group ? QStringLiteral("G") : QStringLiteral("R")).arg(i), i % 2 ? kToolsPeer : kToolsMe, kToolsT0 + offsets[i], texts.at(i), group);
    }

    template <class Screen>
    Screen* openRecords()
    {
        auto* screen = new Screen;
        screen->setDestId((std::is_same_v<Screen, TOGroupChatRecordsViewController> ? kToolsGroup : kToolsPeer).toLongLong());
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }

    ViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
};

// Types into the search field and presses the keyboard's search key.
void searchFor(TOChatRecordsScreen* screen, const QString& text)
{
    tap(screen->searchField());
    screen->searchField()->setText(text);
    pressReturn();
    settle();
}

template <class Screen>
void checkSteppingSearch(ChatTools& suite, Screen* screen, const QString& shotPrefix)
{
    (void)suite;
    ASSERT_EQ(screen->messagesArray().size(), 6);
    // Oldest first, the first time always shown, 30000 ms hides and 30001 ms shows.
    EXPECT_TRUE(screen->messagesArray().first()->message()->msgId.endsWith(QLatin1Char('0')));
    EXPECT_FALSE(screen->messagesArray().at(0)->message()->hideTime);
    EXPECT_TRUE(screen->messagesArray().at(1)->message()->hideTime);
    EXPECT_FALSE(screen->messagesArray().at(2)->message()->hideTime);

    const struct {
        QString text;
        int row;
    } steps[] = {
        {QStringLiteral("apple"), 4}, {QStringLiteral("apple"), 3}, {QStringLiteral("apple"), 1},
        {QStringLiteral("apple"), 4}, {QStringLiteral("pear"), 5},  {QStringLiteral("pear"), 2},
        {QStringLiteral("apple"), 4},
    };
    int n = 0;
    for (const auto& step : steps) {
        searchFor(screen, step.text);
        EXPECT_EQ(screen->lastSearchedRow(), step.row) << "step " << n << " " << step.text.toStdString();
        EXPECT_FALSE(screen->searchField()->isFirstResponder());
        ++n;
    }
    screenshot(shotPrefix + QStringLiteral("-found"));
    // Nothing is found for an empty text or a text in no message, and nothing scrolls.
    for (const QString& text : {QString(), QStringLiteral("banana"), QStringLiteral("Apple")}) {
        searchFor(screen, text);
        EXPECT_TRUE(screen->searchArray().isEmpty()) << text.toStdString();
        EXPECT_EQ(screen->lastSearchedRow(), 4);
    }
}

TEST_F(ChatTools, OneToOneRecordsStepThroughHitsNewestFirst)
{
    storeConversation(false);
    auto* screen = openRecords<TOSingleChatRecordsViewController>();
    EXPECT_EQ(screen->title(), AppLocalizedString(QStringLiteral("聊天记录")));
    EXPECT_EQ(screen->defaultSearchText(), QStringLiteral(""));
    screenshot(QStringLiteral("chattools-records-single"));
    checkSteppingSearch(*this, screen, QStringLiteral("chattools-records-single"));
}

TEST_F(ChatTools, GroupRecordsStepThroughHitsAndShowNoNames)
{
    storeConversation(true);
    auto* screen = openRecords<TOGroupChatRecordsViewController>();
    EXPECT_TRUE(screen->defaultSearchText().isNull());
    for (const auto& row : screen->messagesArray())
        EXPECT_FALSE(row->isShowName());
    screenshot(QStringLiteral("chattools-records-group"));
    checkSteppingSearch(*this, screen, QStringLiteral("chattools-records-group"));
}

// The group's show-names setting names senders in its chat, never in its records.
TEST_F(ChatTools, LongRecordsOpenAtTheNewestRowAndLayOutOnlyTheRowsShown)
{
    constexpr int kRows = 2000;
    {
        StoreBatch batch;
        for (int i = 0; i < kRows; ++i)
            store(QStringLiteral("L%1").arg(i), i % 3 ? kToolsPeer : kToolsMe, kToolsT0 + i * 60000LL,
                  QStringLiteral("第%1条 a line of text that wraps. ").arg(i).repeated(1 + i % 5), false);
        batch.commit();
    }
    auto* screen = openRecords<TOSingleChatRecordsViewController>();
    TableView* table = screen->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), kRows);
    const auto laidOut = [screen] {
        const auto& rows = screen->messagesArray();
        return std::count_if(rows.begin(), rows.end(), [](const auto& frame) { return frame->isLaidOut(); });
    };
    // A row is at least an avatar high.
    const int screenful = int(table->height() / 63) + 2;
    EXPECT_LE(laidOut(), 3 * screenful);
    const auto bottomOf = [&](int row) {
        return table->rectForRowAtIndexPath(IndexPath::forRow(row, 0)).bottom() - table->contentOffset().y();
    };
    ASSERT_TRUE(table->cellForRowAtIndexPath(IndexPath::forRow(kRows - 1, 0)));
    EXPECT_DOUBLE_EQ(bottomOf(kRows - 1), table->height());
    screenshot(QStringLiteral("chattools-records-long"));

    // A hit far up is scrolled to, in its own height, its bottom at the table's.
    searchFor(screen, QStringLiteral("第7条"));
    ASSERT_EQ(screen->lastSearchedRow(), 7);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(7, 0)).height(), screen->messagesArray().at(7)->cellHeight());
    EXPECT_DOUBLE_EQ(bottomOf(7), table->height());
    EXPECT_LE(laidOut(), 6 * screenful);
}

TEST_F(ChatTools, GroupRecordsShowNoNamesEvenWithTheSettingOn)
{
    storeConversation(true);
    // The peer is a member of the group under his nickname.
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    groups.initGroupMemberTabel(kToolsGroup);
    TOContactsModel member;
    member.contactId = kToolsPeer;
    member.nickName = QStringLiteral("李博文");
    groups.upDataToGroupMemberDataBaseWithContactModel(member, kToolsGroup);
    QList<double> heightsWithout;
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        if (on) {
            TOGlobals::groupShowNameAddGroupIdWith(kToolsGroup);
            // The group's own chat now names the senders above their bubbles.
            auto group = std::make_shared<TOGroupModel>();
            group->groupId = kToolsGroup;
            group->name = QStringLiteral("Team");
            auto* chat = new TOGroupChatViewController;
            chat->setFromType(2);
            chat->setDestId(kToolsGroup.toLongLong());
            chat->setGroupName(group->name);
            chat->setGroupModel(group);
            navigation->pushViewController(chat, false);
            // The balance fetch finds no server here: its toast is waited away.
            (void)waitUntil([] { return !findAllByText(QStringLiteral("网络连接失败"), Window::keyWindow()).isEmpty(); }, 3000);
            ASSERT_TRUE(waitForToastsGone());
            QWidget* name = findByText(QStringLiteral("李博文"), chat->tableView());
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(name->isVisible());
            screenshot(QStringLiteral("chattools-group-chat-names-setting-on"));
            navigation->popToRootViewController(false);
            settle();
        }
        ASSERT_EQ(TOGlobals::groupShowNameIsShowNameIdWith(kToolsGroup), on);
        auto* screen = openRecords<TOGroupChatRecordsViewController>();
        QList<double> heights;
        for (const auto& row : screen->messagesArray()) {
            EXPECT_FALSE(row->isShowName());
            if (row->message()->fromId != kToolsMe) {
                EXPECT_TRUE(row->nameFrame().isEmpty()) << row->message()->msgId.toStdString();
            }
            heights.append(row->cellHeight());
        }
        if (on) {
            EXPECT_EQ(heights, heightsWithout) << "no room kept for names";
        }
        heightsWithout = heights;
        const auto cells = findAllByType<TOSingleChatCell>(screen->tableView());
        ASSERT_FALSE(cells.isEmpty());
        for (TOSingleChatCell* cell : cells)
            EXPECT_FALSE(cell->nameLabel->isVisible());
        // Its records do not, as with the setting off (screenshot chattools-records-group).
        EXPECT_EQ(findByText(QStringLiteral("李博文")), nullptr);
        navigation->popToRootViewController(false);
        settle();
    }
    TOGlobals::groupShowNameDeleteGroupIdWith(kToolsGroup);
}

TEST_F(ChatTools, EmptyConversationShowsNothingAndFindsNothing)
{
    auto* single = openRecords<TOSingleChatRecordsViewController>();
    EXPECT_EQ(single->tableView()->numberOfRowsInSection(0), 0);
    for (const QString& text : {QString(), QStringLiteral("x"), QStringLiteral("x")}) {
        searchFor(single, text);
        EXPECT_TRUE(single->searchArray().isEmpty());
        EXPECT_EQ(single->lastSearchedRow(), -1);
    }
    screenshot(QStringLiteral("chattools-records-empty"));
}

// Taps the avatar of the row's bubble.
void tapAvatarOfRow(TOChatRecordsScreen* screen, int row)
{
    screen->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::Bottom, false);
    settle();
    auto* cell = dynamic_cast<TOSingleChatCell*>(screen->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    ASSERT_NE(cell, nullptr);
    tap(cell->iconImageView);
    settle();
}

TEST_F(ChatTools, AvatarTapsOpenPersonPagesAsEachScreenSays)
{
    storeConversation(false);
    storeConversation(true);
    const struct {
        bool group;
        int row;  // even rows are the user's own
        bool opens;
    } cases[] = {{false, 0, false}, {false, 1, true}, {true, 0, true}, {true, 1, true}};
    for (const auto& c : cases) {
        TOChatRecordsScreen* screen = c.group ? static_cast<TOChatRecordsScreen*>(openRecords<TOGroupChatRecordsViewController>())
                                              : openRecords<TOSingleChatRecordsViewController>();
        tapAvatarOfRow(screen, c.row);
        auto* page = dynamic_cast<TODetailViewController*>(navigation->topViewController());
        EXPECT_EQ(page != nullptr, c.opens) << "group " << c.group << " row " << c.row;
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(ChatTools, ChatSettingsRowOpensTheOneToOneRecords)
{
    storeConversation(false);
    auto* settings = new TOChatDetailInfoViewController;
    settings->setDestId(kToolsPeer.toLongLong());
    navigation->pushViewController(settings, false);
    settle();
    QWidget* row = findByText(AppLocalizedString(QStringLiteral("查找聊天记录")));
    ASSERT_NE(row, nullptr);
    tap(row);
    settle();
    auto* records = dynamic_cast<TOSingleChatRecordsViewController*>(navigation->topViewController());
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->destId(), kToolsPeer.toLongLong());
    EXPECT_EQ(records->messagesArray().size(), 6);
}

TEST_F(ChatTools, EndOfAForwardReplacesItsOwnRowNotTheLast)
{
    auto* chat = new TOSingleChatViewController;
    chat->setFromType(1);
    chat->setDestId(kToolsPeer.toLongLong());
    navigation->pushViewController(chat, false);
    settle();
    // No server here: the chat tells that its coin balances could not be fetched; the toast
    // is gone before the next screens are shot.
    EXPECT_TRUE(waitUntil([] { return findByText(QStringLiteral("网络连接失败")) != nullptr; }, 10000));
    EXPECT_TRUE(testsupport::waitForToastsGone());
    auto make = [](const QString& msgId, const QString& content) {
        auto m = std::make_shared<TOMessageModel>();
        m->msgId = msgId;
        m->messageType = QStringLiteral("2");
        m->content = content;
        m->fromId = kToolsMe;
        m->sendTime = QString::number(kToolsT0);
        return m;
    };
    chat->showForwardedMessage(make(QStringLiteral("F1"), QStringLiteral("forwarded")));
    chat->showForwardedMessage(make(QStringLiteral("F2"), QStringLiteral("typed after it")));
    // The forward's send ends after another message came.
    auto ended = make(QStringLiteral("F1"), QStringLiteral("forwarded"));
    ended->sendStatus = 1;
    chat->showForwardedMessage(ended);
    ASSERT_EQ(chat->messagesArray().size(), 2);
    EXPECT_EQ(chat->messagesArray().at(0)->message(), ended);
    EXPECT_EQ(chat->messagesArray().at(1)->message()->msgId, QStringLiteral("F2"));
}

std::shared_ptr<TOGroupAllInfoModel> member(int i)
{
    auto m = std::make_shared<TOGroupAllInfoModel>();
    m->user_id = 10000 + i;
    m->groupId = 300;
    m->name = QStringLiteral("成员%1").arg(i);
    // Only web addresses are loaded; the rest keep the placeholder.
    m->head_img = i % 2 ? QStringLiteral("file:///etc/passwd") : QString();
    return m;
}

TEST_F(ChatTools, MemberGridRowsPanelAndTaps)
{
    const struct {
        int members;
        QRectF panel;
        QString caption;
    } cases[] = {
        {6, QRectF(0, 0, 375, 121), QStringLiteral("(6人)")},
        {7, QRectF(0, 0, 375, 202), QStringLiteral("(7人)")},
        {0, QRectF(0, 64, 375, 210), QStringLiteral("(0人)")},
    };
    for (const auto& c : cases) {
        TONoReadMessageController::Members members;
        for (int i = 0; i < c.members; ++i)
            members.append(member(i));
        auto* grid = new TONoReadMessageController;
        grid->setString(AppLocalizedString(QStringLiteral("群成员")));
        grid->setGroupInfoArray(members);
        navigation->pushViewController(grid, false);
        settle();
        EXPECT_EQ(grid->title(), QStringLiteral("群成员"));
        EXPECT_EQ(Geometry::frame(grid->mainView()), c.panel) << c.members;
        EXPECT_TRUE(grid->lable()->text().endsWith(c.caption));
        screenshot(QStringLiteral("chattools-member-grid-%1").arg(c.members));
        if (c.members == 7) {
            // The seventh tile starts a second row 81 points lower.
            EXPECT_EQ(Geometry::frame(grid->nameView()).y(), 121);
            EXPECT_EQ(Geometry::frame(grid->nameView()).x(), Geometry::frame(findByName(QStringLiteral("memberTile_0"))).x());
            auto opened = [&] { return dynamic_cast<TODetailViewController*>(navigation->topViewController()) != nullptr; };
            // A tap right after the push may land while the screen still settles: tried again.
            for (int attempt = 0; attempt < 3 && !opened(); ++attempt) {
                tap(findByName(QStringLiteral("memberTile_6")));
                settle();
                waitUntil(opened, 1500);
            }
            auto* page = dynamic_cast<TODetailViewController*>(navigation->topViewController());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->userId(), 10006);
        }
        navigation->popToRootViewController(false);
        settle();
    }

    auto* other = new TONoReadMessageController;
    other->setString(QStringLiteral("未读"));
    other->setGroupInfoArray({member(0)});
    navigation->pushViewController(other, false);
    settle();
    EXPECT_EQ(other->title(), QStringLiteral("未接收人列表"));
    EXPECT_EQ(other->mainView(), nullptr);
    screenshot(QStringLiteral("chattools-member-grid-not-received"));

    // Both titles follow the UI language.
    navigation->popToRootViewController(false);
    UserDefaults::standard().setString(QStringLiteral("en"), QStringLiteral("appLanguage"));
    for (const QString& mode : {AppLocalizedString(QStringLiteral("群成员")), QStringLiteral("未读")}) {
        auto* english = new TONoReadMessageController;
        english->setString(mode);
        english->setGroupInfoArray({member(0)});
        navigation->pushViewController(english, false);
        settle();
        EXPECT_EQ(english->title(), mode == QStringLiteral("未读") ? QStringLiteral("Not received by") : QStringLiteral("Members"));
        navigation->popToRootViewController(false);
    }
    UserDefaults::standard().setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
}

TEST_F(ChatTools, FavouritesRowsByCategoryAndDeleteLeavesTheItem)
{
    auto* favourites = new TOCollectViewController;
    navigation->pushViewController(favourites, false);
    settle();
    EXPECT_EQ(favourites->title(), AppLocalizedString(QStringLiteral("收藏")));
    EXPECT_EQ(favourites->tableView()->numberOfRowsInSection(0), 0);
    // The empty list is all light grey: the footer paints no white block.
    const QImage empty = favourites->tableView()->grab().toImage();
    for (const double y : {0.1, 0.5, 0.9})
        EXPECT_EQ(QColor(empty.pixel(empty.width() / 2, int(empty.height() * y))), QColor(235, 235, 235)) << y;
    screenshot(QStringLiteral("chattools-favourites-empty"));

    const TOCollectModel fromRecord = TOCollectModel::fromDictionary(
        {{QStringLiteral("id"), 77}, {QStringLiteral("category"), QStringLiteral("1")}, {QStringLiteral("collectId"), QStringLiteral("x")}});
    EXPECT_EQ(fromRecord.collectId, QStringLiteral("77"));

    const struct {
        QString category;
        double height;
        QString summary;
    } cases[] = {
        {QStringLiteral("1"), 76, QStringLiteral("明天九点在东门集合，记得带水")},
        {QStringLiteral("2"), 160, QStringLiteral("file:///etc/passwd")},
        {QStringLiteral("4"), 120, QStringLiteral("行程安排.pdf\n1.2M")},
        {QString(), 76, QStringLiteral("没有分类的条目")},
    };
    QList<TOCollectModel> items;
    for (const auto& c : cases) {
        TOCollectModel item = TOCollectModel::fromDictionary({{QStringLiteral("category"), c.category},
                                                              {QStringLiteral("from_name"), QStringLiteral("李博文")},
                                                              {QStringLiteral("favorite_time"), QString::number(kToolsT0)},
                                                              {QStringLiteral("favorite_sumary"), c.summary}});
        items.append(item);
    }
    favourites->setDataSourceArray(items);
    settle();
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(favourites->tableViewHeightForRowAtIndexPath(favourites->tableView(), IndexPath::forRow(i, 0)), cases[i].height);
    EXPECT_NE(findByText(QStringLiteral("行程安排.pdf")), nullptr);
    screenshot(QStringLiteral("chattools-favourites-rows"));

    EXPECT_EQ(favourites->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(favourites->tableView(), IndexPath::forRow(0, 0)),
              AppLocalizedString(QStringLiteral("删除")));
    // Swiping shows "删除"; tapping it closes the swipe and the row stays.
    favourites->tableView()->showSwipeActions(IndexPath::forRow(0, 0), false);
    settle();
    const auto buttons = favourites->tableView()->swipeActionButtons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->title(), AppLocalizedString(QStringLiteral("删除")));
    tap(buttons.first());
    settle();
    EXPECT_FALSE(favourites->tableView()->isEditing());
    ASSERT_EQ(favourites->dataSourceArray().size(), 4);
    EXPECT_EQ(favourites->dataSourceArray().first().category, QStringLiteral("1"));
    EXPECT_EQ(favourites->tableView()->numberOfRowsInSection(0), 4);
    EXPECT_NE(findByText(QStringLiteral("明天九点在东门集合，记得带水")), nullptr);
}

TEST_F(ChatTools, ChatFilesEmptyWithoutSourceAndSectionedWithOne)
{
    auto* files = new TOChatFileViewController;
    navigation->pushViewController(files, false);
    settle();
    EXPECT_EQ(files->title(), AppLocalizedString(QStringLiteral("聊天文件")));
    EXPECT_EQ(files->tableView()->numberOfSections(), 0);
    screenshot(QStringLiteral("chattools-chat-files-empty"));

    // A header shown before it has its section reads the default month.
    TOChatFileHeadView lone;
    EXPECT_EQ(lone.timeLabel()->text(), QStringLiteral("2016年3月"));

    QList<TOChatFileGroupModel> sections;
    for (int s = 0; s < 3; ++s) {
        TOChatFileGroupModel group;
        group.timeStr = QStringLiteral("2016年2月");
        for (int r = 0; r < (s == 2 ? 0 : 3); ++r)
            group.chatFileArray.append({QStringLiteral("girl"), QStringLiteral("没拿伞看看.jpg"), QStringLiteral("2015-12-02"),
                                        QStringLiteral("1.2M")});
        sections.append(group);
    }
    sections[1].chatFileArray[2].iconStr = QStringLiteral("no-such-picture");
    files->setDataSourceArray(sections);
    settle();
    EXPECT_EQ(files->tableView()->numberOfSections(), 3);
    EXPECT_EQ(files->tableView()->numberOfRowsInSection(2), 0);
    EXPECT_EQ(files->tableViewHeightForHeaderInSection(files->tableView(), 2), 32);
    EXPECT_EQ(findAllByText(QStringLiteral("2016年2月")).size(), 3);
    auto* first = dynamic_cast<TOChatFileCell*>(files->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->iconImageView()->image().isNull());
    EXPECT_EQ(first->sizeLabel()->text(), QStringLiteral("1.2M"));
    files->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(2, 1), TableViewScrollPosition::Bottom, false);
    settle();
    auto* unnamed = dynamic_cast<TOChatFileCell*>(files->tableView()->cellForRowAtIndexPath(IndexPath::forRow(2, 1)));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_TRUE(unnamed->iconImageView()->image().isNull());
    screenshot(QStringLiteral("chattools-chat-files-rows"));
}

TEST_F(ChatTools, ChatFilesComeFromTheConversationsPicturesVoiceAndVideoByMonth)
{
    auto message = [](const QString& id, const QString& type, qint64 sendTime, const QString& content,
                      const QString& seconds = {}) {
        auto m = std::make_shared<TOMessageModel>();
        m->msgId = id;
        m->messageType = type;
        m->sendTime = QString::number(sendTime);
        m->content = content;
        m->durantion = seconds;
        return m;
    };
    const qint64 march = QDateTime(QDate(2024, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();
    const qint64 april = QDateTime(QDate(2024, 4, 2), QTime(9, 0)).toMSecsSinceEpoch();
    const QList<std::shared_ptr<TOMessageModel>> messages{
        message(QStringLiteral("a"), QStringLiteral("3"), march, QStringLiteral("http://127.0.0.1:1/pics/beach.jpg")),
        message(QStringLiteral("b"), QStringLiteral("2"), april, QStringLiteral("hello")),
        message(QStringLiteral("c"), QStringLiteral("16"), april + 1000, QStringLiteral("{\"url\":\"http://127.0.0.1:1/v/7.amr\",\"time\":\"7\"}")),
        message(QStringLiteral("d"), QStringLiteral("30"), april, QStringLiteral("{\"vedioUrl\":\"http://127.0.0.1:1/m/trip.mp4\",\"vedioSize\":12000}")),
        message(QStringLiteral("e"), QStringLiteral("3"), march - 1000, QStringLiteral("not an address")),
    };
    const auto groups = TOChatFileViewController::chatFileGroupsWithMessages(messages);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).timeStr, QStringLiteral("2024年4月"));
    EXPECT_EQ(groups.at(1).timeStr, QStringLiteral("2024年3月"));
    QStringList april_rows, march_rows;
    for (const auto& f : groups.at(0).chatFileArray)
        april_rows << f.nameStr + QLatin1Char('|') + f.iconStr + QLatin1Char('|') + f.sizeStr;
    for (const auto& f : groups.at(1).chatFileArray)
        march_rows << f.nameStr + QLatin1Char('|') + f.timeStr;
    EXPECT_EQ(april_rows, (QStringList{QStringLiteral("7.amr|chat_voice|7″"), QStringLiteral("trip.mp4|message_xsp|12″")}));
    EXPECT_EQ(march_rows, (QStringList{QStringLiteral("beach.jpg|2024-03-10"), QStringLiteral("not an address|2024-03-10")}));

    auto* files = new TOChatFileViewController;
    navigation->pushViewController(files, false);
    settle();
    files->setDataSourceArray(groups);
    settle();
    EXPECT_TRUE(isShown(findByText(QStringLiteral("2024年4月"))));
    EXPECT_TRUE(isShown(findByText(QStringLiteral("beach.jpg"))));
    auto* voice = dynamic_cast<TOChatFileCell*>(files->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_NE(voice, nullptr);
    EXPECT_FALSE(voice->iconImageView()->image().isNull());
    screenshot(QStringLiteral("chattools-chat-files-from-messages"));
}

TEST_F(ChatTools, RecordSearchShellSearchesNothingAndStaysReadableBesideTheBackButton)
{
    auto* shell = new TOSearchMessageRecordViewController;
    navigation->pushViewController(shell, false);
    settle();
    SearchBar* bar = shell->searchContactsView()->searchBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(isShown(bar));
    // The whole field lies on the screen, right of the back button.
    const QRect onScreen(bar->mapTo(bar->window(), QPoint(0, 0)), bar->size());
    EXPECT_LE(onScreen.right(), bar->window()->width());
    EXPECT_GT(onScreen.left(), 20);
    // Dark text and placeholder on the white bar.
    ASSERT_NE(bar->searchField(), nullptr);
    EXPECT_EQ(bar->searchField()->textColor(), QColor(Qt::black));
    EXPECT_LT(bar->searchField()->placeholderColor().lightnessF() * bar->searchField()->placeholderColor().alphaF(), 0.5);
    EXPECT_NE(bar->tintColor(), QColor(Qt::white));
    // The field is clear: the bar's white shows through it.
    const QRectF field = testsupport::screenArea(bar->searchField());
    EXPECT_EQ(testsupport::colourAt(QPointF(field.right() - field.width() / 4, field.center().y())), QColor(Qt::white));
    const int rows = shell->tableView()->numberOfRowsInSection(0);
    tap(bar->searchField());
    typeText(QStringLiteral("hello"));
    settle();
    EXPECT_EQ(bar->text(), QStringLiteral("hello"));
    EXPECT_EQ(shell->tableView()->numberOfRowsInSection(0), rows);
    screenshot(QStringLiteral("chattools-record-search-shell"));
    EXPECT_TRUE(bar->isFirstResponder());
    shell->scrollViewDidScroll(shell->tableView());
    EXPECT_FALSE(bar->isFirstResponder());
}

}  // namespace
