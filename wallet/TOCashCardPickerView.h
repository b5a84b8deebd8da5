#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/controls/PickerViewDataSource.h"
#include "platform/ui/controls/PickerViewDelegate.h"
#include "platform/ui/kernel/View.h"
#include "wallet/TOCashCardModel.h"

#include <QPointer>


class TOCashCardPickerViewDelegate {
public:
    virtual ~TOCashCardPickerViewDelegate() = default;
    virtual void cashCardPickerViewPickData(const std::shared_ptr<TOCashCardModel>& model) {}
};

// A full-screen card picker: a shaded cover with a panel at the bottom holding "取消", "完成"
// and one wheel of 45-point rows. Turning the wheel only selects; "完成" reports the row the
// wheel rests on (row 0 when never turned) to the delegate, which removes the picker; "取消"
// removes it.
class TOCashCardPickerView final : public View, public PickerViewDataSource, public PickerViewDelegate {
public:
    explicit TOCashCardPickerView(QWidget* parent = nullptr);
    ~TOCashCardPickerView() override;

    // A picker of cards over the whole window of screenView (over screenView when it has no
    // window), reporting to delegate; editing in screenView ends first.
    static TOCashCardPickerView* showOver(QWidget* screenView, const TOCashCardList& cards,
                                          TOCashCardPickerViewDelegate* delegate);
    // Takes a shown picker away (none: nothing happens).
    static void remove(TOCashCardPickerView* picker);

    void setDelegate(TOCashCardPickerViewDelegate* delegate) { m_delegate = delegate; }
    // Stores a copy of the list and reloads the wheel.
    void cashCardPickerViewCreat(const TOCashCardList& cards);
    void pickerViewCancleClicked(Button* sender);
    void pickerViewCompleteClicked(Button* sender);
    // Turns the wheel to the row, without animation.
    void selectRow(int row);

    [[nodiscard]] const TOCashCardList& dataArray() const { return m_dataArray; }
    [[nodiscard]] int selectedRow() const;
    [[nodiscard]] QStringList rowTitles() const;
    [[nodiscard]] PickerView* cashCardPickerView() const { return m_wheel; }
    [[nodiscard]] Button* cancelButton() const { return m_cancel; }
    [[nodiscard]] Button* completeButton() const { return m_complete; }

    void touchesBegan(const QList<Touch>&) override {}

    // The wheel's data source and delegate.
    int numberOfComponentsInPickerView(PickerView* pickerView) override { return 1; }
    int pickerViewNumberOfRowsInComponent(PickerView* pickerView, int component) override;
    double pickerViewWidthForComponent(PickerView* pickerView, int component) override;
    double pickerViewRowHeightForComponent(PickerView* pickerView, int component) override;
    QString pickerViewTitleForRow(PickerView* pickerView, int row, int component) override;

private:
    TOCashCardPickerViewDelegate* m_delegate = nullptr;
    TOCashCardList m_dataArray;
    QPointer<QWidget> m_panel;
    QPointer<PickerView> m_wheel;
    QPointer<Button> m_cancel;
    QPointer<Button> m_complete;
};
