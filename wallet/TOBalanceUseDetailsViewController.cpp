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
        QList<TOBalanceUserDetailModel> entries;
        for (const QVariant& entry : reply.toMap().value(QStringLiteral("data")).toList())
            if (entry.canConvert<QVariantMap>())
                entries << TOBalanceUserDetailModel::initWithDic(entry.toMap());
        std::reverse(entries.begin(), entries.end());
        self->m_entries = entries;
        self->tableView()->reloadData();
    });
}

int TOBalanceUseDetailsViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_entries.size());
}

TableViewCell* TOBalanceUseDetailsViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                                 const IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("TOBalanceUseDetailTableViewCell");
    auto* cell = dynamic_cast<TOBalanceUseDetailTableViewCell*>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new TOBalanceUseDetailTableViewCell(identifier);
    if (indexPath.row < m_entries.size())
        cell->creatCellWithModel(m_entries.at(indexPath.row));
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
