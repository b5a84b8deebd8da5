// The announcement, new-owner, manager-picker, colleague and department screens, opened directly
// with fixture data: they ask no server and store nothing.
#include "NavigationStack.h"
#include "UiDriver.h"
#include "TestSupport.h"

#include "app/AppLocalizedString.h"
#include "app/BaseViewController.h"
#include "app/RCDNavigationViewController.h"
#include "contacts/TOFriendsInfoModel.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "contacts/TOGroupMembersTableViewCell.h"
#include "groups/TOAnnouncementTableViewCell.h"
#include "groups/TOColleagueViewController.h"
#include "groups/TODepartmentGroupModel.h"
#include "groups/TODepartmentHeadView.h"
#include "groups/TOGroupAllInfoModel.h"
#include "groups/TOGroupAnnouncementEditViewController.h"
#include "groups/TOGroupAnnouncementViewController.h"
#include "groups/TOGroupMembersViewController.h"
#include "groups/TOGroupMemberListCollectionViewController.h"
#include "groups/TOInitiateGroupModel.h"
#include "groups/TOInitiateGroupTableViewCell.h"
#include "groups/TOInitiateGroupViewController.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/SearchDisplayController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"

#include <QTransform>

#include <functional>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

std::shared_ptr<TOGroupAllInfoModel> member(qint64 id, const QString& name, qint64 role = 1)
{
    return TOGroupAllInfoModel::initWithDic({{QStringLiteral("user_id"), id},
                                             {QStringLiteral("name"), name},
                                             {QStringLiteral("role"), role},
                                             {QStringLiteral("head_img"), QString()},
                                             {QStringLiteral("unknown_key"), 5}});
}

QStringList names(const QList<std::shared_ptr<TOGroupAllInfoModel>>& members)
{
    QStringList list;
    for (const auto& m : members)
        list.append(m->name);
    return list;
}

void tapRowOf(TableView* table, int section, int row)
{
    const IndexPath path = IndexPath::forRow(row, section);
    table->scrollToRowAtIndexPath(path, TableViewScrollPosition::None, false);
    table->layoutIfNeeded();
    QWidget* cell = table->cellForRowAtIndexPath(path);
    ASSERT_NE(cell, nullptr);
    tap(cell);
    settle();
}

QString rightItemTitle(ViewController* screen)
{
    BarButtonItem* item = screen->navigationItem()->rightBarButtonItem();
    return item ? item->title() : QString();
}

// Every person row shows its whole avatar, round, inside the row (the rows here are 44 points).
void expectAvatarsInsideTheirRows(TableView* table)
{
    table->layoutIfNeeded();
    const QList<TableViewCell*> cells = table->visibleCells();
    ASSERT_FALSE(cells.isEmpty());
    for (TableViewCell* cell : cells) {
        auto* row = dynamic_cast<TOGroupMembersTableViewCell*>(cell);
        ASSERT_NE(row, nullptr);
        const QRectF avatar = Geometry::frame(row->hearImage());
        EXPECT_TRUE(Geometry::bounds(row->contentView()).contains(avatar)) << "avatar cut by its row";
        EXPECT_DOUBLE_EQ(avatar.width(), avatar.height());
        EXPECT_GT(avatar.width(), 0);
    }
}

class DepartmentTaps final : public TODepartmentHeadViewDelegate {
public:
    void didTapOnDepartmentHeadView(TODepartmentHeadView*) override { ++taps; }
    int taps = 0;
};

}  // namespace

