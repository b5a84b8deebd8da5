#pragma once

#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableView.h"

#include <QStringList>
#include <QVariantList>

#include <functional>

class Button;

// The province, city and county picker sheet over the frame it is made with: three columns,
// each starting with "请选择", a cancel and a confirm button. Confirm hands (province, city,
// county) to the completion, each empty while its column is on "请选择", and hides the sheet;
// cancel only hides it. The region table is read from resources/regions/regions.json.
class HXProvincialCitiesCountiesPickerview final : public View, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    using Completion = std::function<void(const QString& province, const QString& city, const QString& county)>;

    explicit HXProvincialCitiesCountiesPickerview(const QRectF& frame, QWidget* parent = nullptr);

    void setCompletion(Completion completion) { m_completion = std::move(completion); }
    // Loads the table, preselects the names found (empty names select nothing), shows the sheet.
    void showPickerWithProvinceName(const QString& province, const QString& city, const QString& county);

    // Chooses a row of a column (0 province, 1 city, 2 county); row 0 is "请选择".
    void selectRow(int column, int row);
    void confirm();
    void cancel();

    [[nodiscard]] QStringList names(int column) const;
    [[nodiscard]] int selectedRow(int column) const { return column >= 0 && column < 3 ? m_selected[column] : 0; }
    // The region table: provinces with "name" and "cities" ("name", "counties").
    [[nodiscard]] static const QVariantList& regions();

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    int columnOf(const TableView* tableView) const;
    void reloadColumns();

    TableView* m_columns[3] = {nullptr, nullptr, nullptr};
    int m_selected[3] = {0, 0, 0};
    QWidget* m_sheet = nullptr;
    Completion m_completion;
};
