/*
 * Shows a shaded cover with a bottom panel whose wheel is fed from the picker's own copy of the
 * card list. showOver creates the picker, loads the cards and sets the delegate before it attaches
 * and shows the view. The wheel then asks this object for its row count, sizes and titles.
 * Completing hands the resting row's card to the delegate and leaves the picker up, while
 * cancelling and remove() hide it, detach it and schedule its deletion.
 */
#include "wallet/TOCashCardPickerView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Fonts.h"

namespace {

constexpr double kPickerRow = 45;
constexpr double kPickerBar = 44;
constexpr int kPickerVisibleRows = 5;

}  // namespace

TOCashCardPickerView::TOCashCardPickerView(QWidget* parent)
    : View(parent)
{
    setObjectName(QStringLiteral("cashCardPicker"));
    setBackgroundColor(QColor(0, 0, 0, 90));
    const double width = Screen::bounds().width();
    const double height = Screen::bounds().height();
    // 44 + 45 * 5 = 269 points, so the panel's top edge lies 269 points above the bottom of the
    // screen.
    const double panelHeight = kPickerBar + kPickerRow * kPickerVisibleRows;
    Geometry::setFrame(this, Screen::bounds());
    m_panel = new QWidget(this);
    Geometry::setBackgroundColor(m_panel, Qt::white);
    Geometry::setFrame(m_panel, QRectF(0, height - panelHeight, width, panelHeight));
    auto* bar = new QWidget(m_panel);
    Geometry::setBackgroundColor(bar, QColor(245, 245, 245));
    Geometry::setFrame(bar, QRectF(0, 0, width, kPickerBar));
    const auto barButton = [&](const QString& name, const QString& title, double x) {
        auto* button = new Button(ButtonType::Custom, bar);
        button->setObjectName(name);
        button->setTitle(AppLocalizedString(title));
        button->setTitleColor(QColor(0, 122, 255));
        button->titleLabel()->setFont(Fonts::systemFont(16));
        Geometry::setFrame(button, QRectF(x, 0, 70, kPickerBar));
        return button;
    };
    m_cancel = barButton(QStringLiteral("pickerCancel"), QStringLiteral("取消"), 5);
    // The button is 70 points wide, so starting at width - 75 leaves the same 5-point margin on
    // the right that the cancel button has on the left.
    m_complete = barButton(QStringLiteral("pickerComplete"), QStringLiteral("完成"), width - 75);
    m_cancel->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { pickerViewCancleClicked(m_cancel); }, this);
    m_complete->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { pickerViewCompleteClicked(m_complete); },
                          this);
    m_wheel = new PickerView(QRectF(0, kPickerBar, width, kPickerRow * kPickerVisibleRows), m_panel);
    m_wheel->setObjectName(QStringLiteral("cashCardPickerView"));
    m_wheel->setBackgroundColor(Qt::white);
    // The card list is still empty here, so the wheel has no rows until cashCardPickerViewCreat
    // fills the list and reloads it.
    m_wheel->setDataSource(this);
    m_wheel->setDelegate(this);
}

TOCashCardPickerView::~TOCashCardPickerView()
{
    // Qt deletes child widgets in the base destructor, when this class's own part is already gone,
    // so the wheel has to let go of its data source and delegate now.
    if (m_wheel) {
        m_wheel->setDelegate(nullptr);
        m_wheel->setDataSource(nullptr);
    }
}

TOCashCardPickerView* TOCashCardPickerView::showOver(QWidget* screenView, const TOCashCardList& cards,
                                                    TOCashCardPickerViewDelegate* delegate)
{
    Responder::endEditing(screenView, true);
    auto* picker = new TOCashCardPickerView;
    picker->cashCardPickerViewCreat(cards);
    picker->setDelegate(delegate);
    QWidget* window = Window::of(screenView);
    // In Qt, setParent hides a widget and moves it to the parent's origin, so the frame, show()
    // and raise() have to come after it. From here on the parent owns the picker.
    picker->setParent(window ? window : screenView);
    Geometry::setFrame(picker, Screen::bounds());
    picker->show();
    picker->raise();
    return picker;
}

void TOCashCardPickerView::remove(TOCashCardPickerView* picker)
{
    if (!picker)
        return;
    picker->hide();
    picker->setParent(nullptr);
    // The delegate may call this from within cashCardPickerViewPickData, while the picker's button
    // handler is still running, so deletion waits for the event loop. With its parent gone,
    // nothing else would free the picker.
    picker->deleteLater();
}

void TOCashCardPickerView::cashCardPickerViewCreat(const TOCashCardList& cards)
{
    m_dataArray.clear();
    // Null entries are skipped, so wheel rows index m_dataArray and not the caller's list: {A,
    // null, B} gives row 0 for A and row 1 for B. Copying each card keeps later changes to the
    // caller's objects out of the picker.
    for (const auto& card : cards)
        if (card)
            m_dataArray << std::make_shared<TOCashCardModel>(*card);
    // The wheel has to know the new row count before a row is selected, hence this order.
    m_wheel->reloadAllComponents();
    m_wheel->selectRow(0, 0, false);
}

QStringList TOCashCardPickerView::rowTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_dataArray.size(); ++i) {
        const auto& card = m_dataArray.at(i);
        // The last entry shows its name alone.
        titles << (i == m_dataArray.size() - 1 ? card->cashCardName
                                               : QStringLiteral("%1(%2)").arg(card->cashCardName,
                                                                              card->cashCardNumber.right(4)));
    }
    return titles;
}

int TOCashCardPickerView::selectedRow() const
{
    // -1 stands for a wheel that no longer exists; pickerViewCompleteClicked rejects it as a
    // negative row.
    return m_wheel ? m_wheel->selectedRowInComponent(0) : -1;
}

void TOCashCardPickerView::selectRow(int row)
{
    if (m_wheel)
        m_wheel->selectRow(row, 0, false);
}

int TOCashCardPickerView::pickerViewNumberOfRowsInComponent(PickerView*, int)
{
    return int(m_dataArray.size());
}

double TOCashCardPickerView::pickerViewWidthForComponent(PickerView*, int)
{
    return Screen::bounds().width();
}

double TOCashCardPickerView::pickerViewRowHeightForComponent(PickerView*, int)
{
    return kPickerRow;
}

QString TOCashCardPickerView::pickerViewTitleForRow(PickerView*, int row, int)
{
    // value() returns an empty string for a row outside the list, where at() would need a valid
    // index.
    return rowTitles().value(row);
}

void TOCashCardPickerView::pickerViewCancleClicked(Button*)
{
    hide();
    setParent(nullptr);
    // This runs inside the click of the cancel button, which is a child of the picker, so deleting
    // at once would destroy the button during its own callback.
    deleteLater();
}

void TOCashCardPickerView::pickerViewCompleteClicked(Button*)
{
    const int row = selectedRow();
    // An empty list stops here as well, because row 0 is already >= size 0.
    if (!m_delegate || row < 0 || row >= m_dataArray.size())
        return;
    // The delegate receives the picker's copy of the card; keeping the shared pointer keeps that
    // copy alive after the picker is deleted.
    m_delegate->cashCardPickerViewPickData(m_dataArray.at(row));
}