TEST(GroupAnnouncement, ContentHeightFollowsTheText)
{
    auto* screen = new TOGroupAnnouncementViewController;
    screen->pass = QString();
    showPushed(screen);
    EXPECT_DOUBLE_EQ(screen->contentLabelHeight(), 10);
    EXPECT_EQ(screen->title(), AppLocalizedString(QStringLiteral("群公告")));
    const QString longText = QStringLiteral("本周六早上八点在地铁站集合，带好水和午饭。").repeated(8);
    const double oneLine = TOGroupAnnouncementViewController::returnHeightWithContent(QStringLiteral("一行"));
    EXPECT_GT(TOGroupAnnouncementViewController::returnHeightWithContent(longText), oneLine * 4);
    screen->setContentText(longText);
    settle();
    EXPECT_DOUBLE_EQ(screen->contentLabelHeight(), TOGroupAnnouncementViewController::returnHeightWithContent(longText) + 10);
    EXPECT_DOUBLE_EQ(Geometry::frame(screen->contentLabel()).width(), 375 - 20);
    screenshot(QStringLiteral("groups_announcement_long"));
}

TEST(GroupAnnouncement, TheEditedTextGoesBackToTheOpener)
{
    QStringList received;
    auto* screen = new TOGroupAnnouncementViewController;
    screen->groupId = 20001;
    screen->pass = QStringLiteral("周六爬山，八点集合");
    screen->groupAnnoucementBlock = [&received](const QString& text) { received.append(text); };
    NavigationController* navigation = showPushed(screen);
    EXPECT_EQ(screen->contentLabel()->text(), QStringLiteral("周六爬山，八点集合"));
    screenshot(QStringLiteral("groups_announcement"));

    screen->editButtonOnClick();
    settle();
    auto* edit = dynamic_cast<TOGroupAnnouncementEditViewController*>(navigation->topViewController());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->groupId, 20001);
    EXPECT_EQ(edit->textView()->text(), QStringLiteral("周六爬山，八点集合"));
    edit->textView()->setText(QStringLiteral("改到周日九点"));
    edit->finishButtonOnClick();
    settle();
    EXPECT_EQ(navigation->topViewController(), edit) << "完成 only closes the keyboard";
    screenshot(QStringLiteral("groups_announcement_edit"));
    navigation->popViewController(false);
    settle();
    EXPECT_EQ(screen->contentLabel()->text(), QStringLiteral("改到周日九点"));
    EXPECT_TRUE(received.isEmpty());

    ASSERT_NE(findByName(QStringLiteral("backButton")), nullptr);
    tap(findByName(QStringLiteral("backButton")));
    settle();
    EXPECT_EQ(received, QStringList{QStringLiteral("改到周日九点")});
    EXPECT_EQ(navigation->viewControllers().size(), 1);
}

TEST(GroupAnnouncement, LeavingWithoutABlockJustLeaves)
{
    auto* screen = new TOGroupAnnouncementViewController;
    screen->pass = QStringLiteral("公告");
    NavigationController* navigation = showPushed(screen);
    screen->popViewController();
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1);

    TOAnnouncementTableViewCell cell;
    EXPECT_EQ(cell.contentLable()->numberOfLines(), 0);
    EXPECT_EQ(cell.selectionStyle(), TableViewCellSelectionStyle::None);
}

TEST(GroupOwnerTransfer, MemberModeTitlesAndRows)
{
    struct Case {
        QStringList names;
        QStringList images;
    };
    const QList<Case> cases = {
        {{}, {}},
        {{QStringLiteral("李博文"), QStringLiteral("王佳琪"), QStringLiteral("Emily")},
         {QStringLiteral("girl"), QStringLiteral("no_such_image"), QStringLiteral("girl")}},
    };
    for (const Case& c : cases) {
        auto* screen = new TOGroupMembersViewController;
        screen->isValue = false;
        screen->nameArray = c.names;
        screen->hearImageArray = c.images;
        auto* navigation = new RCDNavigationViewController(screen);
        showInWindow(navigation);
        settle();
        EXPECT_EQ(screen->title(), AppLocalizedString(QStringLiteral("群成员")) + QStringLiteral(" (%1)").arg(c.names.size()));
        EXPECT_EQ(rightItemTitle(screen), AppLocalizedString(QStringLiteral("添加")));
        ASSERT_EQ(screen->TheOneTableview()->numberOfRowsInSection(0), c.names.size());
        for (int i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(screen->searchArray().at(i)->namestring, c.names.at(i));
        if (!c.names.isEmpty()) {
            expectAvatarsInsideTheirRows(screen->TheOneTableview());
            screenshot(QStringLiteral("groups_members_mode"));
            // Rows carry no user id: a tap opens the person page with nobody on it.
            tapRowOf(screen->TheOneTableview(), 0, 0);
            ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() != screen; }));
            auto* page = dynamic_cast<TODetailViewController*>(navigation->topViewController());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->userId(), 0);
            EXPECT_EQ(page->preFriend(), nullptr);
            settle();
            EXPECT_NE(findByText(AppLocalizedString(QStringLiteral("详细资料"))), nullptr);
            EXPECT_EQ(findByText(c.names.first()), nullptr);
            screenshot(QStringLiteral("groups_members_person_page_without_person"));
        }
        resetScreen();
    }
}

