// Three clients against the local server: this process is demo01 (A), who creates a group with
// demo02 (B), demo03 (C) and demo06; B and C are further runs of this test binary, each with his
// own sandbox, stores, socket and screens (his group list with the detail page above it).
#include "DevServer.h"
#include "PeerProcess.h"
#include "ScreenMessages.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/TOShowLoding.h"
#include "contacts/TOContactsModel.h"
#include "conversations/TOMessageViewController.h"
#include "groups/DeleteGroupMemberVC.h"
#include "groups/TOAloneLineTextFieldViewController.h"
#include "groups/TOCompanyGroupChatViewController.h"
#include "groups/TOCreatGroupViewController.h"
#include "groups/TOGroupMemberView.h"
#include "groups/TOGroupModel.h"
#include "groups/TOGroupNameViewController.h"
#include "groups/TOGroupSituationViewController.h"
#include "groups/TOGroupMemberCell.h"
#include "groups/ToSetUpGroupMemberVC.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageListModel.h"
#include "messaging/TOMessageModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/TextField.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

// Must stand above the ZXing header, which reads it: with it set, text() returns a UTF-8
// std::string, the type that QString::fromStdString takes when the QR card is read.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Reads the database of the process that calls it, so the same id can be present for A and absent
// for C. Null is a normal answer: it is what C and B are expected to have after leaving the group.
std::shared_ptr<TOGroupModel> trioStoredGroup(const QString& id)
{
    const auto rows = TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(id);
    return rows.isEmpty() ? nullptr : rows.first();
}

// Sorted, so a result can be compared with a literal list whatever order the page holds its
// members in. The sort is textual, which for these five-digit ids is also the numeric order.
QStringList trioIds(const QList<std::shared_ptr<TOContactsModel>>& people)
{
    QStringList ids;
    for (const auto& p : people)
        ids.append(p->contactId);
    ids.sort();
    return ids;
}

// Toasts and timed messages take the touches while they are up.
void trioWaitForToasts()
{
    // An EXPECT, so a toast that stays up marks a failure but lets the command go on and send its
    // report.
    EXPECT_TRUE(waitForToastsGone());
}

bool trioToastShown(const QString& key)
{
    // The key is localized first, because the label on screen carries the translated text. A toast
    // is short-lived, so this has to be called straight after the action that raises it.
    return waitUntil([&] { return findByText(AppLocalizedString(key)) != nullptr; }, 5000);
}

// Without a cell at that position nothing is tapped and nothing is reported, so callers judge by
// what follows: the screen on top, a toast, or the QR card.
void trioTapRow(TableView* table, int section, int row)
{
    const IndexPath path = IndexPath::forRow(row, section);
    // Scrolling without animation and forcing the layout puts the row in its final place, so the
    // cell looked up next can be tapped where it stands.
    table->scrollToRowAtIndexPath(path, TableViewScrollPosition::None, false);
    table->layoutIfNeeded();
    if (QWidget* cell = table->cellForRowAtIndexPath(path))
        tap(cell);
    settle();
}

// Ticks the person in a friend picker.
bool trioTick(TOCreatGroupViewController* picker, const QString& contactId)
{
    // The picker's section keys are in table order and the dictionary holds the people under each
    // key, so the two loop counters are also the table position: the third person under the second
    // key is section 1, row 2.
    for (int s = 0; s < picker->indexPathArray().size(); ++s) {
        const auto section = picker->contactsDic().value(picker->indexPathArray().at(s));
        for (int r = 0; r < section.size(); ++r) {
            if (section.at(r)->contactId == contactId) {
                // True means that the person was found and his row was sent a tap. It doesn't
                // confirm the tick itself; that shows later, in who belongs to the group.
                trioTapRow(picker->tableView(), s, r);
                return true;
            }
        }
    }
    return false;
}

// Used by A and by the peers, so both sides look at the group through the same kind of page. The
// navigation controller receives the page and the returned pointer is for inspection.
TOGroupSituationViewController* trioOpenDetail(NavigationController* navigation, const QString& groupId)
{
    auto* page = new TOGroupSituationViewController;
    page->setFromType(2);
    page->setDestId(groupId.toLongLong());
    // Group 20001 gives 20000020001. trioGroupState builds the same key to find the conversation
    // row, so the two must stay in step.
    page->setSessionId(QStringLiteral("200000") + groupId);
    navigation->pushViewController(page, false);
    // Returns as soon as there is one member, or after the time limit with none; the result is
    // dropped. Callers that need a certain member have to wait for him themselves.
    waitUntil([&] { return !page->groupMemberArray().isEmpty(); }, 8000);
    settle();
    return page;
}

