/*
 * Lets the user tick friends from an indexed table and then either opens the set-up screen for a
 * new group or asks the server to add them to an existing one. Loading fills a dictionary of
 * friends by index key and a sorted key list, and the table callbacks go from section to key to
 * friend through these two. Ticks live in two parallel lists, one of index paths and one of
 * friends, which checkChooseWithIndex changes together for both row taps and button taps. The
 * confirm button reads the friends list, and the mode is worked out from the title whenever it is
 * needed.
 */
#include "groups/TOCreatGroupViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOContactsSearchContactViewController.h"
#include "groups/TOChooseGroupsViewController.h"
#include "groups/TOGroupModel.h"
#include "groups/ToSetUpGroupMemberVC.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <QCollator>

#include <algorithm>

namespace {
const QString kPickerCellId = QStringLiteral("TOCreatGroupUserTableViewCell");
// These heights are used both to build the bars and to place the table between them, so the table
// starts at 53 + 54 = 107.
constexpr double kPickerSearchHeight = 53;
constexpr double kPickerGroupRowHeight = 54;
constexpr double kPickerBottomHeight = 46;
constexpr int kPickerAddDelayMs = 500;
}  // namespace

TOCreatGroupViewController::TOCreatGroupViewController(QObject* parent) : BaseTableViewController(parent)
{
    setRowInset(10);
}

bool TOCreatGroupViewController::isAddMode() const
{
    // The mode is not stored, so the opener has to set this exact localised title before the view
    // loads. A title changed later would switch what the confirm button does while the list still
    // shows the friends of the former mode.
    return title() == AppLocalizedString(QStringLiteral("添加群成员"));
}

QStringList TOCreatGroupViewController::sortedKeys(const QStringList& keys)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    QStringList sorted = keys;
    // When exactly one key is "#" the answer depends on which side it is; two "#" fall through to
    // the collator and compare equal, which keeps the strict ordering std::sort requires. So B, #,
    // a becomes #, a, B, and numeric mode puts 2 before 10.
    std::sort(sorted.begin(), sorted.end(), [&collator](const QString& a, const QString& b) {
        // "#" (the friends without a letter) comes first, whatever the collation says of it.
        if ((a == QStringLiteral("#")) != (b == QStringLiteral("#")))
            return a == QStringLiteral("#");
        return collator.compare(a, b) < 0;
    });
    return sorted;
}

void TOCreatGroupViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    if (title().isEmpty())
        setTitle(AppLocalizedString(QStringLiteral("选择联系人")));
    tableView()->setObjectName(QStringLiteral("creatGroupTable"));
    tableView()->registerCellFactory(kPickerCellId, [] { return new TOCreatGroupUserTableViewCell(kPickerCellId); });
    // Needs the final title, because the mode decides which friends are queried, and the cell
    // factory, because the load ends by reloading the table.
    loadContactDataFromSQDB();
    buildChrome();
}

