#pragma once

#include "platform/ui/lists/TableView.h"
#include "wallet/BRChargeHeaderView.h"

#include "app/BaseViewController.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"
#include "wallet/BRYearMonthPicker.h"

#include <QPointer>
#include <QVariantList>


// "账户明细": the records of one coin in one month, the current month at first; "筛选" opens a
// year-and-month picker. A reply for a month other than the one chosen last is dropped.
class BRDetailViewController : public BaseViewController,
                               public TableViewDataSource,
                               public TableViewDelegate,
                               public BRYearMonthPickerDelegate {
    Q_OBJECT
public:
    explicit BRDetailViewController(QObject* parent = nullptr);

    void setType(const QString& type) { m_type = type; }
    [[nodiscard]] QString type() const { return m_type; }
    [[nodiscard]] QString selectedYear() const { return m_selectedYear; }
    [[nodiscard]] QString selectedMonth() const { return m_selectedMonth; }
    [[nodiscard]] QVariantList history() const { return m_history; }
    [[nodiscard]] TableView* tableView() const { return m_tableView; }
    [[nodiscard]] QString monthKey() const;

    void viewDidLoad() override;
    void getHistoryType(const QString& type, const QString& year, const QString& month);
    BRYearMonthPicker* filter();
    void datePickerDidSelectDate(BRYearMonthPicker& picker, int year, int month) override;
    // "11" for November, "01" for January.
    [[nodiscard]] static QString monthText(int month);

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(TableView* tableView, int section) override;
    QWidget* tableViewViewForHeaderInSection(TableView* tableView, int section) override;

private:
    QString m_type;
    QString m_selectedYear;
    QString m_selectedMonth;
    QVariantList m_history;
    QPointer<TableView> m_tableView;
};
