#include "groups/TOGroupSituationViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOGlobals.h"
#include "app/TOShowBalanceNotEnoughView.h"
#include "app/TOShowLoding.h"
#include "chatdisplay/TOGroupChatRecordsViewController.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TODetailViewController.h"
#include "groups/DeleteGroupMemberVC.h"
#include "groups/TOAddPeopleTableViewCell.h"
#include "groups/TOAnnouncementTableViewCell.h"
#include "groups/TOAloneLineTextFieldViewController.h"
#include "groups/TOCreatGroupViewController.h"
#include "groups/TOGroupMemberCollectionViewCell.h"
#include "groups/TOGroupMemberListCollectionViewController.h"
#include "groups/TOGroupModel.h"
#include "groups/TOGroupNameViewController.h"
#include "groups/TOGroupTableViewCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/images/QRCodeFilter.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "storage/TOSQDBTopListDataModel.h"

#include <QUrl>

namespace {

QString memberCountTitle(qsizetype members)
{
    return QStringLiteral("%1%2%3>").arg(AppLocalizedString(QStringLiteral("共"))).arg(members)
        .arg(AppLocalizedString(QStringLiteral("人")));
}

const QString kSituationGroupCell = QStringLiteral("Group");
const QString kSituationChatFileCell = QStringLiteral("ChatFile");
const QString kSituationAddPeopleCell = QStringLiteral("AddPeople");
const QString kSituationAnnouncementCell = QStringLiteral("Announcement");
constexpr int kSituationPopDelayMs = 250;
constexpr int kSituationGridShown = 4;

QList<std::shared_ptr<TOContactsModel>> situationGridMembers(const QList<std::shared_ptr<TOContactsModel>>& all)
{
    return all.size() < 5 ? all : all.mid(0, kSituationGridShown);
}

}  // namespace

TOGroupSituationViewController::TOGroupSituationViewController(QObject* parent) : BaseTableViewController(parent)
{
    setRowInset(10);
}

TOGroupSituationViewController::~TOGroupSituationViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

TOGroupSituationViewControllerDelegate* TOGroupSituationViewController::delegate() const
{
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void TOGroupSituationViewController::setDelegate(TOGroupSituationViewControllerDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject*>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

void TOGroupSituationViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("聊天详情")));
    tableView()->setObjectName(QStringLiteral("groupSituationTable"));
    getGroupMemberInfo();
    queryStauts();
    creatTableView();
    reloadData();
    QPointer<TOGroupSituationViewController> self(this);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("NOTIFICATION_REFRESH_GROUPS"),
                                                    [self](const Notification&) {
        // The store may post from its own queue after a member left.
        Dispatch::onMain([self] {
            if (self)
                self->reloadData();
        });
    });
}

void TOGroupSituationViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    if (tableView())
        tableView()->reloadData();
}

void TOGroupSituationViewController::viewDidLayoutSubviews()
{
    BaseTableViewController::viewDidLayoutSubviews();
    const QRectF bounds = Geometry::bounds(view());
    if (tableView())
        Geometry::setFrame(tableView(), QRectF(0, 10, bounds.width(), qMax(0.0, bounds.height() - 10)));
}

void TOGroupSituationViewController::queryStauts()
{
    m_topFlag = TOSQDBTopListDataModel::sharedInstance().queryTopFlagWithDestId(groupIdText(),
                                                                               QString::number(m_fromType));
    m_disturbFlag = TOSQDBGroupDataModel::sharedInstance().queryGroupReceiveTipWithGroupId(groupIdText());
    m_isShowName = TOGlobals::groupShowNameIsShowNameIdWith(groupIdText());
}

void TOGroupSituationViewController::reloadData()
{
    if (m_mainView) {
        m_mainView->hide();
        m_mainView->deleteLater();
    }
    creatview();
    getInfoFromGroup(m_destId);
    getGroupMemberInfo();
    showMembersInGrid();
}

