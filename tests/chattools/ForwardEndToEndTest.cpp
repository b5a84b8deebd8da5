// Forwarding between two clients against the local server: this process is demo user 10001,
// a second process is 10002 (a friend of 10001 and a member of the group 20001). 10001
// forwards a picture from its chat with 10003 to 10002, and a sticker to the group.
#include "NavigationStack.h"
#include "PeerProcess.h"
#include "ScreenMessages.h"
#include "ServerSuite.h"
#include "tests/chat/ChatSupport.h"

#include "app/AppLocalizedString.h"
#include "chatdisplay/ResertToGroupViewController.h"
#include "chatdisplay/RevertEmjoView.h"
#include "chatdisplay/RevertEmojiToFriendViewController.h"
#include "chatdisplay/TOMessageContentButton.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "messaging/TOChatMessageManager.h"
#include "platform/foundation/Config.h"
#include "platform/sdk/StickerCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"

#include <QPainter>

using namespace chattest;

namespace {

const QString kForwardPeerMobile = QStringLiteral("13800000002");
const QString kForwardGroupName = QStringLiteral("周末爬山群");

QImage forwardPicture()
{
    QImage image(120, 90, QImage::Format_ARGB32);
    image.fill(QColor(40, 120, 200));
    QPainter p(&image);
    p.fillRect(20, 20, 40, 40, Qt::yellow);
    return image;
}

// The catalogue of the sticker keyboard stand-in: one green sticker a code.
void installForwardStickers()
{
    StickerCenter::sharedCenter().setCatalogue([](const QStringList& codes, int) {
        QImage image(60, 60, QImage::Format_ARGB32);
        image.fill(QColor(60, 180, 90));
        return StickerCenter::Stickers{{codes.value(0), image, QStringLiteral("挥手")}};
    });
}

// The stored messages of a conversation as the peer reports them.
QVariantMap storedReport(const QString& sessionId)
{
    QVariantList rows;
    for (const auto& m : TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(sessionId))
        rows << QVariantMap{{QStringLiteral("type"), m->messageType},
                            {QStringLiteral("from"), m->fromId},
                            {QStringLiteral("content"), m->content},
                            {QStringLiteral("fromName"), m->fromName}};
    return {{QStringLiteral("rows"), rows}};
}

bool hasRowOfType(const PeerReport& report, const QString& type)
{
    for (const QVariant& row : report.value(QStringLiteral("rows")).toList())
        if (row.toMap().value(QStringLiteral("type")).toString() == type &&
            row.toMap().value(QStringLiteral("from")).toString() == kMe)
            return true;
    return false;
}

// The messages of a type that 10001 sent to a destination.
int sentTo(DevServer& server, int type, const QString& destId)
{
    int n = 0;
    for (const QJsonObject& m : sentOfType(server, 10001, type))
        if (Values::string(m.value(QStringLiteral("destId")).toVariant()) == destId)
            ++n;
    return n;
}

// Long-presses the newest bubble of the chat and chooses "转发给朋友". The chat scrolls to its
// bottom a moment after a row comes, which cancels a press under way: the press is repeated.
bool forwardNewestBubble(TOChatScreen* chat)
{
    QWidget* item = nullptr;
    for (int attempt = 0; attempt < 4 && !item; ++attempt) {
        const int rows = chat->tableView()->numberOfRowsInSection(0);
        chat->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(rows - 1, 0), TableViewScrollPosition::Bottom, false);
        settle();
        waitUntil([&] { return !chat->tableView()->isUserScrolling(); }, 2000);
        auto* cell = dynamic_cast<TOSingleChatCell*>(chat->tableView()->cellForRowAtIndexPath(IndexPath::forRow(rows - 1, 0)));
        if (!cell)
            return false;
        longPress(cell->contentButton);
        settle();
        waitUntil([&] { return (item = findByText(QStringLiteral("转发给朋友"))) != nullptr; }, 1500);
    }
    if (!item)
        return false;
    screenshot(QStringLiteral("chattools-forward-menu"));
    tap(item);
    settle();
    return true;
}

RevertEmjoView* popup()
{
    return findByType<RevertEmjoView>();
}

