#include "groups/TOGroupSituationViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOGlobals.h"
#include "app/TOShowBalanceNotEnoughView.h"
#include "groups/TOGroupTableViewCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBMessageDataModel.h"

TOGroupSituationViewController::TOGroupSituationViewController(QObject* parent) : BaseTableViewController(parent) {}

void TOGroupSituationViewController::setDelegate(TOGroupSituationViewControllerDelegate* delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject*>(delegate);
}

void TOGroupSituationViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("群组信息")));
    tableView()->setObjectName(QStringLiteral("groupSituationTable"));
    tableView()->setTableFooterView(new QWidget);
}

int TOGroupSituationViewController::numberOfSectionsInTableView(TableView*)
{
    return 2;
}

int TOGroupSituationViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 1;
}

double TOGroupSituationViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 44;
}

TableViewCell* TOGroupSituationViewController::tableViewCellForRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto* cell = dynamic_cast<TOChatFileTableViewCell*>(table->dequeueReusableCell(QStringLiteral("cell")));
        if (!cell)
            cell = new TOChatFileTableViewCell(QStringLiteral("cell"));
        cell->setIsGroup(true);
        cell->setDestId(QString::number(m_destId));
        cell->setDelegate(this);
        cell->departmentLable()->hide();
        cell->leftLable()->setText(AppLocalizedString(QStringLiteral("显示群成员昵称")));
        cell->switchBtn()->setOn(TOGlobals::groupShowNameIsShowNameIdWith(QString::number(m_destId)));
        cell->switchBtn()->setObjectName(QStringLiteral("groupShowNameSwitch"));
        return cell;
    }
    auto* cell = dynamic_cast<TOGroupTableViewCell*>(table->dequeueReusableCell(QStringLiteral("detail")));
    if (!cell)
        cell = new TOGroupTableViewCell(QStringLiteral("detail"));
    cell->groupName()->hide();
    cell->arrowImage()->hide();
    cell->nameLable()->setText(AppLocalizedString(QStringLiteral("清空聊天记录")));
    return cell;
}

void TOGroupSituationViewController::tableViewDidSelectRowAtIndexPath(TableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section != 1)
        return;
    auto* panel = new TOShowBalanceNotEnoughView;
    panel->setTitleText(AppLocalizedString(QStringLiteral("提示")), AppLocalizedString(QStringLiteral("确定清空所有聊天记录？")),
                        AppLocalizedString(QStringLiteral("取消")), AppLocalizedString(QStringLiteral("确定")));
    QPointer<TOGroupSituationViewController> self(this);
    panel->sureBtn()->addTarget(ControlEventFlag::TouchUpInside, [self](Control*) {
        if (self)
            self->deleteMessage();
    }, this);
    panel->showInView(view());
}

void TOGroupSituationViewController::deleteMessage()
{
    const QString session = m_sessionId.isEmpty() ? QStringLiteral("200000") + QString::number(m_destId) : m_sessionId;
    if (TOSQDBMessageDataModel::sharedInstance()->deleteDataFromDataBaseWithUid(session) && m_delegate && m_delegateObject)
        m_delegate->deleteMsgHistory();
}