void TOGroupSituationViewController::getInfoFromGroup(qint64 groupId)
{
    const auto groups = TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(QString::number(groupId));
    m_groupModel = groups.isEmpty() ? nullptr : groups.first();
}

void TOGroupSituationViewController::showMembersInGrid()
{
    if (m_groupMemberView)
        m_groupMemberView->setContentArray(situationGridMembers(m_groupMemberArray));
    if (tableView())
        tableView()->reloadData();
}

void TOGroupSituationViewController::getAllPeopleDetail()
{
    m_groupMemberArray = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupId(groupIdText());
    showMembersInGrid();
}

void TOGroupSituationViewController::getGroupMemberInfo()
{
    const QString groupId = groupIdText();
    auto& groups = TOSQDBGroupDataModel::sharedInstance();
    const auto stored = groups.queryDataFromGroupMemberDataBaseWithGroupId(groupId);
    // A group the user was removed from keeps no members: the server's list would bring them back.
    if (!stored.isEmpty() || groups.isRemoved(groupId)) {
        m_groupMemberArray = stored;
        showMembersInGrid();
        return;
    }
    TOShowLoding::sharedInstance().showLoading();
    QPointer<TOGroupSituationViewController> self(this);
    const auto mark = groups.removalMark(groupId);
    TOContactsManager::queryGroupMemberWithGroupId(groupId, [self, groupId, mark](int result, const QVariant& data) {
        TOShowLoding::sharedInstance().hiddenLoading();
        if (result != 1 || TOSQDBGroupDataModel::sharedInstance().removedSince(mark))
            return;
        QList<std::shared_ptr<TOContactsModel>> members;
        for (const QVariant& entry : data.toList()) {
            if (entry.typeId() != QMetaType::QVariantMap)
                continue;
            if (auto member = TOContactsModel::initWithGroupMemberDic(entry.toMap()))
                members.append(member);
        }
        if (self) {
            self->m_groupMemberArray = members;
            self->showMembersInGrid();
        }
        // The members are stored also when the page was left meanwhile.
        auto& store = TOSQDBGroupDataModel::sharedInstance();
        if (!members.isEmpty())
            store.initGroupMemberTabel(groupId);
        for (const auto& member : std::as_const(members))
            store.upDataToGroupMemberDataBaseWithContactModel(*member, groupId);
        // The count follows the member table once the fetched members are in it.
        if (self && self->m_seeAllMemberBtn)
            self->m_seeAllMemberBtn->setTitle(
                memberCountTitle(store.queryDataFromGroupMemberDataBaseWithGroupId(groupId).size()));
    });
}

void TOGroupSituationViewController::creatTableView()
{
    const QRectF bounds = Geometry::bounds(view());
    Geometry::setFrame(tableView(), QRectF(0, 10, bounds.width(), bounds.height() - 10));
    deleteBtnView();
    tableView()->registerCellFactory(kSituationGroupCell, [] { return new TOGroupTableViewCell(kSituationGroupCell); });
    tableView()->registerCellFactory(kSituationChatFileCell,
                                     [] { return new TOChatFileTableViewCell(kSituationChatFileCell); });
    tableView()->registerCellFactory(kSituationAddPeopleCell,
                                     [] { return new TOAddPeopleTableViewCell(kSituationAddPeopleCell); });
    tableView()->registerCellFactory(kSituationAnnouncementCell,
                                     [] { return new TOAnnouncementTableViewCell(kSituationAnnouncementCell); });
}

