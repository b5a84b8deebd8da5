/*
 * Shows a group's card with its name, picture and first few members, and lets the user join.
 * creatUI builds the panels from m_preaGroupModel, and the first appearance requests the members,
 * whose reply fills m_dataArray. That full list feeds the short member row, the page with all
 * members and the detail page of a tapped member. Joining is a separate request; its success is
 * written to local storage before the card reports it and closes. Both replies may arrive when the
 * card is gone, so they test their handle before touching it.
 */
#include "groups/TOJoinInGroupViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "groups/TOGroupMemberListCollectionViewController.h"
#include "groups/TOGroupModel.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <QUrl>

namespace {
// Limits the row on the card only; m_dataArray keeps the whole list for the page with all members.
constexpr int kJoinCardShownMembers = 5;
const QColor kJoinCardGreen(64, 194, 46);
}  // namespace

TOJoinInGroupViewController::TOJoinInGroupViewController(QObject* parent) : BaseViewController(parent) {}

// Lays the card out from top to bottom at fixed heights: header from 10 to 90, members from 100 to
// 220, text box from 230 to 320, each 10 points apart, then the button at 345. The group model is
// read at the end, so it has to be set by then for the name and picture to be filled in here.
void TOJoinInGroupViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("群资料")));
    QWidget* root = view();
    Geometry::setBackgroundColor(root, Color::rgb(240, 240, 240));
    const double width = Geometry::bounds(root).width();

    auto* header = new QWidget(root);
    Geometry::setBackgroundColor(header, Qt::white);
    Geometry::setFrame(header, QRectF(0, 10, width, 80));
    m_headImgView = new ImageTouchView(header);
    m_headImgView->setObjectName(QStringLiteral("joinGroupHead"));
    Geometry::setFrame(m_headImgView, QRectF(15, 10, 60, 60));
    Geometry::setCornerRadius(m_headImgView, 4);
    m_groupNameLabel = new Label(header);
    m_groupNameLabel->setObjectName(QStringLiteral("joinGroupName"));
    m_groupNameLabel->setFont(Fonts::systemFont(17));
    // Leaves 15 points free on the right: on a view 390 wide the name runs from 90 to 375. Its
    // middle, 29 + 11, is level with the middle of the picture, 10 + 30.
    Geometry::setFrame(m_groupNameLabel, QRectF(90, 29, width - 105, 22));

    auto* members = new QWidget(root);
    Geometry::setBackgroundColor(members, Qt::white);
    Geometry::setFrame(members, QRectF(0, 100, width, 120));
    m_showGroupMemberInfoLabel = new Label(members);
    m_showGroupMemberInfoLabel->setFont(Fonts::systemFont(14));
    m_showGroupMemberInfoLabel->setTextColor(Color::rgb(120, 120, 120));
    m_showGroupMemberInfoLabel->setText(QStringLiteral("  ") + AppLocalizedString(QStringLiteral("群主/群成员")));
    Geometry::setFrame(m_showGroupMemberInfoLabel, QRectF(5, 0, width - 80, 24));
    m_seeAllBtn = new Button(ButtonType::Custom, members);
    m_seeAllBtn->setObjectName(QStringLiteral("joinGroupSeeAll"));
    m_seeAllBtn->setTitle(AppLocalizedString(QStringLiteral("全部>")));
    m_seeAllBtn->setTitleColor(Color::rgb(120, 120, 120));
    m_seeAllBtn->titleLabel()->setFont(Fonts::systemFont(14));
    Geometry::setFrame(m_seeAllBtn, QRectF(width - 70, 0, 60, 24));
    m_seeAllBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { pushAllMemberView(m_seeAllBtn); }, this);
    m_groupMemberView = new QWidget(members);
    Geometry::setFrame(m_groupMemberView, QRectF(0, 4, width, 116));
    const QRectF area = Geometry::bounds(m_groupMemberView);
    // Starts 20 points down in a container that itself begins at 4, so the members begin at 24,
    // right below the title row of that height.
    m_groupMbView = new TOGroupMemberView(QRectF(0, 20, area.width(), area.height() - 20), m_groupMemberView);
    m_groupMbView->setObjectName(QStringLiteral("joinGroupMembers"));
    m_groupMbView->setDelegate(this);
    m_groupMbView->setNeedAddBtn(false);
    // The card has its own button for the full list, m_seeAllBtn, so the one inside the member
    // view is hidden.
    m_groupMbView->hiddenSeeAllMemberBtn();
    // The member container was added later and overlaps the button from 4 points down across the
    // full width. Without raising, it would lie over the button and could take its taps.
    m_seeAllBtn->raise();

    m_applyTextView = new TOPlaceHolderTextView(QRectF(0, 230, width, 90), root);
    m_applyTextView->setObjectName(QStringLiteral("joinGroupReason"));
    Geometry::setBackgroundColor(m_applyTextView, Qt::white);
    m_applyTextView->setPlaceHolder(AppLocalizedString(QStringLiteral("申请理由")));
    m_applyTextView->textView()->setFont(Fonts::systemFont(15));

    m_applyBtn = new Button(ButtonType::Custom, root);
    m_applyBtn->setObjectName(QStringLiteral("joinGroupApply"));
    m_applyBtn->setTitle(AppLocalizedString(QStringLiteral("加入该群聊")));
    m_applyBtn->setTitleColor(Qt::white);
    m_applyBtn->setBackgroundImage(Images::withColor(kJoinCardGreen));
    m_applyBtn->setBackgroundImage(Images::withColor(kJoinCardGreen.lighter(140)), ControlStateFlag::Disabled);
    m_applyBtn->setCornerRadius(5);
    Geometry::setFrame(m_applyBtn, QRectF(15, 345, width - 30, 44));
    m_applyBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapAddGroupBtn(m_applyBtn); }, this);

    if (m_preaGroupModel) {
        m_groupNameLabel->setText(m_preaGroupModel->name);
        m_headImgView->setImageWithURL(QUrl(m_preaGroupModel->headUrl), Images::named(QStringLiteral("my_placeholder_image")));
    } else {
        // Without a model the name stays empty and the card shows just the placeholder.
        m_headImgView->setImage(Images::named(QStringLiteral("my_placeholder_image")));
    }
}

void TOJoinInGroupViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
    if (Screen::exists())
        Screen::main().setStatusBarStyle(Screen::StatusBarStyle::LightContent);
    // Only the first appearance loads: coming back from a pushed screen keeps the list.
    if (isFirstAppear)
        loadGroupMembers();
}

// Requests the member list and fills the row on the card from the reply. Without a group model
// nothing is requested.
void TOJoinInGroupViewController::loadGroupMembers()
{
    if (!m_preaGroupModel)
        return;
    // The guarded pointer does not keep the card alive: if it is destroyed before the reply, self
    // is null and the reply is dropped.
    QPointer<TOJoinInGroupViewController> self(this);
    TOContactsManager::queryGroupMemberWithGroupId(m_preaGroupModel->groupId, [self](int result, const QVariant& data) {
        if (!self)
            return;
        // A failed request returns before the list is cleared, so members loaded earlier stay.
        if (result != 1) {
            self->showText(QStringLiteral("群成员获取失败"));
            return;
        }
        self->m_dataArray.clear();
        for (const QVariant& entry : data.toList()) {
            // Entries that are not maps, or that give no model, are left out, so positions in
            // m_dataArray may differ from those in the reply.
            if (entry.typeId() != QMetaType::QVariantMap)
                continue;
            if (auto member = TOContactsModel::initWithGroupMemberDic(entry.toMap()))
                self->m_dataArray.append(member);
        }
        // The list is already stored at this point, so the page with all members can use it even
        // if the row's view no longer exists.
        if (!self->m_groupMbView)
            return;
        // mid() copes with short lists: three members give three, eight give the first five.
        // Taking them from the front keeps a row's index equal to its index in m_dataArray, which
        // groupMemberViewBeCollection relies on.
        self->m_groupMbView->setContentArray(self->m_dataArray.mid(0, kJoinCardShownMembers));
        self->m_groupMbView->reloadData();
    });
}

// Sends the join request and handles its reply. A result other than 1 counts as failure: it shows
// a message if the card still exists, stores nothing and leaves the card open.
void TOJoinInGroupViewController::tapAddGroupBtn(Button* sender)
{
    if (!m_preaGroupModel)
        return;
    // Copied into the reply handler, so the id is at hand there without going through the card or
    // its model.
    const QString groupId = m_preaGroupModel->groupId;
    Retained self(this);
    TOContactsManager::requestFriendWithdestId(groupId, QStringLiteral("2"), [self, groupId](int result, const QVariant& data) {
        if (result != 1) {
            if (self)
                self->showText(QStringLiteral("加群失败"));
            return;
        }
        // A reply without the group's id stores the card's own group.
        QString joined = Values::string(data.toMap().value(QStringLiteral("id")));
        if (joined.isEmpty())
            joined = groupId;
        // Stored before the check of self, so a successful join is recorded even if the card has
        // gone in the meantime.
        TOSQDBGroupDataModel::sharedInstance().uploadGroupDataWithDic({{QStringLiteral("destId"), joined}});
        if (!self)
            return;
        self->showText(QStringLiteral("加群成功"));
        // A second join answered after the first closed the card finds nothing more to close.
        self->popViewController();
    });
}

// Hands over the full m_dataArray, not just the members shown on the card. If the members have not
// arrived yet, the page gets an empty list.
void TOJoinInGroupViewController::pushAllMemberView(Button*)
{
    auto* list = new TOGroupMemberListCollectionViewController;
    list->setDataArray(m_dataArray);
    list->setTitle(AppLocalizedString(QStringLiteral("群成员")));
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(list, true);
    else
        delete list;
}

// Opens the detail page of a tapped member. The index refers to m_dataArray, of which the row
// shows the front part; an index outside the list is ignored.
void TOJoinInGroupViewController::groupMemberViewBeCollection(const IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_dataArray.size())
        return;
    const auto& member = m_dataArray.at(indexPath.row);
    auto* page = new TODetailViewController;
    page->setHidesBottomBarWhenPushed(true);
    // The contact's id is converted to an integer for the page, while the member model itself is
    // passed along below.
    page->setUserId(Values::integerValue(member->contactId));
    page->setName(member->nickName);
    page->setPreFriend(member);
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(page, true);
    else
        delete page;
}
