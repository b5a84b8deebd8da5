/*
 * Runs the settings screen of a single chat: a header with the friend, two switches for the chat,
 * one for voice quality, and rows to search or clear the history. viewDidLoad reads the flags and
 * the friend row from the stores by m_destId, and the table callbacks build their cells from those
 * members. m_destId, m_fromType and the delegate therefore have to be set before the view loads.
 * Clearing the history and renaming the friend are passed on to the delegate, so the chat behind
 * this screen can follow.
 */
#include "chat/TOChatDetailInfoViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowBalanceNotEnoughView.h"
#include "chatdisplay/TOSingleChatRecordsViewController.h"
#include "contacts/TOContactsModel.h"
#include "groups/TOCreatGroupViewController.h"
#include "groups/TOGroupTableViewCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "storage/TOSQDBTopListDataModel.h"

TOChatDetailInfoViewController::TOChatDetailInfoViewController(QObject* parent) : BaseTableViewController(parent) {}

TOChatDetailInfoViewController::~TOChatDetailInfoViewController()
{
    // The observer added in viewDidLoad captures this object, so a notification after destruction
    // would call into freed memory.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void TOChatDetailInfoViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    // The delegate seen as a QObject, tested together with m_delegate before each call to it. A
    // delegate that is not a QObject gives null here.
    m_delegateObject = dynamic_cast<QObject*>(m_delegate);
    const QString dest = QString::number(m_destId);
    m_disturbFlag = TOSQDBContactsDataModel::sharedInstance().queryContactReceiveTipWithUid(dest);
    m_topFlag = TOSQDBTopListDataModel::sharedInstance().queryTopFlagWithDestId(dest, QString::number(m_fromType));
    setTitle(AppLocalizedString(QStringLiteral("聊天详情")));

    TableView* table = tableView();
    table->setObjectName(QStringLiteral("chatDetailTable"));
    Geometry::setFrame(table, QRectF(0, 10, Screen::kWidth, Screen::kHeight - 10));
    // The 120 is only a starting height; the header sets its own of 101.
    m_header = new TOChatDetailInfoHeaderView(QRectF(0, 0, Screen::kWidth, 120));
    m_header->setDelegate(this);
    m_header->creatHeaderViewWithContactId(dest);
    table->setTableHeaderView(m_header);
    auto* emptyFooter = new QWidget;
    Geometry::setFrame(emptyFooter, QRectF(0, 0, Screen::kWidth, 0));
    table->setTableFooterView(emptyFooter);

    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(dest);
    // Null when the friend has no row; the voice switch then shows off and the header its
    // placeholder.
    m_friendModel = rows.isEmpty() ? nullptr : rows.first();
    // Lets a remark or avatar changed elsewhere show up here while the screen is open.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"),
                                                    [this](const Notification&) { changeName(); });
}

void TOChatDetailInfoViewController::changeName()
{
    // Only the friend row is read again; the disturb and top flags keep the values read in
    // viewDidLoad.
    const auto rows = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBaseWithContactId(QString::number(m_destId));
    m_friendModel = rows.isEmpty() ? nullptr : rows.first();
    // A friend row gone meanwhile leaves the placeholder and no name.
    if (m_header)
        m_header->creatHeaderViewWithContactId(m_friendModel ? m_friendModel->contactId : QString());
}

int TOChatDetailInfoViewController::numberOfSectionsInTableView(TableView*)
{
    return 3;
}

int TOChatDetailInfoViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    // Sections 0 and 2 have two rows and section 1 has one; the cell and selection methods rely on
    // this split.
    return section == 1 ? 1 : 2;
}

double TOChatDetailInfoViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 44;
}

double TOChatDetailInfoViewController::tableViewHeightForFooterInSection(TableView*, int section)
{
    // Section 1 needs room for its hint: the label starts at 20 and is 36 high, ending at 56 of
    // the 60 points. The other footers are just gaps.
    return section == 1 ? 60 : 10;
}

QWidget* TOChatDetailInfoViewController::tableViewViewForFooterInSection(TableView*, int section)
{
    const double width = Geometry::frame(view()).width();
    auto* footer = new QWidget;
    Geometry::setFrame(footer, QRectF(0, 0, width, 36));
    auto* label = new Label(footer);
    Geometry::setFrame(label, QRectF(20, 20, width - 40, 36));
    label->setTextColor(Color::grey());
    QFont f = label->font();
    f.setPixelSize(12);
    label->setFont(f);
    label->setNumberOfLines(2);
    if (section == 1)
        label->setText(QStringLiteral("提高语音翻译准确率，开启后会产生一定的流量哦，建议WIFI下使用"));
    return footer;
}