void TOCreatGroupViewController::buildChrome()
{
    QWidget* root = view();
    // Measured once: the frames built from it below stay as they are, while viewDidLayoutSubviews
    // later resizes just the table and the bottom bar.
    const double width = Geometry::bounds(root).width();

    auto* search = new QWidget(root);
    search->setObjectName(QStringLiteral("creatGroupSearch"));
    Geometry::setFrame(search, QRectF(0, 0, width, kPickerSearchHeight));
    Geometry::setBackgroundColor(search, Geometry::backgroundColor(root));
    auto* box = new QWidget(search);
    Geometry::setFrame(box, QRectF(10, (kPickerSearchHeight - 32) / 2, width - 20, 32));
    Geometry::setBackgroundColor(box, Qt::white);
    Geometry::setCornerRadius(box, 16);
    auto* placeholder = new Label(AppLocalizedString(QStringLiteral("搜索TA...")), box);
    placeholder->setFont(Fonts::font(QStringLiteral("PingFangSC-Regular"), 12));
    placeholder->setTextColor(Color::rgb(199, 199, 199));
    placeholder->sizeToFit();
    const QSizeF textSize = Geometry::frame(placeholder).size();
    // The text is centred inside the box, not the screen, hence width - 20; sizeToFit has to come
    // first to give a size. With width 375 and a text 40 wide, it starts at 157.5 and the glass at
    // 139.5, leaving 4 between them.
    Geometry::setOrigin(placeholder, QPointF((width - 20 - textSize.width()) / 2, (32 - textSize.height()) / 2));
    auto* glass = new ImageView(box);
    glass->setImage(Images::named(QStringLiteral("search")));
    glass->setContentMode(ContentMode::ScaleAspectFit);
    Geometry::setFrame(glass, QRectF(Geometry::frame(placeholder).left() - 18, 9, 14, 14));
    new TapGesture(search, [this](GestureRecognizer&) { onSeachClick(); });
    m_searchBar = search;

    auto* groupRow = new QWidget(root);
    groupRow->setObjectName(QStringLiteral("creatGroupChooseGroup"));
    Geometry::setFrame(groupRow, QRectF(0, kPickerSearchHeight, width, kPickerGroupRowHeight));
    Geometry::setBackgroundColor(groupRow, Qt::white);
    auto* icon = new ImageView(groupRow);
    icon->setImage(Images::named(QStringLiteral("group")));
    icon->setCornerRadius(17);
    icon->setClipsToBounds(true);
    Geometry::setFrame(icon, QRectF(10, (kPickerGroupRowHeight - 34) / 2, 34, 34));
    auto* label = new Label(AppLocalizedString(QStringLiteral("选择一个群")), groupRow);
    label->setFont(Fonts::systemFont(16));
    label->setTextColor(Qt::black);
    Geometry::setFrame(label, QRectF(54, 0, width - 100, kPickerGroupRowHeight));
    auto* arrow = new ImageView(groupRow);
    arrow->setImage(Images::named(QStringLiteral("arrow_right")));
    arrow->setContentMode(ContentMode::Center);
    Geometry::setFrame(arrow, QRectF(width - 18, (kPickerGroupRowHeight - 14) / 2, 8, 14));
    new TapGesture(groupRow, [this](GestureRecognizer&) { toChooseGroup(); });
    m_chooseGroupRow = groupRow;

    auto* bottom = new QWidget(root);
    bottom->setObjectName(QStringLiteral("creatGroupBottomBar"));
    Geometry::setBackgroundColor(bottom, Qt::white);
    auto* chosen = new Label(AppLocalizedString(QStringLiteral("已选择:")), bottom);
    chosen->setFont(Fonts::systemFont(14));
    chosen->setTextColor(Color::rgb(0, 175, 240));
    chosen->sizeToFit();
    Geometry::setOrigin(chosen, QPointF(10, (kPickerBottomHeight - Geometry::frame(chosen).height()) / 2));
    auto* count = new Label(bottom);
    count->setObjectName(QStringLiteral("totalMember"));
    count->setFont(Fonts::systemFont(14));
    count->setTextColor(Color::rgb(0, 175, 240));
    Geometry::setFrame(count, QRectF(Geometry::frame(chosen).right() + 10, 0, 100, kPickerBottomHeight));
    m_totalMember = count;
    auto* confirm = new Button(ButtonType::Custom, bottom);
    confirm->setObjectName(QStringLiteral("creatGroupConfirm"));
    confirm->setTitle(AppLocalizedString(QStringLiteral("确定")));
    confirm->setTitleColor(Qt::white);
    confirm->titleLabel()->setFont(Fonts::systemFont(14));
    Geometry::setBackgroundColor(confirm, Color::rgb(0, 175, 240));
    confirm->setCornerRadius(16);
    Geometry::setFrame(confirm, QRectF(width - 10 - 80, (kPickerBottomHeight - 32) / 2, 80, 32));
    confirm->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { creatGroupBtn(); }, this);
    m_bottomBar = bottom;
    // Shows the count for zero ticks at once, which needs m_totalMember to be set already.
    updateCount();
    // Qt keeps a child widget hidden when it is added to a parent that is already visible, so the
    // three bars are shown explicitly.
    search->show();
    groupRow->show();
    bottom->show();
    // The bottom bar has no frame of its own until this pass gives it one.
    viewDidLayoutSubviews();
}

void TOCreatGroupViewController::viewDidLayoutSubviews()
{
    BaseTableViewController::viewDidLayoutSubviews();
    const QRectF bounds = Geometry::bounds(view());
    // At a height of 667 the table takes 667 - 107 - 46 = 514 and the bottom bar starts at 621.
    // The null check on the bar covers a layout pass that comes before buildChrome, and qMax keeps
    // the table's height from going negative in a very low view.
    const double top = kPickerSearchHeight + kPickerGroupRowHeight;
    if (tableView())
        Geometry::setFrame(tableView(), QRectF(0, top, bounds.width(), qMax(0.0, bounds.height() - top - kPickerBottomHeight)));
    if (m_bottomBar)
        Geometry::setFrame(m_bottomBar, QRectF(0, bounds.height() - kPickerBottomHeight, bounds.width(), kPickerBottomHeight));
}

