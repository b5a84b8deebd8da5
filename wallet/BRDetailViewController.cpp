#include "wallet/BRDetailViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/lists/TableView.h"
#include "wallet/BRChargeCell.h"
#include "wallet/BRChargeHeaderView.h"
#include "wallet/BRMyWalletManager.h"
#include "wallet/WalletArt.h"

#include <QDate>

BRDetailViewController::BRDetailViewController(QObject* parent) : BaseViewController(parent) {}

QString BRDetailViewController::monthText(int month)
{
    return month > 9 ? QString::number(month) : QStringLiteral("0%1").arg(month);
}

QString BRDetailViewController::monthKey() const
{
    return QStringLiteral("%1-%2").arg(m_selectedYear, m_selectedMonth);
}

void BRDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("账户明细")));
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    const QDate today = QDate::currentDate();
    m_selectedYear = today.toString(QStringLiteral("yyyy"));
    m_selectedMonth = today.toString(QStringLiteral("MM"));

    auto* filterItem = new BarButtonItem(AppLocalizedString(QStringLiteral("筛选")), BarButtonItem::Style::Plain,
                                         [this](BarButtonItem&) { filter(); }, this);
    filterItem->setTintColor(WalletArt::kBlue);
    filterItem->setFont(Fonts::systemFont(12));
    navigationItem()->setRightBarButtonItem(filterItem);

    const QRectF bounds = Geometry::bounds(view());
    m_tableView = new TableView(QRectF(0, 0, bounds.width(), bounds.height() - 64), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("detailTable"));
    m_tableView->setRowHeight(60);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    Geometry::setBackgroundColor(m_tableView, QColor(245, 245, 245));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    getHistoryType(m_type, m_selectedYear, m_selectedMonth);
}

void BRDetailViewController::getHistoryType(const QString& type, const QString& year, const QString& month)
{
    const QString key = QStringLiteral("%1-%2").arg(year, month);
    QPointer<BRDetailViewController> self(this);
    BRMyWalletManager::sharedManager().getWalletHistoryWithTypeYearMonth(
        type, year, month, [self, key](int, const QVariant& data) {
            // A late answer for a month no longer chosen would fill the list under the wrong header.
            if (!self || key != self->monthKey())
                return;
            const QVariant rows =
                data.toMap().value(QStringLiteral("records")).toList().value(0).toMap().value(key);
            self->m_history = rows.typeId() == QMetaType::QVariantList ? rows.toList() : QVariantList();
            self->m_tableView->reloadData();
        });
}

BRYearMonthPicker* BRDetailViewController::filter()
{
    auto* picker = new BRYearMonthPicker;
    picker->setMaximumDate(QDate::currentDate());
    const QDate shown = QDate::fromString(monthKey(), QStringLiteral("yyyy-MM"));
    if (shown.isValid())
        picker->setSelectedDate(shown.year(), shown.month());
    picker->setDelegate(this);
    picker->showInView(view());
    return picker;
}

void BRDetailViewController::datePickerDidSelectDate(BRYearMonthPicker&, int year, int month)
{
    m_selectedYear = QString::number(year);
    m_selectedMonth = monthText(month);
    getHistoryType(m_type, m_selectedYear, m_selectedMonth);
}

int BRDetailViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_history.size());
}

TableViewCell* BRDetailViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                      const IndexPath& indexPath)
{
    BRChargeCell* cell = BRChargeCell::cellWithTableView(tableView);
    cell->setDict(m_history.value(indexPath.row).toMap());
    return cell;
}

double BRDetailViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double BRDetailViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 44;
}

QWidget* BRDetailViewController::tableViewViewForHeaderInSection(TableView*, int)
{
    // Made anew on every reload, so it shows the month of the last load.
    auto* header = new BRChargeHeaderView;
    header->setBackgroundColor(QColor(230, 230, 230));
    header->setTip(monthKey());
    return header;
}
