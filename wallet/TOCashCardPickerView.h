#pragma once

#include "platform/ui/controls/Button.h"

#include "platform/ui/kernel/View.h"
#include "wallet/TOCashCardModel.h"

#include <QPointer>


class TOCashCardPickerViewDelegate {
public:
    virtual ~TOCashCardPickerViewDelegate() = default;
    virtual void cashCardPickerViewPickData(const std::shared_ptr<TOCashCardModel>& model) {}
};

// A full-screen card picker: a shaded cover with a panel at the bottom holding "取消", "完成"
// and one wheel of 45-point rows. Turning the wheel only selects; "完成" reports the selected
// row (row 0 when never turned) to the delegate, which removes the picker; "取消" removes it.
class TOCashCardPickerView final : public View {
public:
    explicit TOCashCardPickerView(QWidget* parent = nullptr);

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
    // Turns the wheel to the row.
    void selectRow(int row);

    [[nodiscard]] const TOCashCardList& dataArray() const { return m_dataArray; }
    [[nodiscard]] int selectedRow() const { return m_selected; }
    [[nodiscard]] QStringList rowTitles() const;
    [[nodiscard]] QList<Button*> rowButtons() const;
    [[nodiscard]] Button* cancelButton() const { return m_cancel; }
    [[nodiscard]] Button* completeButton() const { return m_complete; }

    void touchesBegan(const QList<Touch>&) override {}

private:
    void reloadWheel();

    TOCashCardPickerViewDelegate* m_delegate = nullptr;
    TOCashCardList m_dataArray;
    int m_selected = 0;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_wheel;
    QPointer<Button> m_cancel;
    QPointer<Button> m_complete;
};