class ForwardEndToEnd : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        installForwardStickers();
        ASSERT_TRUE(signInAs(QStringLiteral("13800000001")));
        storeFriend(kPeer, QStringLiteral("李博文"), QStringLiteral("小李"));
        storeFriend(kOther, QStringLiteral("王佳琪"));
        storeFriend(QStringLiteral("10009"), QStringLiteral("9号球友"));
        group = storeGroup(kGroup, kForwardGroupName);
        ASSERT_TRUE(connectSocket()) << s_server->log().toStdString();
        root = new ViewController;
        navigation = testsupport::showInNavigation(root);
    }
    void TearDown() override
    {
        StickerCenter::sharedCenter().setCatalogue({});
        TOSocketManager::sharedInstance().disconnect();
    }

    DevServer& server() { return *s_server; }

    std::shared_ptr<TOGroupModel> group;
    ViewController* root = nullptr;
    RCDNavigationViewController* navigation = nullptr;
};

TEST_F(ForwardEndToEnd, PictureToAFriendAndStickerToAGroupReachThePeer)
{
    testsupport::PeerProcess peer(QStringLiteral("ForwardPeer.DISABLED_Serve"));
    ASSERT_TRUE(peer.start(server(), kForwardPeerMobile)) << peer.log().toStdString();

    // A picture sent to 10003, then forwarded from its bubble.
    TOChatScreen* source = openSingle(navigation, kOther, QStringLiteral("王佳琪"));
    auto picture = source->creatMessageFrameModel(QVariant::fromValue(forwardPicture()), 0, 3);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(waitUntil([&] { return picture->sendStatus == 1 && picture->isHide; }, 10000)) << server().log().toStdString();
    ASSERT_TRUE(forwardNewestBubble(source));
    auto* friends = dynamic_cast<RevertEmojiToFriendViewController*>(navigation->topViewController());
    ASSERT_NE(friends, nullptr);
    EXPECT_FALSE(friends->revertImage().isNull());
    // Names starting with a digit sit under "#", before the letters.
    ASSERT_FALSE(friends->indexPathArray().isEmpty());
    EXPECT_EQ(friends->indexPathArray().first(), QStringLiteral("#"));
    EXPECT_TRUE(friends->indexPathArray().contains(QStringLiteral("W")));
    screenshot(QStringLiteral("chattools-forward-friends"));

    // The search matches id, nickname and remark; clearing it restores the sections.
    const struct {
        QString text;
        QStringList ids;
    } searches[] = {
        {QStringLiteral("10002"), {kPeer}},
        {QStringLiteral("李博"), {kPeer}},
        {QStringLiteral("小李"), {kPeer}},
        {QStringLiteral("9号"), {QStringLiteral("10009")}},
        {QStringLiteral("%"), {}},
    };
    for (const auto& s : searches) {
        // The bar reports what the keyboard typed; the text is set as typed.
        friends->searchBar()->setText(s.text);
        friends->searchBarTextDidChange(friends->searchBar(), s.text);
        settle();
        QStringList ids;
        for (const auto& person : friends->searchResults())
            ids << person->contactId;
        EXPECT_EQ(ids, s.ids) << s.text.toStdString();
        EXPECT_EQ(friends->tableView()->numberOfSections(), 1);
    }
    screenshot(QStringLiteral("chattools-forward-friends-search"));
    friends->searchBar()->setText(QString());
    friends->searchBarTextDidChange(friends->searchBar(), QString());
    settle();
    EXPECT_EQ(friends->tableView()->numberOfSections(), friends->indexPathArray().size());
    Responder::endEditing(friends->view(), true);
    settle();

    // The friend's row: the popup; "取消" sends nothing and leaves the picker.
    int peerSection = -1;
    for (int i = 0; i < friends->indexPathArray().size(); ++i) {
        const auto people = friends->contactsDic().value(friends->indexPathArray().at(i));
        if (!people.isEmpty() && people.first()->contactId == kPeer)
            peerSection = i;
    }
    // Under the remark's letter.
    ASSERT_EQ(friends->indexPathArray().value(peerSection), QStringLiteral("X"));
    auto tapPeerRow = [&] {
        friends->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(0, peerSection), TableViewScrollPosition::Middle, false);
        settle();
        for (int attempt = 0; attempt < 3 && !popup(); ++attempt) {
            tap(friends->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, peerSection)));
            settle();
            waitUntil([] { return popup() != nullptr; }, 1500);
        }
    };
    tapPeerRow();
    ASSERT_NE(popup(), nullptr);
    EXPECT_FALSE(popup()->ejmoImageView()->image().isNull());
    screenshot(QStringLiteral("chattools-forward-popup"));
    tap(popup()->cancelButton());
    settle();
    EXPECT_TRUE(waitUntil([] { return popup() == nullptr; }, 2000));
    EXPECT_EQ(navigation->topViewController(), friends);
    pump(300);
    EXPECT_EQ(sentTo(server(), 3, kPeer), 0);

    // "确定": the chat with 10002 opens with the bubble sending, then sent.
    tapPeerRow();
    ASSERT_NE(popup(), nullptr);
    tap(popup()->sureButton());
    settle();
    auto* opened = dynamic_cast<TOSingleChatViewController*>(navigation->topViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened, friends->singleChatViewController());
    EXPECT_EQ(opened->destId(), kPeer.toLongLong());
    EXPECT_EQ(opened->name(), QStringLiteral("小李"));
    ASSERT_FALSE(opened->messagesArray().isEmpty());
    const auto forwarded = opened->messagesArray().last()->message();
    EXPECT_EQ(forwarded->messageType, QStringLiteral("3"));
    EXPECT_EQ(forwarded->destId, kPeer);
    screenshot(QStringLiteral("chattools-forward-picture-sending"));
    ASSERT_TRUE(waitUntil([&] { return forwarded->sendStatus == 1 && forwarded->isHide; }, 10000)) << server().log().toStdString();
    settle();
    EXPECT_EQ(opened->messagesArray().last()->message()->msgId, forwarded->msgId);
    EXPECT_TRUE(forwarded->content.startsWith(QStringLiteral("http")));
    screenshot(QStringLiteral("chattools-forward-picture-sent"));
    EXPECT_EQ(sentTo(server(), 3, kPeer), 1);
    const PeerReport one = peer.askUntil(QStringLiteral("stored 100000") + kMe, QStringLiteral("stored"),
                                         [](const PeerReport& r) { return hasRowOfType(r, QStringLiteral("3")); });
    EXPECT_TRUE(hasRowOfType(one, QStringLiteral("3"))) << peer.log().toStdString();

    // Back in the chat with 10003, a sticker forwarded to the group.
    navigation->popToViewController(source, false);
    settle();
    (void)source->creatMessageFrameModel(TOChatScreen::stickerContent(QStringLiteral("s7"), QStringLiteral("挥手")), 0, 34);
    settle();
    ASSERT_TRUE(waitUntil([&] {
        const int rows = source->tableView()->numberOfRowsInSection(0);
        auto* cell = dynamic_cast<TOSingleChatCell*>(source->tableView()->cellForRowAtIndexPath(IndexPath::forRow(rows - 1, 0)));
        return cell && cell->contentButton->emoji.code == QLatin1String("s7");
    }, 5000));
    ASSERT_TRUE(forwardNewestBubble(source));
    auto* friends2 = dynamic_cast<RevertEmojiToFriendViewController*>(navigation->topViewController());
    ASSERT_NE(friends2, nullptr);
    EXPECT_EQ(friends2->emoji().code, QStringLiteral("s7"));
    tap(friends2->chooseGroupLabel());
    settle();
    auto* groups = dynamic_cast<ResertToGroupViewController*>(navigation->topViewController());
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->title(), QStringLiteral("转发到群组"));
    int groupRow = -1;
    for (int i = 0; i < groups->groups().size(); ++i)
        if (groups->groups().at(i)->groupId == kGroup)
            groupRow = i;
    ASSERT_GE(groupRow, 0);
    EXPECT_EQ(groups->tableView()->numberOfRowsInSection(0), groups->groups().size());
    waitUntil([] { return TOSQDBGroupDataModel::sharedInstance().hasGroupMembersWithGroupId(kGroup); }, 5000);
    settle();
    screenshot(QStringLiteral("chattools-forward-groups"));
    // The rows reload when the members arrive; a tap during a reload is tried again.
    for (int attempt = 0; attempt < 3 && !popup(); ++attempt) {
        tap(groups->tableView()->cellForRowAtIndexPath(IndexPath::forRow(groupRow, 0)));
        settle();
        waitUntil([] { return popup() != nullptr; }, 1500);
    }
    ASSERT_NE(popup(), nullptr);
    screenshot(QStringLiteral("chattools-forward-sticker-popup"));
    tap(popup()->sureButton());
    settle();
    auto* groupChat = dynamic_cast<TOGroupChatViewController*>(navigation->topViewController());
    ASSERT_NE(groupChat, nullptr);
    EXPECT_EQ(groupChat->destId(), kGroup.toLongLong());
    const auto sticker = groupChat->messagesArray().last()->message();
    EXPECT_EQ(sticker->messageType, QStringLiteral("34"));
    EXPECT_TRUE(sticker->content.contains(QStringLiteral("s7")));
    // The sender name is the user's own in the group, not the previous sender's.
    EXPECT_EQ(sticker->fromName, TOChatMessageManager::ownNameInGroup(kGroup));
    ASSERT_TRUE(waitUntil([&] { return sticker->sendStatus == 1 && sticker->isHide; }, 10000)) << server().log().toStdString();
    settle();
    screenshot(QStringLiteral("chattools-forward-sticker-sent"));
    const PeerReport two = peer.askUntil(QStringLiteral("stored 200000") + kGroup, QStringLiteral("stored"),
                                         [](const PeerReport& r) { return hasRowOfType(r, QStringLiteral("34")); });
    EXPECT_TRUE(hasRowOfType(two, QStringLiteral("34"))) << peer.log().toStdString();
    peer.stop();
}

