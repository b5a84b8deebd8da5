#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

#include "platform/ui/kernel/View.h"

#include <QDate>
#include <QList>
#include <QPointer>

class BRYearMonthPicker;

class BRYearMonthPickerDelegate {
public:
    virtual ~BRYearMonthPickerDelegate() = default;
    // The confirmed choice.
    virtual void datePickerDidSelectDate(BRYearMonthPicker& picker, int year, int month) = 0;
};

// A year-and-month picker sheet over a shaded screen: a year stepper and a grid of the twelve
// months; months after maximumDate cannot be chosen. "确定" hands the choice to the delegate
// and closes the sheet; "取消" or a tap on the shade closes it without a choice.
class BRYearMonthPicker final : public View {
public:
    explicit BRYearMonthPicker(QWidget* parent = nullptr);

    void setDelegate(BRYearMonthPickerDelegate* delegate) { m_delegate = delegate; }
    void setMaximumDate(const QDate& date);
    void setMinimumYear(int year) { m_minimumYear = year; }
    // The month shown at start (clamped to the maximum).
    void setSelectedDate(int year, int month);
    [[nodiscard]] int year() const { return m_year; }
    [[nodiscard]] int month() const { return m_month; }
    // Adds the sheet over view's window (or view itself), without animation.
    void showInView(QWidget* view);
    void dismiss();

    void stepYear(int delta);
    void chooseMonth(int month);
    void confirm();

    [[nodiscard]] Button* confirmButton() const { return m_confirm; }
    [[nodiscard]] Button* cancelButton() const { return m_cancel; }
    [[nodiscard]] Button* monthButton(int month) const { return m_months.value(month - 1); }
    [[nodiscard]] Button* previousYearButton() const { return m_previousYear; }
    [[nodiscard]] Button* nextYearButton() const { return m_nextYear; }

    void touchesBegan(const QList<Touch>&) override {}
    void touchesEnded(const QList<Touch>& touches) override;

private:
    void refresh();

    BRYearMonthPickerDelegate* m_delegate = nullptr;
    QDate m_maximum = QDate::currentDate();
    int m_minimumYear = 2000;
    int m_year = 0;
    int m_month = 0;
    QPointer<View> m_panel;
    QPointer<Label> m_yearLabel;
    QPointer<Button> m_previousYear;
    QPointer<Button> m_nextYear;
    QPointer<Button> m_confirm;
    QPointer<Button> m_cancel;
    QList<Button*> m_months;
};
