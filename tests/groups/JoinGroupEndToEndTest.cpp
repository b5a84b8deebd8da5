// Two clients against the local server: this process is demo04 (D, not in "周末爬山群"), who finds
// the group, looks at its card and joins; a second run of this test binary (the peer, driven over its
// standard input and output) is demo01 (A, its owner) with the group's detail page open.
#include "DevServer.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "chat/TOGroupChatViewController.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOSearchView.h"
#include "groups/TOCompanyGroupChatViewController.h"
#include "groups/TOGroupModel.h"
#include "groups/TOGroupSituationViewController.h"
#include "groups/TOGroupMemberView.h"
#include "groups/TOJoinInGroupViewController.h"
#include "groups/TOSearchGroupViewController.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace testsupport;

namespace {

constexpr char kJoinPeerVariable[] = "TAVRENDO_JOIN_GROUP_PEER";
const QString kJoinPrefix = QStringLiteral("JOINGROUP ");
const QString kHikingGroup = QStringLiteral("20001");

bool joinSignIn(const QString& mobile)
{
    bool done = false;
    int result = 0;
    TOAboutLoginManager::loginWithMobile(mobile, QStringLiteral("demo1234"), [&](int r, const QVariant&) {
        result = r;
        done = true;
    });
    return waitUntil([&] { return done; }, 15000) && result == 1;
}

bool joinConnectSocket()
{
    auto& socket = TOSocketManager::sharedInstance();
    socket.connect();
    return waitUntil([&] { return socket.isConnect(); }, 10000);
}

void joinReport(const QString& kind, const QVariant& value = QVariantMap())
{
    const QByteArray line = (kJoinPrefix + kind + QLatin1Char(' ')).toUtf8() + Values::toJson(value);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool storeHoldsGroup(const QString& id)
{
    return !TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(id).isEmpty();
}

// The peer: A's detail page of the group; "members" reports the ids of the page's members.
void runJoinPeerCommand(NavigationController* navigation, TOGroupSituationViewController*& page, const QString& line,
                        bool& quit)
{
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    if (command == QLatin1String("connect")) {
        joinReport(joinConnectSocket() ? QStringLiteral("connected") : QStringLiteral("failed"));
    } else if (command == QLatin1String("open")) {
        page = new TOGroupSituationViewController;
        page->setFromType(2);
        page->setDestId(kHikingGroup.toLongLong());
        page->setSessionId(QStringLiteral("200000") + kHikingGroup);
        navigation->pushViewController(page, false);
        waitUntil([&] { return !page->groupMemberArray().isEmpty(); }, 8000);
        settle();
        joinReport(QStringLiteral("opened"));
    } else if (command == QLatin1String("members")) {
        QVariantList ids;
        // The page's members (its grid shows the first few of them).
        if (page)
            for (const auto& m : page->groupMemberArray())
                ids.append(m->contactId);
        settle();
        screenshot(QStringLiteral("groups_e2e_owner_detail"));
        joinReport(QStringLiteral("members"), QVariantMap{{QStringLiteral("ids"), ids}});
    } else if (command == QLatin1String("quit")) {
        quit = true;
    }
}

class JoinPeer final {
public:
    bool start(const DevServer& server, const QString& mobile)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kJoinPeerVariable), mobile);
        env.insert(QStringLiteral("TAVRENDO_E2E_API"), server.baseUrl());
        env.insert(QStringLiteral("TAVRENDO_E2E_SOCKET"), QString::number(server.socketPort()));
        env.insert(QStringLiteral("TAVRENDO_E2E_VERSION"), server.versionBaseUrl());
        m_process.setProcessEnvironment(env);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { read(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process, [this] { m_log += m_process.readAllStandardError(); });
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=JoinGroupPeer.DISABLED_Serve"), QStringLiteral("--gtest_also_run_disabled_tests")});
        return m_process.waitForStarted(10000) && waitFor(QStringLiteral("ready"), 30000).isValid();
    }
    ~JoinPeer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }
    QVariantMap ask(const QString& command, const QString& replyKind, int timeoutMs = 15000)
    {
        m_process.write(command.toUtf8() + '\n');
        return waitFor(replyKind, timeoutMs).toMap();
    }
    QVariant waitFor(const QString& kind, int timeoutMs)
    {
        QVariant found;
        waitUntil([&] {
            for (int i = 0; i < m_reports.size(); ++i) {
                if (m_reports[i].first == kind) {
                    found = m_reports.takeAt(i).second;
                    return true;
                }
            }
            return false;
        }, timeoutMs);
        return found;
    }
    [[nodiscard]] QString log() const { return QString::fromUtf8(m_log); }

private:
    void read()
    {
        m_buffer += m_process.readAllStandardOutput();
        int end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
            if (!line.startsWith(kJoinPrefix))
                continue;
            const QString rest = line.mid(kJoinPrefix.size());
            m_reports.append({rest.section(QLatin1Char(' '), 0, 0), Values::fromJson(rest.section(QLatin1Char(' '), 1).toUtf8())});
        }
    }
    QProcess m_process;
    QByteArray m_buffer;
    QByteArray m_log;
    QList<QPair<QString, QVariant>> m_reports;
};

}  // namespace