void TOGroupSituationViewController::creatview()
{
    const double width = Screen::bounds().width();
    const double c = (width - 30) / 5 * 1.25 + 5;
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("groupSituationHeader"));
    Geometry::setFrame(header, QRectF(0, 0, width, c + 10));
    Geometry::setBackgroundColor(header, Qt::white);
    auto* caption = new Label(AppLocalizedString(QStringLiteral("群成员")), header);
    caption->setFont(Fonts::systemFont(15));
    caption->setTextColor(Color::rgb(29, 34, 44));
    Geometry::setFrame(caption, QRectF(10, 0, 80, 20));
    const auto stored = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupId(groupIdText());
    auto* seeAll = new Button(ButtonType::Custom, header);
    seeAll->setObjectName(QStringLiteral("seeAllMemberBtn"));
    seeAll->setTitle(memberCountTitle(stored.size()));
    seeAll->setTitleColor(Color::rgb(151, 151, 151));
    seeAll->titleLabel()->setFont(Fonts::systemFont(15));
    seeAll->setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
    Geometry::setBackgroundColor(seeAll, Qt::white);
    Geometry::setFrame(seeAll, QRectF(80, 0, width - 80, 20));
    seeAll->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapSellAllMemberBtn(); }, this);
    m_seeAllMemberBtn = seeAll;
    auto* grid = new TOGroupMemberView(QRectF(0, 20, width, c), header);
    grid->setDelegate(this);
    grid->setNeedAddBtn(true);
    m_groupMemberView = grid;
    m_mainView = header;
    tableView()->setTableHeaderView(header);
}

void TOGroupSituationViewController::deleteBtnView()
{
    const double width = Screen::bounds().width();
    auto* footer = new QWidget;
    Geometry::setFrame(footer, QRectF(0, 0, width, 70));
    auto* quit = new Button(ButtonType::Custom, footer);
    quit->setObjectName(QStringLiteral("delteBtn"));
    quit->setTitle(AppLocalizedString(QStringLiteral("删除并退出群组")));
    quit->setTitleColor(Qt::white);
    quit->titleLabel()->setFont(Fonts::systemFont(14));
    Geometry::setBackgroundColor(quit, Color::rgb(255, 80, 63));
    quit->setCornerRadius(22);
    Geometry::setFrame(quit, QRectF(15, 15, width - 30, 44));
    QPointer<TOGroupSituationViewController> self(this);
    quit->addTarget(ControlEventFlag::TouchUpInside, [self](Control*) {
        if (!self)
            return;
        self->showConfirm(AppLocalizedString(QStringLiteral("是否退出此群？")), [self] {
            if (self)
                self->deleteGroup();
        });
    }, this);
    m_delteBtn = quit;
    tableView()->setTableFooterView(footer);
}

QString TOGroupSituationViewController::myGroupNickname() const
{
    const auto rows = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(
        groupIdText(), StringExtension::acquireUserId());
    if (rows.isEmpty() || !rows.first())
        return {};
    const auto& me = *rows.first();
    return !me.markName.isEmpty() ? me.markName : me.nickName;
}

int TOGroupSituationViewController::numberOfSectionsInTableView(TableView*)
{
    return 4;
}

int TOGroupSituationViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    static const int rows[] = {2, 2, 3, 2};
    return section >= 0 && section < 4 ? rows[section] : 0;
}

