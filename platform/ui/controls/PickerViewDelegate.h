#pragma once

#include <QString>

class PickerView;
class QWidget;

// Sizes and fills a PickerView's rows and hears of the rows chosen. Every method has a default.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;

    // The wheel's width; 0 or less shares the picker's width equally among the wheels that
    // give none.
    virtual double pickerViewWidthForComponent(PickerView* pickerView, int component) { return 0; }
    // Row height of the wheel; 0 or less takes PickerView::kDefaultRowHeight.
    virtual double pickerViewRowHeightForComponent(PickerView* pickerView, int component) { return 0; }
    // The row's text, drawn centred in the picker's row font when viewForRow gives no view.
    virtual QString pickerViewTitleForRow(PickerView* pickerView, int row, int component) { return {}; }
    // A view of the row; reusingView is the view the row had before a reload (or null). The picker
    // takes the view; nullptr draws the title.
    virtual QWidget* pickerViewViewForRow(PickerView* pickerView, int row, int component, QWidget* reusingView)
    {
        return nullptr;
    }
    // The user turned the wheel (drag, fling or a tap on a row) and it came to rest on another
    // row. selectRow() from code does not report.
    virtual void pickerViewDidSelectRow(PickerView* pickerView, int row, int component) {}
};