TEST(JoinGroupPeer, DISABLED_Serve)
{
    const QString mobile = qEnvironmentVariable(kJoinPeerVariable);
    if (mobile.isEmpty())
        GTEST_SKIP() << "runs as the peer of the join-group end-to-end test only";
    Config::setOverride(QStringLiteral("server/apiBase"), qEnvironmentVariable("TAVRENDO_E2E_API"));
    Config::setOverride(QStringLiteral("server/socketPort"), qEnvironmentVariableIntValue("TAVRENDO_E2E_SOCKET"));
    Config::setOverride(QStringLiteral("server/versionBase"), qEnvironmentVariable("TAVRENDO_E2E_VERSION"));
    AppDelegate::installIntegrations();
    ASSERT_TRUE(joinSignIn(mobile));
    auto* navigation = new RCDNavigationViewController(new BaseViewController);
    showInWindow(navigation);
    TOGroupSituationViewController* page = nullptr;
    QObject owner;
    bool quit = false;
    QByteArray pending;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &owner, [&] {
        char chunk[4096];
        const auto n = ::read(0, chunk, sizeof chunk);
        if (n <= 0) {
            quit = true;
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, int(n));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            runJoinPeerCommand(navigation, page, line, quit);
        }
    });
    joinReport(QStringLiteral("ready"));
    waitUntil([&] { return quit; }, 300000);
    TOSocketManager::sharedInstance().disconnect();
}

TEST(JoinGroupEndToEnd, FindLookJoinAndTheOwnerSeesTheNewMember)
{
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.applyToConfig();
    AppDelegate::installIntegrations();
    ASSERT_TRUE(joinSignIn(QStringLiteral("13800000004")));
    ASSERT_TRUE(joinConnectSocket());
    ASSERT_TRUE(waitUntil([] { return storeHoldsGroup(QStringLiteral("20002")); }, 8000));
    ASSERT_FALSE(storeHoldsGroup(kHikingGroup));
    JoinPeer peer;
    ASSERT_TRUE(peer.start(server, QStringLiteral("13800000001"))) << peer.log().toStdString();
    ASSERT_EQ(peer.ask(QStringLiteral("connect"), QStringLiteral("connected")).size(), 0) << peer.log().toStdString();
    ASSERT_EQ(peer.ask(QStringLiteral("open"), QStringLiteral("opened")).size(), 0) << peer.log().toStdString();

    // D's group list, then the search presented from it.
    auto* list = new TOCompanyGroupChatViewController;
    auto* navigation = new RCDNavigationViewController(new BaseViewController);
    showInWindow(navigation);
    settle();
    navigation->pushViewController(list, false);
    settle();
    ASSERT_EQ(list->dataArray().size(), 1);
    list->onSearchFriendClick();
    settle();
    auto* searchNavigation = dynamic_cast<NavigationController*>(navigation->presentedViewController());
    ASSERT_NE(searchNavigation, nullptr);
    auto* search = dynamic_cast<TOSearchGroupViewController*>(searchNavigation->topViewController());
    ASSERT_NE(search, nullptr);
    search->searchView()->searchTextFiled()->becomeFirstResponder();
    search->searchView()->searchTextFiled()->insertText(QStringLiteral("爬山"));
    pressReturn();
    ASSERT_TRUE(waitUntil([&] { return search->userInfoArray().size() == 1; }, 8000));
    settle();
    screenshot(QStringLiteral("groups_e2e_search"));
    search->tableViewDidSelectRowAtIndexPath(search->mainTable(), IndexPath::forRow(0, 0));
    settle();
    auto* card = dynamic_cast<TOJoinInGroupViewController*>(searchNavigation->topViewController());
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitUntil([&] { return card->dataArray().size() == 4; }, 8000));
    EXPECT_EQ(card->groupMbView()->contentArray().size(), 4);
    settle();
    screenshot(QStringLiteral("groups_e2e_card"));

    // Joining: the card closes; the list shows the group once the store has it.
    tap(card->applyBtn());
    ASSERT_TRUE(waitUntil([&] { return searchNavigation->topViewController() == search; }, 8000));
    ASSERT_TRUE(waitUntil([] { return storeHoldsGroup(kHikingGroup); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 2; }, 8000));

    // A's open detail page shows D in its grid.
    QVariantMap members;
    waitUntil([&] {
        members = peer.ask(QStringLiteral("members"), QStringLiteral("members"));
        return members.value(QStringLiteral("ids")).toList().contains(QStringLiteral("10004"));
    }, 15000);
    EXPECT_TRUE(members.value(QStringLiteral("ids")).toList().contains(QStringLiteral("10004"))) << peer.log().toStdString();

    // Searching again opens the chat.
    search->searchContactsList();
    ASSERT_TRUE(waitUntil([&] { return search->userInfoArray().size() == 1; }, 8000));
    settle();
    search->tableViewDidSelectRowAtIndexPath(search->mainTable(), IndexPath::forRow(0, 0));
    settle();
    auto* chat = dynamic_cast<TOGroupChatViewController*>(searchNavigation->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->destId(), 20001);
    searchNavigation->dismissViewController(false);
    settle();
    screenshot(QStringLiteral("groups_e2e_my_groups"));
    TOSocketManager::sharedInstance().disconnect();
}