void TOCreatGroupViewController::loadContactDataFromSQDB()
{
    auto& friends = TOSQDBContactsDataModel::sharedInstance();
    // The member list is read afresh from the store and written into the shared group model, so
    // other holders of that model see it too. The query then leaves those members out; with no
    // group model it gets an empty list and leaves out nobody.
    if (isAddMode()) {
        // Without the group's stored record there are no members to leave out.
        if (m_preaGroupModel)
            m_preaGroupModel->groupMemberArray =
                TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupId(m_preaGroupModel->groupId);
        m_contactsDic = friends.queryDataFromDataBaseDelGroupMember(m_preaGroupModel ? m_preaGroupModel->groupMemberArray
                                                                                     : TOSQDBContactsDataModel::Contacts());
    } else {
        m_contactsDic = friends.queryDataFromDataBase();
    }
    // The dictionary's own key order is not the display order, so this list defines the sections.
    // It must be rebuilt whenever the dictionary changes, and as ticks are kept by section and
    // row, they fit only the lists they were made on.
    m_indexPathArray = sortedKeys(m_contactsDic.keys());
    tableView()->reloadData();
}

void TOCreatGroupViewController::updateCount()
{
    if (m_totalMember)
        m_totalMember->setText(QString::number(m_selectedIndexArray.size()) + AppLocalizedString(QStringLiteral("人")));
}

void TOCreatGroupViewController::checkChooseWithIndex(const IndexPath& index)
{
    // A path already present means untick. Both lists lose the same position: with ticks (0,1),
    // (0,4) and (2,0), choosing (0,4) removes entry 1 from each and leaves two. Returning at once
    // also ends the loop before it walks the shortened list.
    for (int i = 0; i < m_selectedIndexArray.size(); ++i) {
        const IndexPath& entry = m_selectedIndexArray.at(i);
        if (entry.section == index.section && entry.row == index.row) {
            m_selectedIndexArray.removeAt(i);
            m_selectedArray.removeAt(i);
            updateCount();
            return;
        }
    }
    // value() gives a null pointer for a row outside the list, so such a path adds nothing and
    // allSelectedID can use its friends without a null check.
    const auto person = m_contactsDic.value(m_indexPathArray.value(index.section)).value(index.row);
    if (!person)
        return;
    // Appending to both lists keeps them aligned and in the order of ticking.
    m_selectedIndexArray.append(index);
    m_selectedArray.append(person);
    updateCount();
}

void TOCreatGroupViewController::selectedCell(const IndexPath& index)
{
    // No redraw here, since the cell has already flipped its button before calling.
    checkChooseWithIndex(index);
}

bool TOCreatGroupViewController::checkSelectedButtonWithIndex(const IndexPath& index) const
{
    return std::any_of(m_selectedIndexArray.begin(), m_selectedIndexArray.end(), [&index](const IndexPath& entry) {
        return entry.section == index.section && entry.row == index.row;
    });
}

QString TOCreatGroupViewController::allSelectedID() const
{
    QStringList ids;
    // Ids come in the order of ticking, so friends 7 and then 12 give "7,12".
    for (const auto& person : m_selectedArray)
        ids.append(person->contactId);
    return ids.join(QLatin1Char(','));
}

void TOCreatGroupViewController::creatGroupBtn()
{
    if (m_selectedArray.isEmpty()) {
        showText(QStringLiteral("您还未选择群成员哦"));
        return;
    }
    // Comes before the minimum of three, since a single friend is enough for an addition: two
    // ticks are sent in this mode but refused for a new group.
    if (isAddMode()) {
        tapRightNavigationBar(nullptr);
        return;
    }
    if (m_selectedArray.size() < 3) {
        showText(QStringLiteral("群成员数量不能小于三人"));
        return;
    }
    auto* setUp = new ToSetUpGroupMemberVC;
    setUp->setSelectedArray(m_selectedArray);
    if (navigationController())
        navigationController()->pushViewController(setUp, true);
}

