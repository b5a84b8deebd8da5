#include "wallet/TOBalanceUseDetailsViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/lists/TableView.h"
#include "profile/TOMyManager.h"
#include "wallet/TOBalanceUseDetailTableViewCell.h"

#include <algorithm>

TOBalanceUseDetailsViewController::TOBalanceUseDetailsViewController(QObject* parent)
    : BaseTableViewController(parent)
{
}

QList<TOBalanceUserDetailModel> TOBalanceUseDetailsViewController::entries()
{
    QList<TOBalanceUserDetailModel> list;
    for (const QVariant& entry : std::as_const(dataArray()))
        list << entry.value<TOBalanceUserDetailModel>();
    return list;
}

void TOBalanceUseDetailsViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("零钱明细")));
    testData();
}

void TOBalanceUseDetailsViewController::testData()
{
    QPointer<TOBalanceUseDetailsViewController> self(this);
    TOMyManager::getWalletHistory([self](int result, const QVariant& reply) {
        if (!self || result != 1)
            return;
        QVariantList& entries = self->dataArray();
        // Every element is an entry; one that is no object has every field missing.
        for (const QVariant& entry : reply.toMap().value(QStringLiteral("data")).toList())
            entries << QVariant::fromValue(TOBalanceUserDetailModel::initWithDic(entry.toMap()));
        // The last of the server's list first.
        std::reverse(entries.begin(), entries.end());
        self->tableView()->reloadData();
    });
}

int TOBalanceUseDetailsViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(dataArray().size());
}

TableViewCell* TOBalanceUseDetailsViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                                 const IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("TOBalanceUseDetailTableViewCell");
    auto* cell = dynamic_cast<TOBalanceUseDetailTableViewCell*>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new TOBalanceUseDetailTableViewCell(identifier);
    if (indexPath.row < dataArray().size())
        cell->creatCellWithModel(dataArray().at(indexPath.row).value<TOBalanceUserDetailModel>());
    return cell;
}

double TOBalanceUseDetailsViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 55;
}

double TOBalanceUseDetailsViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 1;
}

void TOBalanceUseDetailsViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView,
                                                                        const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
}