// Pushes the server-mode removal screen for the page's members and confirms the removal of one.
DeleteGroupMemberVC* trioRemove(NavigationController* navigation, TOGroupSituationViewController* page, const QString& contactId)
{
    // Goes straight to the removal screen instead of through the grid's remove entry, so that B,
    // who doesn't own the group, can still attempt a removal and meet the refusal.
    auto* remove = new DeleteGroupMemberVC;
    remove->setSelectedArray(page->groupMemberArray());
    remove->setDestId(QString::number(page->destId()));
    remove->setTitle(AppLocalizedString(QStringLiteral("踢出群成员")));
    remove->setIsDeleteGroupMember(true);
    navigation->pushViewController(remove, false);
    settle();
    // deleteMember takes a position, so the id is turned into one first. An id that isn't in the
    // list leaves -1, and the screen is returned with no removal attempted.
    int index = -1;
    for (int i = 0; i < remove->selectedArray().size(); ++i)
        if (remove->selectedArray().at(i)->contactId == contactId)
            index = i;
    if (index < 0)
        return remove;
    // This call leads to a confirmation; the request goes ahead with the tap on its button.
    remove->deleteMember(index);
    settle();
    if (QWidget* confirm = findByName(QStringLiteral("removeConfirm")))
        tap(confirm);
    // The cover going away marks the end of the attempt, whether it was granted or refused. The
    // caller tells the two apart by the toast and by who is left in the list.
    waitUntil([&] { return remove->coverView() == nullptr; }, 8000);
    return remove;
}

// A peer (B or C): his group list with the detail page above it, driven by the commands below.
struct TrioScreens {
    NavigationController* navigation = nullptr;
    TOCompanyGroupChatViewController* list = nullptr;
    // Set by "open" and used by the commands that act on the page. A QPointer turns null when the
    // page is destroyed, for instance after quitting the group, so those commands test it before
    // use.
    QPointer<TOGroupSituationViewController> page;
    // "b" or "c"; it goes into the screenshot names so that the two peers don't write over each
    // other's pictures.
    QString who;
};

QVariantMap trioGroupState(TrioScreens& screens, const QString& groupId)
{
    // Lets pending work run before anything is read, so that the database, list, conversation row
    // and page are sampled at the same quiet moment.
    settle();
    const auto stored = trioStoredGroup(groupId);
    QStringList listed;
    // Id and name travel as one string: a group 20001 called 山海 is listed as 20001:山海. The test
    // can then check the pair at once, or look for the id with its colon when the name doesn't
    // matter.
    for (const auto& g : screens.list->dataArray())
        listed.append(g->groupId + QLatin1Char(':') + g->name);
    const auto rows = TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("200000") + groupId);
    QStringList members;
    for (const auto& m : TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupId(groupId))
        members.append(m->contactId);
    members.sort();
    // Stored, listed, row and page values are kept apart because they are updated separately, and
    // a failed wait then shows which one lagged. Absent things come back as empty strings or
    // lists, not as missing keys.
    return {{QStringLiteral("stored"), stored != nullptr},
            {QStringLiteral("name"), stored ? stored->name : QString()},
            {QStringLiteral("receiveTip"), stored ? stored->receiveTip : QString()},
            {QStringLiteral("listed"), listed},
            {QStringLiteral("row"), rows.isEmpty() ? QString() : rows.first()->name},
            {QStringLiteral("members"), members},
            {QStringLiteral("pageName"), screens.page && screens.page->groupModel() ? screens.page->groupModel()->name : QString()},
            {QStringLiteral("pageMembers"), screens.page ? trioIds(screens.page->groupMemberArray()) : QStringList()},
            {QStringLiteral("pageShown"), screens.page && screens.navigation->topViewController() == screens.page}};
}

