// A recall in an open chat, against the local server as demo user 10001: it takes back only a
// message of its own sender, and its notice line shows whatever it names.
#include "ChatSupport.h"
#include "ServerSuite.h"

#include "chatdisplay/TOSingleChatCell.h"
#include "platform/ui/text/Label.h"

using namespace chattest;

namespace {

class RecallNotice : public testsupport::ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        AppDelegate::installIntegrations();
        ASSERT_TRUE(signInAs(QStringLiteral("13800000001")));
        storeFriend(kPeer, QStringLiteral("李博文"), QStringLiteral("小李"));
        storeFriend(kOther, QStringLiteral("王佳琪"));
        ASSERT_TRUE(connectSocket()) << s_server->log().toStdString();
        navigation = testsupport::showInNavigation(new ViewController);
    }
    void TearDown() override { TOSocketManager::sharedInstance().disconnect(); }

    DevServer& server() { return *s_server; }

    RCDNavigationViewController* navigation = nullptr;
};

// Whether a notice line of the chat reads text.
bool showsLine(TOChatScreen* chat, const QString& text)
{
    for (auto* cell : findAllByType<TOSingleChatCell>(chat->tableView()))
        if (isShown(cell) && findByText(text, cell) != nullptr)
            return true;
    return false;
}

}  // namespace

TEST_F(RecallNotice, ARecallNamingNothingOfItsSendersIsShownAndDeletesNothing)
{
    const struct {
        const char* what;
        bool group;
        qint64 from;
        QString content;
        QString line;
    } cases[] = {
        {"one-to-one, an id nothing holds", false, 10002, QStringLiteral("{\"id\":\"GONE\",\"name\":\"小李\"}"),
         QStringLiteral("小李撤回了一条消息")},
        {"one-to-one, content not JSON", false, 10002, QStringLiteral("oops"), QStringLiteral("撤回了一条消息")},
        {"group, another member's message", true, 10003, QStringLiteral("{\"id\":\"G1\",\"name\":\"王佳琪\"}"),
         QStringLiteral("王佳琪撤回了一条消息")},
    };
    const qint64 t0 = 1700000000000;
    storedMessage(QStringLiteral("P1"), kPeer, kMe, t0, QStringLiteral("hello"), false, QStringLiteral("2"));
    storedMessage(QStringLiteral("G1"), kPeer, kGroup, t0, QStringLiteral("大家好"), true, QStringLiteral("2"));
    auto group = storeGroup(kGroup, QStringLiteral("周末爬山群"));
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TOChatScreen* chat = c.group ? static_cast<TOChatScreen*>(openGroup(navigation, group))
                                     : static_cast<TOChatScreen*>(openSingle(navigation, kPeer, QStringLiteral("小李")));
        const QStringList before = rowIds(chat);
        ASSERT_TRUE(before.contains(c.group ? QStringLiteral("G1") : QStringLiteral("P1")));
        const QString recallId = QStringLiteral("RN-%1").arg(++n);
        pushTo(server(), 10001, chatMessage(c.from, c.group ? kGroup : kMe, 32, c.content, recallId, c.group));
        ASSERT_TRUE(waitUntil([&] { return rowIds(chat).contains(recallId); }, 8000)) << rowIds(chat).join(',').toStdString();
        // Nothing taken back; the notice shows as a line of its own.
        for (const QString& id : before)
            EXPECT_TRUE(rowIds(chat).contains(id)) << id.toStdString();
        settle();
        EXPECT_TRUE(showsLine(chat, c.line));
        if (n == 1)
            screenshot(QStringLiteral("chat-single-recall-naming-nothing"));
        navigation->popViewController(false);
        settle();
    }
}