TEST(GroupOwnerTransfer, MemberWithAnIdOpensHisPersonPage)
{
    auto* screen = new TOGroupMembersViewController;
    screen->isValue = false;
    screen->nameArray = {QStringLiteral("李博文"), QStringLiteral("王佳琪")};
    screen->hearImageArray = {QStringLiteral("girl"), QStringLiteral("girl")};
    screen->userIdArray = {QString(), QStringLiteral("10003")};
    auto* navigation = new RCDNavigationViewController(screen);
    showInWindow(navigation);
    settle();
    tapRowOf(screen->TheOneTableview(), 0, 1);
    ASSERT_TRUE(waitUntil([&] { return navigation->topViewController() != screen; }));
    auto* page = dynamic_cast<TODetailViewController*>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->userId(), 10003);
    resetScreen();
}

TEST(GroupOwnerTransfer, NewOwnerSearchIsLiteralAndConfirmingChangesNothing)
{
    auto* screen = new TOGroupMembersViewController;
    screen->isValue = true;
    screen->groupID = 20001;
    screen->originalArray = {member(2, QStringLiteral("Anna")), member(3, QStringLiteral("bob")),
                             member(4, QStringLiteral("Hannah")), member(5, QStringLiteral("a.n"))};
    // Pushed, as an opener would show it: its bar leads back.
    auto* navigation = new RCDNavigationViewController(new BaseViewController);
    showInWindow(navigation);
    navigation->pushViewController(screen, false);
    settle();
    EXPECT_NE(findByName(QStringLiteral("backButton"), navigation->navigationBar()), nullptr);
    EXPECT_EQ(screen->title(), AppLocalizedString(QStringLiteral("选择新群主")));
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(screen->TheOneTableview()->numberOfRowsInSection(0), 4);
    expectAvatarsInsideTheirRows(screen->TheOneTableview());
    screenshot(QStringLiteral("groups_new_owner"));

    struct Case {
        QString text;
        QStringList hits;
    };
    const QList<Case> cases = {
        {QStringLiteral("n"), {QStringLiteral("Anna"), QStringLiteral("Hannah"), QStringLiteral("a.n")}},
        {QStringLiteral("A"), {QStringLiteral("Anna")}},
        {QStringLiteral("."), {QStringLiteral("a.n")}},
        {QStringLiteral("x"), {}},
    };
    SearchBar* bar = screen->messageSearchBar();
    for (const Case& c : cases) {
        bar->searchField()->setText(QString());
        typeInto(bar->searchField(), c.text);
        settle();
        EXPECT_EQ(names(screen->updateGroupArray()), c.hits) << c.text.toStdString();
    }
    bar->searchField()->setText(QString());
    typeInto(bar->searchField(), QStringLiteral("n"));
    settle();
    TableView* results = screen->messageSearchDisplayController()->searchResultsTableView();
    ASSERT_TRUE(isShown(results));
    screenshot(QStringLiteral("groups_new_owner_search"));
    tapRowOf(results, 0, 1);
    settle();
    EXPECT_EQ(screen->groupRow(), 1);
    const QString message = QStringLiteral("确认选择Hannah为新群主，你将自动放弃群主身份");
    ASSERT_NE(findByText(message), nullptr);
    screenshot(QStringLiteral("groups_new_owner_confirm"));
    tap(findByText(AppLocalizedString(QStringLiteral("确定"))));
    settle();
    EXPECT_EQ(findByText(message), nullptr);
    EXPECT_EQ(screen->originalArray.size(), 4);
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST(GroupManagerPicker, AtMostThreeManagersWithRolesAndTheResultInOrder)
{
    auto* picker = new TOInitiateGroupViewController;
    picker->identifyString = AppLocalizedString(QStringLiteral("设置群管理"));
    picker->groupID = 20001;
    picker->groupMessage = {member(10001, QStringLiteral("陈安娜"), 4), member(7, QStringLiteral("Bob"), 2),
                            member(12, QStringLiteral("Amy")), member(9, QStringLiteral("李博文")),
                            member(30, QStringLiteral("Carl"))};
    auto* navigation = new RCDNavigationViewController(picker);
    showInWindow(navigation);
    settle();
    EXPECT_EQ(picker->title(), AppLocalizedString(QStringLiteral("设置群管理")));
    EXPECT_EQ(rightItemTitle(picker), AppLocalizedString(QStringLiteral("确定")));
    EXPECT_EQ(picker->assionArray(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("L")}));
    EXPECT_EQ(TOInitiateGroupTableViewCell::roleText(4), QStringLiteral("群主"));
    EXPECT_EQ(TOInitiateGroupTableViewCell::roleText(2), QStringLiteral("管理员"));
    EXPECT_EQ(TOInitiateGroupTableViewCell::roleText(1), QString());
    // The rows show the roles: the owner, a manager, an ordinary member.
    struct RoleRow {
        int section;
        const char* role;
    };
    for (const RoleRow& r : {RoleRow{2, "群主"}, RoleRow{1, "管理员"}, RoleRow{0, ""}}) {
        auto* row = dynamic_cast<TOInitiateGroupTableViewCell*>(
            picker->assignmentTableView()->cellForRowAtIndexPath(IndexPath::forRow(0, r.section)));
        ASSERT_NE(row, nullptr) << r.section;
        EXPECT_EQ(row->administratorLable()->text(), QString::fromUtf8(r.role)) << r.section;
        EXPECT_TRUE(isShown(row->administratorLable())) << r.section;
        EXPECT_EQ(Fonts::pointSize(row->nameLable()->font()), 17);
    }
    screenshot(QStringLiteral("groups_managers"));

    // No choice: confirming does nothing.
    picker->clickToselect();
    EXPECT_TRUE(picker->userIdString().isEmpty());

    TableView* list = picker->assignmentTableView();
    tapRowOf(list, 1, 0);  // Bob, 7
    tapRowOf(list, 0, 0);  // Amy, 12
    tapRowOf(list, 2, 1);  // Carl, 30: a letter keeps the source order (陈安娜 first)
    ASSERT_EQ(picker->sameArray().size(), 3);
    EXPECT_EQ(rightItemTitle(picker), AppLocalizedString(QStringLiteral("确定")) + QStringLiteral("(3)"));
    // A fourth is refused.
    tapRowOf(list, 3, 0);
    ASSERT_NE(findByText(AppLocalizedString(QStringLiteral("群管理最多选择3个人"))), nullptr);
    EXPECT_EQ(picker->sameArray().size(), 3);
    screenshot(QStringLiteral("groups_managers_fourth_refused"));
    tap(findByText(AppLocalizedString(QStringLiteral("确定")), nullptr));
    settle();
    EXPECT_EQ(rightItemTitle(picker), AppLocalizedString(QStringLiteral("确定")) + QStringLiteral("(3)"));
    // Tapping a chosen one removes it.
    tapRowOf(list, 0, 0);
    EXPECT_EQ(rightItemTitle(picker), AppLocalizedString(QStringLiteral("确定")) + QStringLiteral("(2)"));
    picker->clickToselect();
    settle();
    EXPECT_EQ(picker->userIdString(), QStringLiteral("7,30"));

    // A search hit is chosen, the field empties and the list comes back.
    typeInto(picker->searchTextFiled(), QStringLiteral("Am"));
    settle();
    ASSERT_NE(picker->anotherTableView(), nullptr);
    ASSERT_EQ(picker->stringArray().size(), 1);
    tapRowOf(picker->anotherTableView(), 0, 0);
    EXPECT_TRUE(picker->searchTextFiled()->text().isEmpty());
    EXPECT_EQ(picker->anotherTableView(), nullptr);
    EXPECT_TRUE(picker->sameArray().contains(QStringLiteral("12")));
    settle();
    const auto markOf = [](TableView* table, int section, int row) {
        auto* cell = dynamic_cast<TOInitiateGroupTableViewCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(row, section)));
        return cell ? cell->selectBtn()->image() : QImage();
    };
    EXPECT_EQ(markOf(list, 0, 0), Images::named(QStringLiteral("选中"))) << "the hit's row in the list";
    EXPECT_EQ(markOf(list, 3, 0), Images::named(QStringLiteral("未选中")));
    screenshot(QStringLiteral("groups_managers_chosen"));
    // A chosen member found by a search is marked in the results too.
    typeInto(picker->searchTextFiled(), QStringLiteral("Bo"));
    settle();
    ASSERT_NE(picker->anotherTableView(), nullptr);
    ASSERT_EQ(picker->stringArray().size(), 1);
    EXPECT_EQ(markOf(picker->anotherTableView(), 0, 0), Images::named(QStringLiteral("选中")));
}

