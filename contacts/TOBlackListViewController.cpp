#include "contacts/TOBlackListViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOBlackListTableViewCell.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "storage/TOSQDBContactsDataModel.h"

namespace {
const QString kCellIdentifier = QStringLiteral("TOBlackListTableViewCell");
}

TOBlackListViewController::TOBlackListViewController(QObject* parent) : BaseTableViewController(parent) {}

void TOBlackListViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    m_contactsArray.clear();
    setTitle(AppLocalizedString(QStringLiteral("通讯录黑名单")));
    tableView()->setObjectName(QStringLiteral("blackListTable"));
    tableView()->registerCellFactory(kCellIdentifier, [] { return new TOBlackListTableViewCell(kCellIdentifier); });
    m_contactsArray.append(TOSQDBContactsDataModel::sharedInstance().queryBlockListDataFromDataBase());
    QPointer<TOBlackListViewController> self(this);
    Dispatch::asyncMain([self] {
        if (self && self->tableView())
            self->tableView()->reloadData();
    });
}

void TOBlackListViewController::deleteBtn(const std::shared_ptr<TOContactsModel>& person)
{
    if (!person)
        return;
    Retained self(this);
    TOContactsManager::removeBlockListWithDestId(person->contactId, [self, person](int result, const QVariant&) {
        if (result != 1)
            return;
        TOSQDBContactsDataModel::sharedInstance().RemoveBlockListWithUid(person->contactId);
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"));
        if (!self)
            return;
        self->showText(QStringLiteral("移除黑名单成功"));
        // Each reply removes its own person, whatever other replies removed meanwhile.
        self->m_contactsArray.removeAll(person);
        if (self->tableView())
            self->tableView()->reloadData();
    });
}

int TOBlackListViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_contactsArray.size());
}

TableViewCell* TOBlackListViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOBlackListTableViewCell*>(tableView->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new TOBlackListTableViewCell(kCellIdentifier);
    const auto person = m_contactsArray.value(indexPath.row);
    cell->reloadWithObject(person);
    Button* remove = cell->deleteBtn();
    remove->setTag(indexPath.row);
    // One action per cell, bound to the person it shows now.
    remove->removeAllTargets();
    std::weak_ptr<TOContactsModel> weak = person;
    remove->addTarget(ControlEventFlag::TouchUpInside, [this, weak](Control*) { deleteBtn(weak.lock()); }, this);
    return cell;
}

double TOBlackListViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double TOBlackListViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 1;
}

void TOBlackListViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
}
