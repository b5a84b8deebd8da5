#pragma once

class PickerView;

// Gives a PickerView its wheels and their rows. The defaults give an empty picker.
class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;

    virtual int numberOfComponentsInPickerView(PickerView* pickerView) { return 0; }
    virtual int pickerViewNumberOfRowsInComponent(PickerView* pickerView, int component) { return 0; }
};