// A record without a name is listed like any other, under the empty letter its name gives.
TEST(GroupManagerPicker, ARecordWithoutANameIsListedUnderTheEmptyLetter)
{
    const struct {
        const char* mode;
        std::function<void(TOInitiateGroupViewController*)> fill;
    } cases[] = {
        {"managers",
         [](TOInitiateGroupViewController* picker) {
             picker->identifyString = AppLocalizedString(QStringLiteral("设置群管理"));
             picker->groupMessage = {member(7, QStringLiteral("Bob")), member(40, QString())};
         }},
        {"friends",
         [](TOInitiateGroupViewController* picker) {
             picker->identifyString = QStringLiteral("发起群聊");
             picker->creatDataWithArray({QVariantMap{{QStringLiteral("friend_id"), QStringLiteral("7")}, {QStringLiteral("name"), QStringLiteral("Bob")}},
                                         QVariantMap{{QStringLiteral("friend_id"), QStringLiteral("40")}}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto* picker = new TOInitiateGroupViewController;
        c.fill(picker);
        showInWindow(new RCDNavigationViewController(picker));
        settle();
        EXPECT_EQ(picker->assionArray(), (QStringList{QString(), QStringLiteral("B")}));
        ASSERT_EQ(picker->firstLetterDic().value(QString()).size(), 1);
        EXPECT_EQ(picker->firstLetterDic().value(QString()).first().identifier(), QStringLiteral("40"));
        EXPECT_EQ(picker->assignmentTableView()->numberOfRowsInSection(0), 1);
        resetScreen();
    }
}

TEST(GroupManagerPicker, StartModeHasNoLimitAndAStripThatRemoves)
{
    auto* picker = new TOInitiateGroupViewController;
    picker->identifyString = QStringLiteral("发起群聊");
    picker->isDetail = false;
    QVariantList friends;
    const QStringList people = {QStringLiteral("Ann"), QStringLiteral("Ben"), QStringLiteral("Cid"), QStringLiteral("Dan"),
                                QStringLiteral("Eve"), QStringLiteral("Fay")};
    for (int i = 0; i < people.size(); ++i)
        friends.append(QVariantMap{{QStringLiteral("friend_id"), QString::number(100 + i)}, {QStringLiteral("name"), people.at(i)}});
    picker->creatDataWithArray(friends);
    auto* navigation = new RCDNavigationViewController(picker);
    showInWindow(navigation);
    settle();
    EXPECT_EQ(picker->title(), AppLocalizedString(QStringLiteral("发起群聊")));
    for (int s = 0; s < 5; ++s)
        tapRowOf(picker->assignmentTableView(), s, 0);
    EXPECT_EQ(rightItemTitle(picker), AppLocalizedString(QStringLiteral("确定")) + QStringLiteral("(5)"));
    picker->clickToselect();
    const QString first = picker->urlString();
    picker->clickToselect();
    EXPECT_EQ(picker->urlString(), first);
    EXPECT_EQ(first, QStringLiteral("100,101,102,103,104"));
    settle();
    screenshot(QStringLiteral("groups_start_chat_strip"));

    // The second picture of the strip: its person goes, the others stay in order.
    picker->clickToImageView(1);
    settle();
    EXPECT_EQ(picker->sameArray(), (QStringList{QStringLiteral("100"), QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104")}));

    // Shown again: every choice is gone and the button says so.
    navigation->pushViewController(new BaseViewController, false);
    settle();
    navigation->popViewController(false);
    settle();
    EXPECT_TRUE(picker->sameArray().isEmpty());
    EXPECT_EQ(rightItemTitle(picker), AppLocalizedString(QStringLiteral("确定")));
}

TEST(GroupMemberList, ShowsEveryMemberAndFollowsTheListWhenShownAgain)
{
    QList<std::shared_ptr<TOContactsModel>> members;
    for (int i = 0; i < 23; ++i) {
        auto m = std::make_shared<TOContactsModel>();
        m->contactId = QString::number(30000 + i);
        m->nickName = QStringLiteral("成员%1").arg(i);
        members.append(m);
    }
    auto* list = new TOGroupMemberListCollectionViewController;
    list->setTitle(AppLocalizedString(QStringLiteral("群成员")));
    list->setDataArray(members);
    NavigationController* navigation = showPushed(list);
    EXPECT_EQ(list->title(), AppLocalizedString(QStringLiteral("群成员")));
    ASSERT_NE(list->collectionView(), nullptr);
    EXPECT_EQ(list->collectionView()->numberOfItemsInSection(0), 23);
    EXPECT_NE(findByText(QStringLiteral("成员0")), nullptr);
    screenshot(QStringLiteral("groups_member_list_many"));

    // A changed list shows the next time the screen comes back, and not before.
    members.removeLast();
    members.removeLast();
    list->setDataArray(members);
    EXPECT_EQ(list->collectionView()->numberOfItemsInSection(0), 23);
    navigation->pushViewController(new BaseViewController, false);
    settle();
    navigation->popViewController(false);
    settle();
    EXPECT_EQ(list->memberArray().size(), 21);
    EXPECT_EQ(list->collectionView()->numberOfItemsInSection(0), 21);
}

TEST(Colleagues, TitleCountsRowsKeepOrderAndSearchIsLiteral)
{
    struct Case {
        QStringList names;
    };
    const QList<Case> cases = {{{}}, {{QStringLiteral("张伟"), QStringLiteral("Wang"), QStringLiteral("wang"), QStringLiteral("李四")}}};
    for (const Case& c : cases) {
        auto* screen = new TOColleagueViewController;
        for (const QString& name : c.names) {
            auto colleague = std::make_shared<TOInitiateGroupModel>();
            colleague->nameString = name;
            colleague->imageName = QStringLiteral("girl");
            screen->colleagueArray.append(colleague);
        }
        auto* navigation = new RCDNavigationViewController(screen);
        showInWindow(navigation);
        settle();
        EXPECT_EQ(screen->title(), QStringLiteral("同事(%1)").arg(c.names.size()));
        ASSERT_EQ(screen->TheOneTableview()->numberOfRowsInSection(0), c.names.size());
        for (int i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(screen->searchArray().at(i)->nameString, c.names.at(i));
        if (!c.names.isEmpty()) {
            expectAvatarsInsideTheirRows(screen->TheOneTableview());
            screenshot(QStringLiteral("groups_colleagues"));
            typeInto(screen->messageSearchBar()->searchField(), QStringLiteral("W"));
            settle();
            ASSERT_EQ(screen->dateArray().size(), 1);
            EXPECT_EQ(screen->dateArray().first()->nameString, QStringLiteral("Wang"));
            typeText(QStringLiteral("x"));
            settle();
            EXPECT_TRUE(screen->dateArray().isEmpty());
            tapRowOf(screen->TheOneTableview(), 0, 0);
            EXPECT_EQ(navigation->topViewController(), screen);
        }
        resetScreen();
    }
}

TEST(DepartmentHeader, TapsFlipTheFlagAndTheLookFollowsTheRecord)
{
    TableView table;
    auto* head = TODepartmentHeadView::headViewWithTableView(&table);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->reuseIdentifier(), QStringLiteral("departmentHeadView"));
    EXPECT_EQ(head->titleLabel()->text(), QStringLiteral("技术部门"));
    auto department = std::make_shared<TODepartmentGroupModel>();
    department->nameStr = QStringLiteral("市场部");
    EXPECT_FALSE(department->isOpen());
    head->setDepartmentGroupModel(department);
    EXPECT_EQ(head->titleLabel()->text(), QStringLiteral("市场部"));
    EXPECT_TRUE(Geometry::transform(head->arrowImageView()).isIdentity());
    EXPECT_FALSE(head->lineView()->isHidden());

    // No delegate: the flag still flips.
    head->contentViewOnTap();
    EXPECT_TRUE(department->isOpen());
    head->setDepartmentGroupModel(department);
    EXPECT_NEAR(Geometry::transform(head->arrowImageView()).m12(), 1.0, 1e-9) << "a quarter turn";
    EXPECT_TRUE(head->lineView()->isHidden());

    DepartmentTaps taps;
    head->setDelegate(&taps);
    head->contentViewOnTap();
    head->contentViewOnTap();
    EXPECT_EQ(taps.taps, 2);
    EXPECT_TRUE(department->isOpen());
    head->contentViewOnTap();
    EXPECT_FALSE(department->isOpen());
    delete head;
}

TEST(DepartmentHeader, ShownAsSectionHeaders)
{
    // The headers on a pushed page of their own, titled and with its way back, as a list shows them.
    auto* navigation = new RCDNavigationViewController(new BaseViewController);
    showInWindow(navigation);
    auto* screen = new BaseViewController;
    screen->setTitle(QStringLiteral("部门"));
    navigation->pushViewController(screen, false);
    settle();
    QWidget* area = screen->view();
    const QList<QString> departmentNames = {QStringLiteral("技术部"), QStringLiteral("市场部")};
    int y = 0;
    QList<TODepartmentHeadView*> heads;
    for (int i = 0; i < departmentNames.size(); ++i) {
        auto* head = new TODepartmentHeadView(QStringLiteral("departmentHeadView"), area);
        heads.append(head);
        auto department = std::make_shared<TODepartmentGroupModel>();
        department->nameStr = departmentNames.at(i);
        department->open = i == 0;
        head->setDepartmentGroupModel(department);
        Geometry::setFrame(head, QRectF(0, y, 375, 56));
        head->show();
        y += 56;
    }
    settle();
    screenshot(QStringLiteral("groups_department_headers"));
    EXPECT_NE(findByText(QStringLiteral("市场部")), nullptr);
    // The content view is white: the band between the name and the arrow shows it.
    const QImage shot = Screen::main().screenshot();
    for (TODepartmentHeadView* head : heads) {
        const QPoint at = head->contentView()->mapTo(&Screen::main(), QPoint(300, 10));
        EXPECT_EQ(QColor(shot.pixel(int(at.x() * Screen::kScale), int(at.y() * Screen::kScale))), QColor(Qt::white))
            << head->titleLabel()->text().toStdString();
    }
}