TableViewCell* TOChatDetailInfoViewController::tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    const QString dest = QString::number(m_destId);
    if (indexPath.section < 2) {
        // A reused cell may come from another row or section, so everything that differs between
        // rows is set again below.
        auto* cell = dynamic_cast<TOChatFileTableViewCell*>(table->dequeueReusableCell(QStringLiteral("cell")));
        if (!cell)
            cell = new TOChatFileTableViewCell(QStringLiteral("cell"));
        cell->setDestId(dest);
        cell->setIsGroup(false);
        cell->departmentLable()->hide();
        // The null matters on reuse: a cell that last served section 0 would otherwise keep this
        // controller as its delegate in section 1.
        cell->setDelegate(indexPath.section == 0 ? this : nullptr);
        if (indexPath.section == 0 && indexPath.row == 0) {
            cell->leftLable()->setText(AppLocalizedString(QStringLiteral("消息免打扰")));
            // The stored flag says whether tips are received, while the row offers to silence
            // them, so the switch is on when the flag is false.
            cell->switchBtn()->setOn(!m_disturbFlag);
        } else if (indexPath.section == 0) {
            cell->leftLable()->setText(AppLocalizedString(QStringLiteral("置顶聊天")));
            cell->switchBtn()->setOn(Values::integerValue(m_topFlag) != 0);
        } else {
            cell->leftLable()->setText(AppLocalizedString(QStringLiteral("发送高清语音")));
            // A missing friend row counts as off.
            cell->switchBtn()->setOn(m_friendModel && Values::integerValue(m_friendModel->hifiVoice) != 0);
        }
        // Gives each switch a name of its own, such as "chatDetailSwitch_0_1" for the pin switch.
        cell->switchBtn()->setObjectName(QStringLiteral("chatDetailSwitch_%1_%2").arg(indexPath.section).arg(indexPath.row));
        return cell;
    }
    auto* cell = dynamic_cast<TOGroupTableViewCell*>(table->dequeueReusableCell(QStringLiteral("detail")));
    if (!cell)
        cell = new TOGroupTableViewCell(QStringLiteral("detail"));
    cell->groupName()->hide();
    if (indexPath.row == 0) {
        cell->nameLable()->setText(AppLocalizedString(QStringLiteral("查找聊天记录")));
        // Shown and hidden explicitly in the two branches, because a reused cell keeps the state
        // of its last row.
        cell->arrowImage()->show();
    } else {
        cell->nameLable()->setText(AppLocalizedString(QStringLiteral("清空聊天记录")));
        cell->arrowImage()->hide();
    }
    return cell;
}

void TOChatDetailInfoViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell,
                                                                              const IndexPath& indexPath)
{
    // Other sections get zero margins explicitly, so a cell reused from section 0 does not keep
    // its 10 points.
    const QMarginsF left = indexPath.section == 0 ? QMarginsF(10, 0, 0, 0) : QMarginsF();
    cell->setSeparatorInset(left);
    cell->setLayoutMargins(left);
}

void TOChatDetailInfoViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    // Comes before the section check, so a tapped switch row does not stay highlighted either.
    table->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section != 2)
        return;
    if (indexPath.row == 0) {
        auto* records = new TOSingleChatRecordsViewController;
        records->setDestId(m_destId);
        // The push hands the page to the navigation controller; without one nobody would own it,
        // so it is deleted.
        if (navigationController())
            navigationController()->pushViewController(records, true);
        else
            delete records;
        return;
    }
    // Nothing is deleted by the tap on the row itself; only the confirm button of this panel calls
    // deleteMessage.
    auto* panel = new TOShowBalanceNotEnoughView;
    panel->setTitleText(AppLocalizedString(QStringLiteral("提示")), AppLocalizedString(QStringLiteral("确定清空所有聊天记录？")),
                        AppLocalizedString(QStringLiteral("取消")), AppLocalizedString(QStringLiteral("确定")));
    // The panel's button may be pressed after this controller is gone; the guarded pointer then
    // reads null and the press does nothing.
    QPointer<TOChatDetailInfoViewController> self(this);
    panel->sureBtn()->addTarget(ControlEventFlag::TouchUpInside, [self](Control*) {
        if (self)
            self->deleteMessage();
    }, this);
    panel->showInView(view());
}

void TOChatDetailInfoViewController::deleteMessage()
{
    // Without a session id one is built by putting "100000" before the friend's id, as text and
    // not as a sum: 42 gives "10000042".
    const QString session = m_sessionId.isEmpty() ? QStringLiteral("100000") + QString::number(m_destId) : m_sessionId;
    // If the store reports failure, the delegate is not told, so it does not drop messages that
    // are still stored.
    if (!TOSQDBMessageDataModel::sharedInstance()->deleteDataFromDataBaseWithUid(session))
        return;
    if (m_delegate && m_delegateObject)
        m_delegate->deleteMsgHistory();
}

void TOChatDetailInfoViewController::iconImageViewOnTap()
{
    auto* detail = new TODetailViewController;
    // The page is given its user, friend row and delegate before the push, so they are in place
    // when it appears. The friend row may be null.
    detail->setUserId(m_destId);
    detail->setPreFriend(m_friendModel);
    detail->setDelegate(this);
    if (navigationController())
        navigationController()->pushViewController(detail, true);
    else
        delete detail;
}

void TOChatDetailInfoViewController::clickToAdd()
{
    auto* create = new TOCreatGroupViewController;
    create->setTitle(AppLocalizedString(QStringLiteral("创建群组")));
    // The new page follows the same ownership rule as the others: pushed, or deleted at once.
    if (navigationController())
        navigationController()->pushViewController(create, true);
    else
        delete create;
}

void TOChatDetailInfoViewController::updataSessionNameWith(const QString& name, const QString& headUrl)
{
    // Passes a new name and avatar straight on and stores nothing here; this screen's own header
    // is renewed by changeName.
    if (m_delegate && m_delegateObject)
        m_delegate->updataSessionNameWith(name, headUrl);
}
