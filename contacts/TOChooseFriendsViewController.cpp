#include "contacts/TOChooseFriendsViewController.h"

#include "app/AppLocalizedString.h"
#include "app/JSON.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOGroupMembersTableViewCell.h"
#include "platform/ui/controllers/NavigationController.h"
#include "redpackets/TONewTransferViewController.h"
#include "redpackets/TOSendSingleRedPacketViewController.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QCollator>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

const QString kChooseFriendsCellId = QStringLiteral("TOGroupMembersTableViewCell");

// Case- and width-blind, digit runs by value, ties broken by the exact text.
QStringList chooseFriendsSortedLetters(QStringList keys)
{
    QCollator collator(QLocale(QLocale::English));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
        const QString wa = a.normalized(QString::NormalizationForm_KC);
        const QString wb = b.normalized(QString::NormalizationForm_KC);
        const int order = collator.compare(wa, wb);
        return order != 0 ? order < 0 : a < b;
    });
    return keys;
}

}  // namespace

TOChooseFriendsViewController::TOChooseFriendsViewController(QObject* parent) : BaseTableViewController(parent)
{
    setRowInset(10);
}

void TOChooseFriendsViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("选择好友")));
    tableView()->setObjectName(QStringLiteral("chooseFriendsTable"));
    tableView()->registerCellFactory(kChooseFriendsCellId,
                                     [] { return new TOGroupMembersTableViewCell(kChooseFriendsCellId); });
    // The store leaves blacklisted friends and empty letters out.
    m_contactsDic = TOSQDBContactsDataModel::sharedInstance().queryDataFromDataBase();
    m_contactsArray = chooseFriendsSortedLetters(m_contactsDic.keys());
    tableView()->reloadData();
}

std::shared_ptr<TOContactsModel> TOChooseFriendsViewController::friendAt(const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= m_contactsArray.size())
        return nullptr;
    const Contacts people = m_contactsDic.value(m_contactsArray.at(indexPath.section));
    if (indexPath.row < 0 || indexPath.row >= people.size())
        return nullptr;
    return people.at(indexPath.row);
}

QString TOChooseFriendsViewController::nameCardJson(const TOContactsModel& person)
{
    // Absent values travel as empty texts, never as "(null)".
    const auto textOf = [](const QString& value) { return value.isNull() ? QStringLiteral("") : value; };
    return DictionaryJSONSerializing::JSONString(QVariantMap{{QStringLiteral("nickName"), textOf(person.nickName)},
                                                             {QStringLiteral("contactId"), textOf(person.contactId)},
                                                             {QStringLiteral("headUrl"), textOf(person.headUrl)}});
}

int TOChooseFriendsViewController::numberOfSectionsInTableView(TableView*)
{
    return int(m_contactsArray.size());
}

int TOChooseFriendsViewController::tableViewNumberOfRowsInSection(TableView*, int section)
{
    if (section < 0 || section >= m_contactsArray.size())
        return 0;
    return int(m_contactsDic.value(m_contactsArray.at(section)).size());
}

TableViewCell* TOChooseFriendsViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                              const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOGroupMembersTableViewCell*>(tableView->dequeueReusableCell(kChooseFriendsCellId));
    if (!cell)
        cell = new TOGroupMembersTableViewCell(kChooseFriendsCellId);
    cell->setContact(friendAt(indexPath));
    return cell;
}

double TOChooseFriendsViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double TOChooseFriendsViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 0;
}

double TOChooseFriendsViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 1;
}

void TOChooseFriendsViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    chooseFriend(friendAt(indexPath));
}

void TOChooseFriendsViewController::chooseFriend(const std::shared_ptr<TOContactsModel>& person)
{
    if (!person)
        return;
    if (m_viewTag == QStringLiteral("转账")) {
        auto* transfer = new TONewTransferViewController;
        transfer->setPreaToId(person->contactId);
        transfer->setPushVC(true);
        pushViewController(transfer);
        return;
    }
    if (m_viewTag == QStringLiteral("红包")) {
        auto* packet = new TOSendSingleRedPacketViewController;
        packet->setPreaToId(person->contactId);
        packet->setPushVC(true);
        if (navigationController())
            navigationController()->pushViewController(packet, true);
        else
            delete packet;
        return;
    }
    if (m_handedBack)
        return;
    m_handedBack = true;
    const QString card = nameCardJson(*person);
    const ReturnChooseFriendsBlock block = std::exchange(m_returnChooseFriendsBlock, nullptr);
    if (block)
        block(card);
    popViewController();
}