// Runs in the peer for each command that A sends. Every branch ends in one report, also when its
// steps fail, because A waits for the report by name; an unknown command gets no answer. State
// carries over between commands: "open" has to come before those that use the page.
void runTrioCommand(TrioScreens& screens, const QString& command, const QString& argument)
{
    // The argument is cut at its first space: "20001 大家好" gives group 20001 and the text 大家好.
    // Later spaces stay in the rest, so a message may contain them.
    const QString groupId = argument.section(QLatin1Char(' '), 0, 0);
    const QString rest = argument.section(QLatin1Char(' '), 1);
    if (command == QLatin1String("connect")) {
        PeerSide::report(QStringLiteral("connected"), {{QStringLiteral("ok"), connectClientSocket()}});
    } else if (command == QLatin1String("state")) {
        PeerSide::report(QStringLiteral("state"), trioGroupState(screens, groupId));
    } else if (command == QLatin1String("shot")) {
        // For this command the argument is a picture label, not a group id: "shot renamed" sent to
        // B is saved as groups_trio_b_renamed.
        pump(300);
        settle();
        PeerSide::report(QStringLiteral("shot"), {{QStringLiteral("path"), screenshot(QStringLiteral("groups_trio_") + screens.who + QLatin1Char('_') + argument)}});
    } else if (command == QLatin1String("open")) {
        // Going back to the list first keeps a repeated "open" from stacking one detail page on
        // another, and leaves the list directly beneath the page.
        screens.navigation->popToViewController(screens.list, false);
        settle();
        screens.page = trioOpenDetail(screens.navigation, groupId);
        screenshot(QStringLiteral("groups_trio_") + screens.who + QStringLiteral("_detail"));
        PeerSide::report(QStringLiteral("opened"), trioGroupState(screens, groupId));
    } else if (command == QLatin1String("add")) {
        // The add entry follows the members in the grid.
        bool added = false;
        if (screens.page && screens.page->groupMemberView()) {
            // Grid positions count from 0: with four people at 0 to 3, the add entry is item 4,
            // which equals the size of the array.
            screens.page->groupMemberViewBeCollection(IndexPath::forItem(int(screens.page->groupMemberView()->contentArray().size()), 0));
            settle();
            auto* picker = dynamic_cast<TOCreatGroupViewController*>(screens.navigation->topViewController());
            // The same picker class also creates new groups, so the mode is checked before anyone
            // is ticked; confirming in the wrong mode would set up another group.
            if (picker && picker->isAddMode() && trioTick(picker, rest)) {
                screenshot(QStringLiteral("groups_trio_") + screens.who + QStringLiteral("_add_picker"));
                tap(findByName(QStringLiteral("creatGroupConfirm")));
                // The picker closing back onto the detail page counts as success here. Whether the
                // new member has reached the grid is checked by A through "state".
                added = waitUntil([&] { return screens.navigation->topViewController() == screens.page; }, 8000);
            }
        }
        PeerSide::report(QStringLiteral("added"), {{QStringLiteral("ok"), added}});
    } else if (command == QLatin1String("rename")) {
        // A member who is not the owner tries the name row.
        bool refused = false;
        if (screens.page) {
            trioTapRow(screens.page->tableView(), 0, 0);
            // Both halves matter: the toast shows that the refusal was announced, and the
            // unchanged top screen shows that the name editor didn't open. A taps the same row
            // later as owner and does get the editor.
            refused = trioToastShown(QStringLiteral("不是群主不能修改群名称")) && screens.navigation->topViewController() == screens.page;
            screenshot(QStringLiteral("groups_trio_") + screens.who + QStringLiteral("_rename_refused"));
            // The toast has to be gone before the next command, whose taps it would otherwise
            // swallow; the picture is taken first, while it is still visible.
            trioWaitForToasts();
        }
        PeerSide::report(QStringLiteral("renamed"), {{QStringLiteral("refused"), refused}});
    } else if (command == QLatin1String("nickname")) {
        bool saved = false;
        if (screens.page) {
            trioTapRow(screens.page->tableView(), 1, 0);
            // The cast gives null when the tap opened no editor, and the report then says false.
            auto* editor = dynamic_cast<TOAloneLineTextFieldViewController*>(screens.navigation->topViewController());
            if (editor) {
                editor->titleTF()->setText(rest);
                screenshot(QStringLiteral("groups_trio_") + screens.who + QStringLiteral("_nickname"));
                tap(findByName(QStringLiteral("nicknameSave")));
                // The editor leaves the stack once the save has gone through, so the detail page
                // coming back on top is the sign of success.
                saved = waitUntil([&] { return screens.navigation->topViewController() == screens.page; }, 8000);
            }
        }
        PeerSide::report(QStringLiteral("nicknamed"), {{QStringLiteral("ok"), saved}});
    } else if (command == QLatin1String("say")) {
        TOChatMessageManager engine(groupId, QStringLiteral("2"));
        // The callback writes to this local by reference, which is why the branch waits for it
        // before the engine and the variable go out of scope.
        std::shared_ptr<TOMessageModel> ended;
        auto message = engine.creatMessageMdodelWithmessageType(2, rest, nullptr,
                                                                [&](const std::shared_ptr<TOMessageModel>& m) { ended = m; });
        waitUntil([&] { return ended != nullptr; }, 15000);
        // The end of sending isn't proof of success, so the status is reported separately. A uses
        // msgId to find this very message in its own database.
        PeerSide::report(QStringLiteral("said"), {{QStringLiteral("msgId"), message->msgId}, {QStringLiteral("sent"), message->sendStatus == 1}});
    } else if (command == QLatin1String("remove")) {
        // A member who is not the owner tries to remove someone.
        QString shown;
        if (screens.page) {
            // B attempts the removal from his own open page. The toast text is reported as seen,
            // so an attempt without refusal yields an empty message and fails A's comparison.
            DeleteGroupMemberVC* remove = trioRemove(screens.navigation, screens.page, rest);
            if (trioToastShown(QStringLiteral("非群主不能删除群成员")))
                shown = QStringLiteral("非群主不能删除群成员");
            screenshot(QStringLiteral("groups_trio_") + screens.who + QStringLiteral("_remove_refused"));
            trioWaitForToasts();
            // The ids still on the screen show that the refused person wasn't taken out. They are
            // read here, before the pop below removes the screen that holds them.
            PeerSide::report(QStringLiteral("removed"), {{QStringLiteral("message"), shown},
                                                         {QStringLiteral("left"), trioIds(remove->selectedArray())}});
            // Returns B to his detail page, which the later "leave" command works on.
            screens.navigation->popToViewController(screens.page, false);
            settle();
        } else {
            // With no page open, an empty report makes A's check fail at once instead of leaving A
            // waiting.
            PeerSide::report(QStringLiteral("removed"));
        }
    } else if (command == QLatin1String("leave")) {
        bool left = false;
        if (screens.page) {
            // The quit button lies at the end of a long page, so it is scrolled into view before
            // the tap.
            screens.page->tableView()->scrollToRowAtIndexPath(IndexPath::forRow(1, 3), TableViewScrollPosition::Top, false);
            settle();
            tap(screens.page->delteBtn());
            settle();
            screenshot(QStringLiteral("groups_trio_") + screens.who + QStringLiteral("_quit_confirm"));
            if (QWidget* sure = findByName(QStringLiteral("sureBtn")))
                tap(sure);
            // Null is tested first because popping the page may destroy it and clear the pointer;
            // either a destroyed page or a different top screen counts as having left.
            left = waitUntil([&] { return screens.page.isNull() || screens.navigation->topViewController() != screens.page; }, 8000);
            settle();
        }
        PeerSide::report(QStringLiteral("left"), {{QStringLiteral("ok"), left}});
    }
}

}  // namespace