void TOCreatGroupViewController::tapRightNavigationBar(Button*)
{
    // This handler overrides one of the base class, so it checks the mode itself and does nothing
    // when a new group is being prepared.
    if (!isAddMode())
        return;
    const QString ids = allSelectedID();
    // Without the group's record the server is asked for no group and refuses.
    const QString groupId = m_preaGroupModel ? m_preaGroupModel->groupId : QString(QLatin1String(""));
    const QString groupName = m_preaGroupModel ? m_preaGroupModel->name : QString(QLatin1String(""));
    Retained self(this);
    // The ids, group id and name are captured by value, so the reply works with what was sent even
    // if the ticks change meanwhile. The screen may be gone when it arrives, hence the checks on
    // self.
    TOContactsManager::addGroupMemberWithinviteIds(ids, groupId, [self, ids, groupId, groupName](int result, const QVariant&) {
        // Any result but 1 is a failure and ends here, with the local store untouched and no
        // notification posted.
        if (result != 1) {
            if (self)
                self->showText(QStringLiteral("添加群成员失败"));
            return;
        }
        // Runs whether or not the screen still exists, and passes all new members as one
        // comma-separated userId.
        TOSQDBGroupDataModel::sharedInstance().uploadGroupMemberDataWithUserFriendDic(
            {{QStringLiteral("destId"), groupId}, {QStringLiteral("userId"), ids}});
        // The notifications go out 500 ms after the store call, and they do not depend on self:
        // the group lists must refresh even when this screen has closed. The screen pops last.
        Dispatch::after(kPickerAddDelayMs, [self, groupName, groupId] {
            auto& center = NotificationCenter::defaultCenter();
            center.post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS"));
            center.post(QStringLiteral("NOTIFICATION_REFRESH_GROUPS_NAME"), {}, {{QStringLiteral("name"), groupName}, {QStringLiteral("groupId"), groupId}});
            // After two adds the later one finds the picker popped already.
            if (self)
                self->popViewController();
        });
    });
}

void TOCreatGroupViewController::onSeachClick()
{
    if (navigationController())
        navigationController()->pushViewController(new TOContactsSearchContactViewController, false);
}

void TOCreatGroupViewController::toChooseGroup()
{
    auto* picker = new TOChooseGroupsViewController;
    picker->setViewTag(QStringLiteral("Chat"));
    if (navigationController())
        navigationController()->pushViewController(picker, true);
}

int TOCreatGroupViewController::numberOfSectionsInTableView(TableView*)
{
    return int(m_indexPathArray.size());
}

int TOCreatGroupViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    // Goes from section to key to friends: with the keys # and A, section 1 counts the friends
    // under A.
    return int(m_contactsDic.value(m_indexPathArray.value(section)).size());
}

QString TOCreatGroupViewController::tableViewTitleForHeaderInSection(TableView*, int section)
{
    return m_indexPathArray.value(section);
}

TableViewCell* TOCreatGroupViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                         const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOCreatGroupUserTableViewCell*>(tableView->dequeueReusableCell(kPickerCellId));
    if (!cell)
        cell = new TOCreatGroupUserTableViewCell(kPickerCellId);
    // Has to precede the fill, which reads the list. The cell gets the address of the member, not
    // a copy, so it sees later ticks and must not use it after this screen is gone.
    cell->setSelectedArray(&m_selectedArray);
    cell->creatCellWithContactModel(m_contactsDic.value(m_indexPathArray.value(indexPath.section)).value(indexPath.row),
                                    indexPath);
    // Overrides the tick set by the fill. That one looks for the friend's pointer, this one for
    // the position, so a friend listed in two sections is ticked just in the row that was chosen.
    cell->creatCellCheckSelectWithBool(checkSelectedButtonWithIndex(indexPath));
    cell->setDelegate(this);
    return cell;
}

double TOCreatGroupViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 51;
}

double TOCreatGroupViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 1;
}

void TOCreatGroupViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    // Unlike a button tap, a row tap leaves the cell's button alone, so the cell is brought in
    // line from the lists afterwards. If the table has no cell for the row, the tick shows at its
    // next fill.
    checkChooseWithIndex(indexPath);
    if (auto* cell = dynamic_cast<TOCreatGroupUserTableViewCell*>(tableView->cellForRowAtIndexPath(indexPath)))
        cell->creatCellCheckSelectWithBool(checkSelectedButtonWithIndex(indexPath));
}