TableViewCell* TOGroupSituationViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                             const IndexPath& indexPath)
{
    const int section = indexPath.section;
    const int row = indexPath.row;
    if (section == 0 && row == 1) {
        auto* cell = dynamic_cast<TOAddPeopleTableViewCell*>(tableView->dequeueReusableCell(kSituationAddPeopleCell));
        if (!cell)
            cell = new TOAddPeopleTableViewCell(kSituationAddPeopleCell);
        cell->nameLable()->setText(AppLocalizedString(QStringLiteral("群二维码")));
        return cell;
    }
    if (section == 3) {
        auto* cell = dynamic_cast<TOGroupTableViewCell*>(tableView->dequeueReusableCell(kSituationGroupCell));
        if (!cell)
            cell = new TOGroupTableViewCell(kSituationGroupCell);
        cell->nameLable()->setText(AppLocalizedString(row == 0 ? QStringLiteral("查找聊天记录")
                                                               : QStringLiteral("清空聊天记录")));
        cell->groupName()->hide();
        cell->arrowImage()->setVisible(row == 0);
        cell->layoutSubviews();
        return cell;
    }
    auto* cell = dynamic_cast<TOChatFileTableViewCell*>(tableView->dequeueReusableCell(kSituationChatFileCell));
    if (!cell)
        cell = new TOChatFileTableViewCell(kSituationChatFileCell);
    cell->setIsGroup(true);
    cell->setDelegate(this);
    cell->setDestId(groupIdText());
    QString title;
    QString right;
    bool textRow = false;
    bool on = false;
    if (section == 0) {
        title = QStringLiteral("群名称");
        right = m_groupModel ? m_groupModel->name : QString();
        textRow = true;
    } else if (section == 1 && row == 0) {
        title = QStringLiteral("我的群昵称");
        right = myGroupNickname();
        textRow = true;
    } else if (section == 1) {
        title = QStringLiteral("显示群成员昵称");
        on = m_isShowName;
    } else if (row == 0) {
        title = QStringLiteral("消息免打扰");
        on = !m_disturbFlag;
    } else if (row == 1) {
        title = QStringLiteral("置顶聊天");
        on = m_topFlag.toInt() != 0;
    } else {
        title = QStringLiteral("发送高清语音");
        on = m_groupModel && m_groupModel->hifiVoice.toInt() != 0;
    }
    cell->leftLable()->setText(AppLocalizedString(title));
    cell->departmentLable()->setText(right);
    cell->departmentLable()->setVisible(textRow);
    cell->switchBtn()->setVisible(!textRow);
    if (!textRow)
        cell->switchBtn()->setOn(on);
    // Reused cells take the name of the row they show.
    cell->switchBtn()->setObjectName(title == QStringLiteral("显示群成员昵称") ? QStringLiteral("groupShowNameSwitch") : QString());
    cell->layoutSubviews();
    return cell;
}

double TOGroupSituationViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 44;
}

double TOGroupSituationViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 0;
}

double TOGroupSituationViewController::tableViewHeightForFooterInSection(TableView*, int section)
{
    return section == 2 ? 60 : 10;
}

QWidget* TOGroupSituationViewController::tableViewViewForFooterInSection(TableView*, int section)
{
    auto* footer = new QWidget;
    if (section != 2)
        return footer;
    auto* note = new Label(AppLocalizedString(QStringLiteral("提高语音翻译准确率，开启后会产生一定的流量哦，建议WIFI下使用")),
                           footer);
    note->setFont(Fonts::systemFont(12));
    note->setTextColor(Color::rgb(151, 151, 151));
    note->setNumberOfLines(2);
    Geometry::setFrame(note, QRectF(20, 20, Screen::bounds().width() - 40, 36));
    return footer;
}

void TOGroupSituationViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    NavigationController* navigation = navigationController();
    const int section = indexPath.section;
    const int row = indexPath.row;
    if (section == 0 && row == 0) {
        if (!m_groupModel || m_groupModel->createrId != StringExtension::acquireUserId()) {
            showText(QStringLiteral("不是群主不能修改群名称"));
            return;
        }
        auto* rename = new TOGroupNameViewController;
        rename->setGroupName(m_groupModel->name);
        rename->setGroupId(m_destId);
        QPointer<TOGroupSituationViewController> self(this);
        rename->setGroupNameBlock([self](const QString& name) {
            if (self && self->m_groupModel)
                self->m_groupModel->name = name;
        });
        if (navigation)
            navigation->pushViewController(rename, true);
    } else if (section == 0 && row == 1) {
        creatMyCodeView();
    } else if (section == 1 && row == 0) {
        auto* editor = new TOAloneLineTextFieldViewController;
        editor->setTitle(AppLocalizedString(QStringLiteral("修改群昵称")));
        editor->setGroupId(groupIdText());
        if (navigation)
            navigation->pushViewController(editor, true);
    } else if (section == 3 && row == 0) {
        auto* records = new TOGroupChatRecordsViewController;
        records->setDestId(m_destId);
        if (navigation)
            navigation->pushViewController(records, true);
    } else if (section == 3 && row == 1) {
        QPointer<TOGroupSituationViewController> self(this);
        showConfirm(AppLocalizedString(QStringLiteral("确定清空所有聊天记录？")), [self] {
            if (self)
                self->deleteMessage();
        });
    }
}