// GoogleTest leaves DISABLED_ tests out of an ordinary run; A's process starts this one by name as
// B or C. It signs in and builds the screens, but connects its socket only when A sends "connect",
// so A decides when the peer goes online.
TEST(GroupTrioPeer, DISABLED_Serve)
{
    // Guards the case where disabled tests are switched on by hand: with no parent process there
    // would be nobody to send commands.
    if (!PeerSide::active())
        GTEST_SKIP() << "runs as a peer of the three-client group test only";
    ASSERT_TRUE(PeerSide::startSignedIn());
    TrioScreens screens;
    screens.who = PeerSide::environment(QStringLiteral("TAVRENDO_TRIO_WHO"));
    screens.list = new TOCompanyGroupChatViewController;
    // The conversation list is the root, as on the app's first tab: it keeps the rows.
    screens.navigation = new RCDNavigationViewController(new TOMessageViewController);
    showInWindow(screens.navigation);
    settle();
    screens.navigation->pushViewController(screens.list, false);
    settle();
    // Blocks while commands are handled, so the screens captured by reference stay alive for as
    // long as the handler can run.
    PeerSide::serve([&](const QString& command, const QString& argument) { runTrioCommand(screens, command, argument); }, 300000);
    TOSocketManager::sharedInstance().disconnect();
}

