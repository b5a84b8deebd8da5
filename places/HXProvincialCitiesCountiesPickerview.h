#pragma once

#include "platform/ui/controls/PickerView.h"
#include "platform/ui/controls/PickerViewDataSource.h"
#include "platform/ui/controls/PickerViewDelegate.h"
#include "platform/ui/kernel/View.h"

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
// the sheet; "取消" and a tap on the backdrop only hide it. The columns are wheels: the row a
// wheel comes to rest on is the column's choice. Main thread.
class HXProvincialCitiesCountiesPickerview final : public View,
                                                   public PickerViewDataSource,
                                                   public PickerViewDelegate {
    Q_OBJECT
public:
    using Completion = std::function<void(const QString& province, const QString& city, const QString& county)>;
    static constexpr double kWheelHeight = 216;
    static constexpr double kHeaderHeight = 43.5;

    explicit HXProvincialCitiesCountiesPickerview(const QRectF& frame, QWidget* parent = nullptr);
    ~HXProvincialCitiesCountiesPickerview() override;

    void setCompletion(Completion completion) { m_completion = std::move(completion); }
    // Loads the table, preselects the names found, shows the sheet.
    void showPickerWithProvinceName(const QString& province, const QString& city, const QString& county);
    void show();
    void hide();
    void completionButtonAction();
    void cancleButtonAction();
    void confirm() { completionButtonAction(); }
    void cancel() { cancleButtonAction(); }

    // The columns' rows and titles, and the choice in a column.
    [[nodiscard]] int numberOfRowsInComponent(int component) const;
    [[nodiscard]] QString titleForRow(int row, int component) const;
    void didSelectRow(int row, int component);
    // Turns a column's wheel to the row and takes it as the choice, as a wheel that came to rest
    // there does (column 2, which is never shown, only keeps the index).
    void selectRow(int column, int row);
    // The names of a column's entries, without the leading "请选择".
    [[nodiscard]] QStringList names(int column) const;
    [[nodiscard]] int selectedRow(int column) const;
    [[nodiscard]] int visibleColumnCount() const { return m_columnCount; }
    [[nodiscard]] bool isShown() const { return m_shown; }
    [[nodiscard]] PickerView* pickView() const { return m_pickView; }
    // The region table the sheet shows.
    [[nodiscard]] static const QVariantList& regions();

    // The wheel's data source and delegate.
    int numberOfComponentsInPickerView(PickerView* pickerView) override;
    int pickerViewNumberOfRowsInComponent(PickerView* pickerView, int component) override;
    QString pickerViewTitleForRow(PickerView* pickerView, int row, int component) override;
    QWidget* pickerViewViewForRow(PickerView* pickerView, int row, int component, QWidget* reusingView) override;
    void pickerViewDidSelectRow(PickerView* pickerView, int row, int component) override;

private:
    void internalConfig();
    void reloadAllComponents();
    void turnColumn(int column, int row);

    QPointer<View> m_backView;
    QPointer<View> m_headView;
    QPointer<PickerView> m_pickView;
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