void TOGroupSituationViewController::showConfirm(const QString& message, std::function<void()> confirmed)
{
    auto* panel = new TOShowBalanceNotEnoughView;
    panel->setTitleText(AppLocalizedString(QStringLiteral("提示")), message, QStringLiteral("取消"),
                        QStringLiteral("确定"));
    panel->sureBtn()->addTarget(ControlEventFlag::TouchUpInside,
                                [confirmed = std::move(confirmed)](Control*) { confirmed(); }, this);
    panel->show();
}

void TOGroupSituationViewController::groupMemberViewBeCollection(const IndexPath& indexPath)
{
    NavigationController* navigation = navigationController();
    const int shown = m_groupMemberView ? int(m_groupMemberView->contentArray().size()) : 0;
    const int item = indexPath.item();
    if (item == shown) {
        auto* picker = new TOCreatGroupViewController;
        picker->setTitle(AppLocalizedString(QStringLiteral("添加群成员")));
        const auto groups = TOSQDBGroupDataModel::sharedInstance().queryDataFromDataBaseWithGroupId(groupIdText());
        picker->setPreaGroupModel(groups.isEmpty() ? nullptr : groups.first());
        picker->setGroupMemberArray(m_groupMemberArray);
        if (navigation)
            navigation->pushViewController(picker, true);
        return;
    }
    if (item == shown + 1) {
        auto* remove = new DeleteGroupMemberVC;
        remove->setSelectedArray(m_groupMemberArray);
        remove->setDestId(groupIdText());
        remove->setTitle(AppLocalizedString(QStringLiteral("踢出群成员")));
        remove->setIsDeleteGroupMember(true);
        if (navigation)
            navigation->pushViewController(remove, true);
        return;
    }
    const auto member = m_groupMemberArray.value(item);
    if (!member)
        return;
    auto* page = new TODetailViewController;
    page->setUserId(member->contactId.toLongLong());
    // A friend's record; none for a blacklisted friend, whom the page knows by userId. Anybody
    // else: the member's stored row.
    bool isFriend = false;
    std::shared_ptr<TOContactsModel> record = TOGroupMemberCollectionViewCell::friendRecordForMember(*member, &isFriend);
    if (!isFriend) {
        // The member's row in the stored group's member table; none without a stored group.
        record = nullptr;
        if (m_groupModel) {
            const auto rows = TOSQDBGroupDataModel::sharedInstance().queryDataFromGroupMemberDataBaseWithGroupIdUid(
                m_groupModel->groupId, member->contactId);
            if (!rows.isEmpty())
                record = rows.first();
        }
    }
    page->setPreFriend(record);
    if (navigation)
        navigation->pushViewController(page, true);
}

void TOGroupSituationViewController::tapSellAllMemberBtn()
{
    auto* list = new TOGroupMemberListCollectionViewController;
    list->setTitle(AppLocalizedString(QStringLiteral("群成员")));
    list->setDataArray(m_groupMemberArray);
    list->setPreaGroupId(m_groupModel ? m_groupModel->groupId : groupIdText());
    if (navigationController())
        navigationController()->pushViewController(list, true);
}

QString TOGroupSituationViewController::qrPayload() const
{
    // Without a stored record the page still knows the group's id.
    return QStringLiteral("b_") + (m_groupModel && !m_groupModel->groupId.isEmpty() ? m_groupModel->groupId : groupIdText());
}

