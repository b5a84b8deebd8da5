#pragma once

#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/TableView.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <functional>

class Button;

// The region sheet: a dimmed backdrop over the frame it is made with, a header with "取消" and
// "确定", and a wheel with a province column and, when the chosen province has cities, a city
// column. Row 0 of each column is "请选择"; row i stands for entry i − 1. There is no county
// column: the county handed to the completion is empty unless a caller chose one in code
// (selectRow on column 2). "确定" hands (province, city, county) to the completion and hides
// the sheet; "取消" and a tap on the backdrop only hide it. Main thread.
class HXProvincialCitiesCountiesPickerview final : public View, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    using Completion = std::function<void(const QString& province, const QString& city, const QString& county)>;
    static constexpr double kWheelHeight = 216;
    static constexpr double kHeaderHeight = 43.5;
    static constexpr double kRowHeight = 36;

    explicit HXProvincialCitiesCountiesPickerview(const QRectF& frame, QWidget* parent = nullptr);

    void setCompletion(Completion completion) { m_completion = std::move(completion); }
    // Loads the table, preselects the names found, shows the sheet.
    void showPickerWithProvinceName(const QString& province, const QString& city, const QString& county);
    void show();
    void hide();
    void completionButtonAction();
    void cancleButtonAction();
    void confirm() { completionButtonAction(); }
    void cancel() { cancleButtonAction(); }

    // The wheel's questions and the choice in a column.
    int numberOfComponentsInPickerView();
    [[nodiscard]] int numberOfRowsInComponent(int component) const;
    [[nodiscard]] QString titleForRow(int row, int component) const;
    void didSelectRow(int row, int component);
    // Chooses a row as a finger would (column 2, which is never shown, only keeps the index).
    void selectRow(int column, int row);
    // The names of a column's entries, without the leading "请选择".
    [[nodiscard]] QStringList names(int column) const;
    [[nodiscard]] int selectedRow(int column) const;
    [[nodiscard]] int visibleColumnCount() const { return m_columnCount; }
    [[nodiscard]] bool isShown() const { return m_shown; }
    [[nodiscard]] QWidget* pickView() const { return m_pickView; }
    // The region table the sheet shows.
    [[nodiscard]] static const QVariantList& regions();

    // Columns as lists.
    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    void internalConfig();
    void reloadAllComponents();
    void turnColumn(int column, int row);
    [[nodiscard]] int columnOf(const TableView* tableView) const;

    QPointer<View> m_backView;
    QPointer<View> m_headView;
    QPointer<View> m_pickView;
    QPointer<TableView> m_columns[2];
    QVariantList m_firstAry;
    QVariantList m_secondAry;
    QStringList m_thirdAry;
    int m_firstCurrentIndex = 0;
    int m_secondCurrentIndex = 0;
    int m_thirdCurrentIndex = 0;
    int m_columnCount = 1;
    bool m_shown = false;
    Completion m_completion;
};