// "转发给朋友" opens the picker for a picture or a sticker whatever the bubble shows yet; a
// picture still showing its placeholder, or a sticker that never arrived, sends nothing when
// confirmed and says the send failed. Other kinds open nothing.
TEST_F(ForwardEndToEnd, PlaceholderPicturesAndOtherKindsAreNotForwarded)
{
    TOChatScreen* chat = openSingle(navigation, kOther, QStringLiteral("王佳琪"));
    const struct {
        int type;
        QString content;
        bool picker;
    } cases[] = {
        {3, QStringLiteral("file:///etc/passwd"), true},  // never loaded: the placeholder
        {34, QStringLiteral("{\"msgCodes\":[[\"\"]]}"), true},
        {2, QStringLiteral("plain text"), false},
        {16, QStringLiteral("{\"url\":\"x.amr\",\"time\":\"2\"}"), false},
    };
    StickerCenter::sharedCenter().setCatalogue([](const QStringList&, int) { return StickerCenter::Stickers{}; });
    auto person = std::make_shared<TOContactsModel>();
    person->contactId = kPeer;
    person->nickName = QStringLiteral("李博文");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto m = std::make_shared<TOMessageModel>();
        m->messageType = QString::number(c.type);
        m->content = c.content;
        m->fromId = kOther;
        m->msgId = QStringLiteral("NF%1").arg(++n);
        TOSingleChatCell cell;
        cell.setMessageFrame(std::make_shared<TOMessageFrameModel>(m));
        pump(100);
        chat->revertTofriendWithContentBtnMessage(cell.contentButton, m);
        settle();
        auto* friends = dynamic_cast<RevertEmojiToFriendViewController*>(navigation->topViewController());
        ASSERT_EQ(friends != nullptr, c.picker);
        if (!friends) {
            EXPECT_EQ(navigation->topViewController(), chat);
            continue;
        }
        // Confirmed to a friend, then to a group: nothing opens and the toast says the send failed.
        friends->confirmFriend(person);
        settle();
        EXPECT_EQ(navigation->topViewController(), friends);
        EXPECT_TRUE(toastTexts().contains(AppLocalizedString(QStringLiteral("发送失败"))));
        ASSERT_TRUE(waitForToastsGone());
        friends->chooseGroupTap();
        settle();
        auto* groups = dynamic_cast<ResertToGroupViewController*>(navigation->topViewController());
        ASSERT_NE(groups, nullptr);
        groups->confirmGroup(group);
        settle();
        EXPECT_EQ(navigation->topViewController(), groups);
        EXPECT_TRUE(toastTexts().contains(AppLocalizedString(QStringLiteral("发送失败"))));
        ASSERT_TRUE(waitForToastsGone());
        navigation->popToViewController(chat, false);
        settle();
    }
    pump(300);
    EXPECT_EQ(sentTo(server(), 3, kPeer), 0);
    EXPECT_EQ(sentTo(server(), 34, kPeer), 0);
    EXPECT_EQ(sentTo(server(), 3, kGroup), 0);
    EXPECT_EQ(sentTo(server(), 34, kGroup), 0);
}

}  // namespace

// The peer's side; runs only inside the process that the end-to-end test starts.
TEST(ForwardPeer, DISABLED_Serve)
{
    if (!testsupport::PeerSide::active())
        GTEST_SKIP() << "runs as a peer only";
    ASSERT_TRUE(testsupport::PeerSide::startSignedIn());
    storeFriend(kMe, QStringLiteral("陈安娜"));
    storeGroup(kGroup, kForwardGroupName);
    ASSERT_TRUE(connectSocket());
    testsupport::PeerSide::serve([](const QString& command, const QString& argument) {
        if (command == QLatin1String("stored"))
            testsupport::PeerSide::report(QStringLiteral("stored"), storedReport(argument));
    });
    TOSocketManager::sharedInstance().disconnect();
}