void TOGroupSituationViewController::creatMyCodeView()
{
    clickToRemove();
    const QRectF bounds = Geometry::bounds(view());
    auto* cover = new QWidget(view());
    cover->setObjectName(QStringLiteral("groupCodeView"));
    Geometry::setFrame(cover, bounds);
    Geometry::setBackgroundColor(cover, QColor(0, 0, 0, 128));
    QPointer<TOGroupSituationViewController> self(this);
    new TapGesture(cover, [self](GestureRecognizer&) {
        if (self)
            self->clickToRemove();
    });
    constexpr double kCardWidth = 280;
    constexpr double kCardHeight = 350;
    auto* card = new QWidget(cover);
    card->setObjectName(QStringLiteral("groupCodeCard"));
    Geometry::setFrame(card, QRectF((bounds.width() - kCardWidth) / 2, (bounds.height() - kCardHeight) / 2, kCardWidth,
                                    kCardHeight));
    Geometry::setBackgroundColor(card, Qt::white);
    Geometry::setCornerRadius(card, 3);
    auto* picture = new ImageView(card);
    Geometry::setFrame(picture, QRectF(10, 10, 48, 48));
    picture->setContentMode(ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
    const QUrl url(m_groupModel ? m_groupModel->headUrl : QString());
    if (url.isValid() && !url.scheme().isEmpty())
        picture->setImageWithURL(url, placeholder);
    else
        picture->setImage(placeholder);
    auto* name = new Label(card);
    name->setObjectName(QStringLiteral("groupCodeName"));
    name->setFont(Fonts::systemFont(17));
    name->setTextColor(Qt::black);
    name->setText(QStringLiteral("%1(%2)%3").arg(m_groupModel ? m_groupModel->name : QString())
                      .arg(m_groupMemberArray.size()).arg(AppLocalizedString(QStringLiteral("人"))));
    Geometry::setFrame(name, QRectF(68, 10, kCardWidth - 20 - 48 - 10, 48));
    auto* frame = new QWidget(card);
    Geometry::setFrame(frame, QRectF((kCardWidth - 200) / 2, 90, 200, 200));
    Geometry::setBorder(frame, 0.5, QColor::fromRgbF(0.8, 0.8, 0.8));
    auto* code = new ImageView(frame);
    code->setObjectName(QStringLiteral("groupCodeImage"));
    const QImage output = QRCodeFilter::outputImage(qrPayload().toUtf8());
    code->setImage(QRCodeFilter::scaledImage(output, 20));
    code->setContentMode(ContentMode::ScaleAspectFit);
    code->setClipsToBounds(true);
    Geometry::setFrame(code, QRectF(12.5, 12.5, 175, 175));
    cover->show();
    cover->raise();
    m_codeView = cover;
}

void TOGroupSituationViewController::clickToRemove()
{
    if (!m_codeView)
        return;
    m_codeView->hide();
    m_codeView->deleteLater();
    m_codeView = nullptr;
}

void TOGroupSituationViewController::deleteMessage()
{
    if (!TOSQDBMessageDataModel::sharedInstance()->deleteDataFromDataBaseWithUid(m_sessionId))
        return;
    if (auto* target = delegate())
        target->deleteMsgHistory();
}

void TOGroupSituationViewController::deleteGroup()
{
    const QString groupId = groupIdText();
    Retained self(this);
    TOContactsManager::quitGroupWithGroupId(groupId, [self, groupId](int result, const QVariant&) {
        if (result != 1) {
            if (self)
                self->showText(QStringLiteral("退出群组失败"));
            return;
        }
        if (self)
            self->showText(QStringLiteral("退出群组成功"));
        TOSQDBGroupDataModel::sharedInstance().deleteDataFromDataBaseWithGroupId(groupId);
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_QUITGROUPS"));
        const QString sessionId = QStringLiteral("200000") + groupId;
        auto messages = TOSQDBMessageDataModel::sharedInstance();
        messages->deleteDataFromDataBaseWithUid(sessionId);
        if (messages->deleteSessionWithSessionId(sessionId))
            NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"));
        if (!self)
            return;
        Dispatch::after(kSituationPopDelayMs, [self] {
            if (self && self->navigationController())
                self->navigationController()->popToRootViewController(true);
        }, self.get());
    });
}
