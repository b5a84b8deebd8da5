#include "contacts/TOChooseFriendsViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/TOContactsModel.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"
#include "redpackets/TONewTransferViewController.h"
#include "redpackets/TOSendSingleRedPacketViewController.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QCollator>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

TOChooseFriendsViewController::TOChooseFriendsViewController(QObject* parent)
    : BaseTableViewController(parent)
{
}

void TOChooseFriendsViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("选择好友")));
    const auto sections = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBase();
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        QList<std::shared_ptr<TOContactsModel>> friends;
        for (const auto& contact : it.value())
            if (contact && contact->isBlack != QStringLiteral("1"))
                friends << contact;
        if (!friends.isEmpty())
            m_contactsDic.insert(it.key(), friends);
    }
    m_contactsArray = m_contactsDic.keys();
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(m_contactsArray.begin(), m_contactsArray.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    tableView()->reloadData();
}

void TOChooseFriendsViewController::chooseFriend(const std::shared_ptr<TOContactsModel>& contact)
{
    if (!contact)
        return;
    if (m_viewTag == QStringLiteral("转账")) {
        auto* transfer = new TONewTransferViewController;
        transfer->setPreaToId(contact->contactId);
        transfer->setPushVC(true);
        pushViewController(transfer);
        return;
    }
    if (m_viewTag == QStringLiteral("红包")) {
        auto* packet = new TOSendSingleRedPacketViewController;
        packet->setPreaToId(contact->contactId);
        packet->setPushVC(true);
        if (NavigationController* navigation = navigationController())
            navigation->pushViewController(packet, true);
        return;
    }
    const QString json = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("nickName"), contact->nickName},
                                                                      {QStringLiteral("contactId"), contact->contactId},
                                                                      {QStringLiteral("headUrl"), contact->headUrl}})
                                               .toJson(QJsonDocument::Compact));
    const ReturnBlock block = m_returnBlock;
    popViewController();
    if (block)
        block(json);
}

int TOChooseFriendsViewController::numberOfSectionsInTableView(TableView*)
{
    return int(m_contactsArray.size());
}

int TOChooseFriendsViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    return int(m_contactsDic.value(m_contactsArray.value(section)).size());
}

TableViewCell* TOChooseFriendsViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                            const IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("TOGroupMembersTableViewCell");
    TableViewCell* cell = tableView->dequeueReusableCell(identifier);
    if (!cell)
        cell = new TableViewCell(TableViewCellStyle::Default, identifier);
    cell->setSeparatorInset(QMarginsF(10, 0, 0, 0));
    cell->setLayoutMargins(QMarginsF(10, 0, 0, 0));
    const auto contact = m_contactsDic.value(m_contactsArray.value(indexPath.section)).value(indexPath.row);
    if (contact)
        cell->textLabel()->setText(contact->markName.isEmpty() ? contact->nickName : contact->markName);
    return cell;
}

double TOChooseFriendsViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double TOChooseFriendsViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 1;
}

void TOChooseFriendsViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    chooseFriend(m_contactsDic.value(m_contactsArray.value(indexPath.section)).value(indexPath.row));
}
