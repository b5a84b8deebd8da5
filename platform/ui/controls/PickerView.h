#pragma once

#include "platform/ui/kernel/View.h"

#include <QList>
#include <QPointer>

class PickerViewDataSource;
class PickerWheel;
class PickerViewDelegate;
class ScrollView;

// The phone's picker: one spinning wheel a component, side by side. The row under the centre
// line, between the two band lines, is the wheel's selection; rows above and below fade out.
// A drag or a fling ends with the nearest row turned to the centre, a tap on a row turns that
// row to the centre, and once the wheel rests on a row other than before, the delegate hears
// pickerViewDidSelectRow. Wheels turn on the UI clock (ManualClock holds them in tests).
//
// The data source is asked for the number of wheels at every reload and layout. Every row of
// a wheel is made when it is loaded: pickers hold short lists. The data source and
// the delegate are held weakly by pointer; their owner clears them before it goes. Main thread.
class PickerView final : public View {
    Q_OBJECT
public:
    static constexpr double kDefaultHeight = 216;
    static constexpr double kDefaultRowHeight = 32;

    explicit PickerView(QWidget* parent = nullptr);
    explicit PickerView(const QRectF& frame, QWidget* parent = nullptr);
    ~PickerView() override;

    [[nodiscard]] PickerViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PickerViewDataSource* dataSource);
    [[nodiscard]] PickerViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(PickerViewDelegate* delegate);

    // Asks the data source and delegate again; each wheel keeps its row, the last one when it
    // has fewer rows now.
    void reloadAllComponents();
    void reloadComponent(int component);
    [[nodiscard]] int numberOfComponents() const { return int(m_wheels.size()); }
    [[nodiscard]] int numberOfRowsInComponent(int component) const;
    [[nodiscard]] double rowHeightForComponent(int component) const;

    // Turns the wheel to the row; the delegate hears nothing. A row out of range is ignored.
    void selectRow(int row, int component, bool animated);
    // The row the wheel rests on (-1: no such wheel, or no rows).
    [[nodiscard]] int selectedRowInComponent(int component) const;
    // The view shown for the row (the title label when the delegate gives no view).
    [[nodiscard]] QWidget* viewForRow(int row, int component) const;
    // The wheel itself, a vertical scroll view (for drivers and tests).
    [[nodiscard]] ScrollView* wheelOfComponent(int component) const;
    // The centre band, in the picker's coordinates.
    [[nodiscard]] QRectF selectionBand(int component = 0) const;

    void layoutSubviews() override;

private:
    friend class PickerWheel;
    void build();
    void layoutWheels();
    void wheelSettled(int component, int row);

    PickerViewDataSource* m_dataSource = nullptr;
    PickerViewDelegate* m_delegate = nullptr;
    QList<QPointer<PickerWheel>> m_wheels;  // the shown ones
    QList<QPointer<PickerWheel>> m_spare;   // hidden, kept for a later reload
    QPointer<QWidget> m_overlay;
};