// Drives the whole story from A's side. A acts on his own screens directly, while B and C act
// through commands and reports. After each change the test polls the other clients until their
// state follows, then asserts on the last state received, so that a timeout prints what was
// actually seen. Steps build on each other: the membership left by one is the starting point of
// the next.
TEST(GroupTrioEndToEnd, CreateAddRenameNicknameRemoveAndQuitAcrossThreeClients)
{
    // Declared before the peers, so it is destroyed after them and the server outlives the clients
    // that talk to it.
    DevServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    // Has to come before the sign-in, which must already go to the local server.
    server.applyToConfig();
    AppDelegate::installIntegrations();
    ASSERT_TRUE(signInDemoUser(QStringLiteral("13800000001")));
    ASSERT_TRUE(connectClientSocket());
    PeerProcess b(QStringLiteral("GroupTrioPeer.DISABLED_Serve"));
    // Set before start(), since a process gets its environment when it is launched.
    b.setEnvironment(QStringLiteral("TAVRENDO_TRIO_WHO"), QStringLiteral("b"));
    PeerProcess c(QStringLiteral("GroupTrioPeer.DISABLED_Serve"));
    c.setEnvironment(QStringLiteral("TAVRENDO_TRIO_WHO"), QStringLiteral("c"));
    ASSERT_TRUE(b.start(server, QStringLiteral("13800000002"))) << b.log().toStdString();
    ASSERT_TRUE(c.start(server, QStringLiteral("13800000003"))) << c.log().toStdString();
    // Both peers are online before the group exists, so the group has to appear on their running
    // screens.
    ASSERT_TRUE(b.ask(QStringLiteral("connect"), QStringLiteral("connected")).value(QStringLiteral("ok")).toBool()) << b.log().toStdString();
    ASSERT_TRUE(c.ask(QStringLiteral("connect"), QStringLiteral("connected")).value(QStringLiteral("ok")).toBool()) << c.log().toStdString();

    // A ticks B, C and demo06, names the group and mutes it.
    auto* navigation = new RCDNavigationViewController(new BaseViewController);
    showInWindow(navigation);
    settle();
    auto* picker = new TOCreatGroupViewController;
    picker->setTitle(AppLocalizedString(QStringLiteral("选择联系人")));
    navigation->pushViewController(picker, false);
    settle();
    // A doesn't tick himself; as creator he is a member anyway, which makes four with these three.
    for (const QString& id : {QStringLiteral("10002"), QStringLiteral("10003"), QStringLiteral("10006")})
        ASSERT_TRUE(trioTick(picker, id)) << id.toStdString();
    screenshot(QStringLiteral("groups_trio_a_picker"));
    tap(findByName(QStringLiteral("creatGroupConfirm")));
    settle();
    auto* setUp = dynamic_cast<ToSetUpGroupMemberVC*>(navigation->topViewController());
    ASSERT_NE(setUp, nullptr);
    setUp->groupNameTextF()->setText(QStringLiteral("登山队"));
    tap(setUp->switchBtn());
    // Confirms that the tap turned muting on; otherwise the check of receiveTip further down would
    // be testing the wrong setting.
    ASSERT_TRUE(setUp->switchBtn()->isOn());
    screenshot(QStringLiteral("groups_trio_a_set_up"));
    tap(findByName(QStringLiteral("setUpCreate")));
    ASSERT_TRUE(waitUntil([&] { return !setUp->createdGroupId().isEmpty(); }, 10000));
    // Copied right after it is filled in, because the set-up screen closes next and its pointer
    // shouldn't be used after that.
    const QString id = setUp->createdGroupId();
    // The root plus picker plus set-up screen makes three controllers; a size of 1 means that both
    // have closed after creation.
    ASSERT_TRUE(waitUntil([&] { return navigation->viewControllers().size() == 1; }, 10000)) << "back to where the picker opened";
    ASSERT_TRUE(waitUntil([&] { return trioStoredGroup(id) != nullptr; }, 8000));
    auto* list = new TOCompanyGroupChatViewController;
    navigation->pushViewController(list, false);
    settle();
    // Muting belongs to the member and not to the group: A stores "0" here, while B and C are
    // checked for "1" below.
    EXPECT_EQ(trioStoredGroup(id)->receiveTip, QStringLiteral("0")) << "muted for its creator";
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(list->dataArray().begin(), list->dataArray().end(), [&](const auto& g) { return g->groupId == id; });
    }, 8000));
    // The row draws its count and picture from the members fetched for it.
    EXPECT_TRUE(waitUntil([&] {
        // Searches by name because the row's position in the list isn't fixed. The expected 4 is A
        // plus the three people he ticked.
        for (int row = 0; row < list->tableView()->numberOfRowsInSection(0); ++row) {
            auto* cell = dynamic_cast<TOGroupMemberCell*>(list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
            if (cell && cell->nameLabel()->text() == QStringLiteral("登山队"))
                return cell->countLabel()->text() == QStringLiteral("(4 人)");
        }
        return false;
    }, 8000));
    // The other groups' members come from the server too: no row is left counting nobody.
    EXPECT_TRUE(waitUntil([&] {
        for (int row = 0; row < list->tableView()->numberOfRowsInSection(0); ++row) {
            auto* cell = dynamic_cast<TOGroupMemberCell*>(list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
            // Unlike the loop above, a row without a cell counts as not ready, so the wait ends
            // well only when every row is drawn and has a count other than zero.
            if (!cell || cell->countLabel()->text() == QStringLiteral("(0 人)"))
                return false;
        }
        return true;
    }, 8000));
    settle();
    screenshot(QStringLiteral("groups_trio_a_list"));

    // A greets the group: it appears for B and C with its conversation row, not muted for them.
    TOChatMessageManager engine(id, QStringLiteral("2"));
    std::shared_ptr<TOMessageModel> greeted;
    (void)engine.creatMessageMdodelWithmessageType(2, QStringLiteral("欢迎"), nullptr,
                                                   [&](const std::shared_ptr<TOMessageModel>& m) { greeted = m; });
    ASSERT_TRUE(waitUntil([&] { return greeted != nullptr; }, 15000));
    // The callback also ends a failed send, so the status has to be checked before the peers are
    // expected to see anything.
    ASSERT_EQ(greeted->sendStatus, 1);
    // Serves twice, as the condition to poll for and as the assertion afterwards. It asks for the
    // database, the list and the conversation row together, since a group might reach one before
    // the others.
    const auto appeared = [&](const PeerReport& s) {
        return s.value(QStringLiteral("stored")).toBool() && s.value(QStringLiteral("listed")).toStringList().contains(id + QStringLiteral(":登山队"))
               && s.value(QStringLiteral("row")).toString() == QStringLiteral("登山队");
    };
    for (PeerProcess* peer : {&b, &c}) {
        const PeerReport state = peer->askUntil(QStringLiteral("state ") + id, QStringLiteral("state"), appeared);
        ASSERT_TRUE(appeared(state)) << Values::toJson(state).toStdString();
        EXPECT_EQ(state.value(QStringLiteral("receiveTip")).toString(), QStringLiteral("1"));
        peer->ask(QStringLiteral("shot list"), QStringLiteral("shot"));
    }

    // B adds demo04 from the detail page's add entry.
    const PeerReport opened = b.ask(QStringLiteral("open ") + id, QStringLiteral("opened"));
    EXPECT_EQ(opened.value(QStringLiteral("pageMembers")).toStringList(),
              (QStringList{QStringLiteral("10001"), QStringLiteral("10002"), QStringLiteral("10003"), QStringLiteral("10006")}))
        << b.log().toStdString();
    ASSERT_TRUE(b.ask(QStringLiteral("add ") + id + QStringLiteral(" 10004"), QStringLiteral("added")).value(QStringLiteral("ok")).toBool())
        << b.log().toStdString();
    // Asks again and again until the new member is in B's open page, because the grid is refreshed
    // some time after the picker closes.
    PeerReport bState = b.askUntil(QStringLiteral("state ") + id, QStringLiteral("state"), [](const PeerReport& s) {
        return s.value(QStringLiteral("pageMembers")).toStringList().contains(QStringLiteral("10004"));
    });
    EXPECT_TRUE(bState.value(QStringLiteral("pageMembers")).toStringList().contains(QStringLiteral("10004")));

    // A's detail page: the QR card reads back as "b_" + id.
    auto* page = trioOpenDetail(navigation, id);
    // Opening the page waits for some members, not for demo04, so his arrival is awaited
    // separately.
    ASSERT_TRUE(waitUntil([&] { return trioIds(page->groupMemberArray()).contains(QStringLiteral("10004")); }, 10000));
    settle();
    screenshot(QStringLiteral("groups_trio_a_detail"));
    trioTapRow(page->tableView(), 0, 1);
    ASSERT_NE(page->codeView(), nullptr);
    QImage card(screenshot(QStringLiteral("groups_trio_a_qr")));
    // ZXing is given one brightness byte per pixel, so the picture is converted to match
    // ImageFormat::Lum. The row stride is passed along because QImage pads rows to four bytes: a
    // width of 390 takes 392 bytes, and reading without the stride would skew the code.
    card = card.convertToFormat(QImage::Format_Grayscale8);
    const auto read = ZXing::ReadBarcode({card.constBits(), card.width(), card.height(), ZXing::ImageFormat::Lum, int(card.bytesPerLine())});
    ASSERT_TRUE(read.isValid());
    EXPECT_EQ(QString::fromStdString(read.text()), QStringLiteral("b_") + id);
    // The tap closes the card, which would otherwise lie over the rows needed next.
    tap(findByName(QStringLiteral("groupCodeCard")));
    settle();

    // A renames it: B's list, conversation row and open page follow; B himself may not.
    trioTapRow(page->tableView(), 0, 0);
    auto* rename = dynamic_cast<TOGroupNameViewController*>(navigation->topViewController());
    ASSERT_NE(rename, nullptr);
    rename->changeGroupNameFiled()->setText(QStringLiteral("山海"));
    screenshot(QStringLiteral("groups_trio_a_rename"));
    tap(findByName(QStringLiteral("groupNameSave")));
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() == page; }, 8000));
    // Three places show the name and have to change without B doing anything: his open page, his
    // conversation row and his group list.
    const auto renamed = [&](const PeerReport& s) {
        return s.value(QStringLiteral("pageName")).toString() == QStringLiteral("山海") && s.value(QStringLiteral("row")).toString() == QStringLiteral("山海")
               && s.value(QStringLiteral("listed")).toStringList().contains(id + QStringLiteral(":山海"));
    };
    bState = b.askUntil(QStringLiteral("state ") + id, QStringLiteral("state"), renamed);
    EXPECT_TRUE(renamed(bState)) << Values::toJson(bState).toStdString();
    b.ask(QStringLiteral("shot renamed"), QStringLiteral("shot"));
    EXPECT_TRUE(b.ask(QStringLiteral("rename ") + id, QStringLiteral("renamed")).value(QStringLiteral("refused")).toBool());

    // B sets a nickname: his next group message carries it.
    ASSERT_TRUE(b.ask(QStringLiteral("nickname ") + id + QStringLiteral(" 博文哥"), QStringLiteral("nicknamed")).value(QStringLiteral("ok")).toBool());
    // The limit of 20000 is above the 15000 that B himself waits for the send, so a failed send
    // still comes back as a report instead of ending in a timeout here.
    const PeerReport said = b.ask(QStringLiteral("say ") + id + QStringLiteral(" 大家好"), QStringLiteral("said"), 20000);
    ASSERT_TRUE(said.value(QStringLiteral("sent")).toBool()) << b.log().toStdString();
    const QString msgId = said.value(QStringLiteral("msgId")).toString();
    std::shared_ptr<TOMessageModel> received;
    ASSERT_TRUE(waitUntil([&] {
        // Looks in A's own database, so a hit means that the message has travelled from B through
        // the server to A. The id rules out mistaking the earlier greeting for it.
        const auto rows = TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithmsgId(msgId);
        received = rows.isEmpty() ? nullptr : rows.first();
        return received != nullptr;
    }, 15000));
    EXPECT_EQ(received->fromName, QStringLiteral("博文哥"));
    EXPECT_EQ(received->content, QStringLiteral("大家好"));

    // A removes C: B's grid and C's lists follow.
    page->groupMemberViewBeCollection(IndexPath::forItem(int(page->groupMemberView()->contentArray().size()) + 1, 0));
    settle();
    auto* remove = dynamic_cast<DeleteGroupMemberVC*>(navigation->topViewController());
    ASSERT_NE(remove, nullptr);
    int cIndex = -1;
    for (int i = 0; i < remove->selectedArray().size(); ++i)
        if (remove->selectedArray().at(i)->contactId == QStringLiteral("10003"))
            cIndex = i;
    ASSERT_GE(cIndex, 0);
    remove->deleteMember(cIndex);
    settle();
    screenshot(QStringLiteral("groups_trio_a_remove_confirm"));
    tap(findByName(QStringLiteral("removeConfirm")));
    // The group had 10001, 10002, 10003, 10004 and 10006, so four are left once C is taken out.
    ASSERT_TRUE(waitUntil([&] { return remove->selectedArray().size() == 4; }, 8000));
    // The removal screen stays open after a removal, so the test goes back to the detail page
    // itself.
    navigation->popViewController(false);
    settle();
    const auto withoutC = [](const PeerReport& s) {
        return !s.value(QStringLiteral("pageMembers")).toStringList().contains(QStringLiteral("10003"));
    };
    bState = b.askUntil(QStringLiteral("state ") + id, QStringLiteral("state"), withoutC);
    EXPECT_TRUE(withoutC(bState)) << Values::toJson(bState).toStdString();
    b.ask(QStringLiteral("shot without_c"), QStringLiteral("shot"));
    const auto gone = [&](const PeerReport& s) {
        const QStringList listed = s.value(QStringLiteral("listed")).toStringList();
        // Matching the id with its colon finds the entry under the old or the new name, and
        // doesn't confuse it with a longer id that starts with the same digits.
        return !s.value(QStringLiteral("stored")).toBool()
               && std::none_of(listed.begin(), listed.end(), [&](const QString& g) { return g.startsWith(id + QLatin1Char(':')); });
    };
    const PeerReport cState = c.askUntil(QStringLiteral("state ") + id, QStringLiteral("state"), gone);
    EXPECT_TRUE(gone(cState)) << Values::toJson(cState).toStdString();
    c.ask(QStringLiteral("shot removed"), QStringLiteral("shot"));

    // B may not remove anyone.
    const PeerReport refused = b.ask(QStringLiteral("remove ") + id + QStringLiteral(" 10006"), QStringLiteral("removed"));
    EXPECT_EQ(refused.value(QStringLiteral("message")).toString(), QStringLiteral("非群主不能删除群成员"));
    EXPECT_TRUE(refused.value(QStringLiteral("left")).toStringList().contains(QStringLiteral("10006")));

    // B quits: A's list and grid follow.
    ASSERT_TRUE(b.ask(QStringLiteral("leave ") + id, QStringLiteral("left")).value(QStringLiteral("ok")).toBool()) << b.log().toStdString();
    // Asked once, without polling: by the time B reports having left, his own database must
    // already be without the group.
    bState = b.ask(QStringLiteral("state ") + id, QStringLiteral("state"));
    EXPECT_FALSE(bState.value(QStringLiteral("stored")).toBool());
    b.ask(QStringLiteral("shot after_quit"), QStringLiteral("shot"));
    ASSERT_TRUE(waitUntil([&] { return !trioIds(page->groupMemberArray()).contains(QStringLiteral("10002")); }, 10000));
    // Four at creation, plus demo04, minus C and B, leaves these three.
    EXPECT_EQ(trioIds(page->groupMemberArray()), (QStringList{QStringLiteral("10001"), QStringLiteral("10004"), QStringLiteral("10006")}));
    settle();
    screenshot(QStringLiteral("groups_trio_a_after_quit"));
    // Asks the server itself, so the final membership isn't judged by client screens alone. A
    // group that isn't there gives an empty list, which fails the comparison.
    const auto server_members = [&] {
        QStringList ids;
        for (const auto& g : server.control("GET", "state").toObject().value("groups").toArray())
            if (Values::describe(g.toObject().value("id").toVariant()) == id)
                for (const auto& m : g.toObject().value("members").toArray())
                    ids.append(QString::number(m.toObject().value("userId").toInteger()));
        ids.sort();
        return ids;
    };
    EXPECT_EQ(server_members(), (QStringList{QStringLiteral("10001"), QStringLiteral("10004"), QStringLiteral("10006")}));
    TOSocketManager::sharedInstance().disconnect();
}
