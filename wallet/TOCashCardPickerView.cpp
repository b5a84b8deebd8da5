#include "wallet/TOCashCardPickerView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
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
    m_complete = barButton(QStringLiteral("pickerComplete"), QStringLiteral("完成"), width - 75);
    m_cancel->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { pickerViewCancleClicked(m_cancel); }, this);
    m_complete->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { pickerViewCompleteClicked(m_complete); },
                          this);
    m_wheel = new QWidget(m_panel);
    Geometry::setFrame(m_wheel, QRectF(0, kPickerBar, width, kPickerRow * kPickerVisibleRows));
}

TOCashCardPickerView* TOCashCardPickerView::showOver(QWidget* screenView, const TOCashCardList& cards,
                                                    TOCashCardPickerViewDelegate* delegate)
{
    Responder::endEditing(screenView, true);
    auto* picker = new TOCashCardPickerView;
    picker->cashCardPickerViewCreat(cards);
    picker->setDelegate(delegate);
    QWidget* window = Window::of(screenView);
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
    picker->deleteLater();
}

void TOCashCardPickerView::cashCardPickerViewCreat(const TOCashCardList& cards)
{
    m_dataArray.clear();
    for (const auto& card : cards)
        if (card)
            m_dataArray << std::make_shared<TOCashCardModel>(*card);
    m_selected = 0;
    reloadWheel();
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

QList<Button*> TOCashCardPickerView::rowButtons() const
{
    return m_wheel ? m_wheel->findChildren<Button*>(QString(), Qt::FindDirectChildrenOnly) : QList<Button*>();
}

void TOCashCardPickerView::reloadWheel()
{
    for (Button* row : rowButtons())
        delete row;
    const QStringList titles = rowTitles();
    const double width = Screen::bounds().width();
    for (int i = 0; i < titles.size(); ++i) {
        auto* row = new Button(ButtonType::Custom, m_wheel);
        row->setObjectName(QStringLiteral("cardRow%1").arg(i));
        row->setTitle(titles.at(i));
        row->titleLabel()->setFont(Fonts::systemFont(17));
        Geometry::setFrame(row, QRectF(0, i * kPickerRow, width, kPickerRow));
        row->addTarget(ControlEventFlag::TouchUpInside, [this, i](Control*) { selectRow(i); }, this);
    }
    selectRow(m_selected);
}

void TOCashCardPickerView::selectRow(int row)
{
    if (row < 0 || row >= m_dataArray.size())
        return;
    m_selected = row;
    const QList<Button*> rows = rowButtons();
    for (int i = 0; i < rows.size(); ++i) {
        Button* button = rows.at(i);
        const bool on = i == row;
        button->setTitleColor(on ? Qt::black : QColor(160, 160, 160));
        Geometry::setBackgroundColor(button, on ? QColor(238, 238, 238) : Qt::white);
    }
}

void TOCashCardPickerView::pickerViewCancleClicked(Button*)
{
    hide();
    setParent(nullptr);
    deleteLater();
}

void TOCashCardPickerView::pickerViewCompleteClicked(Button*)
{
    if (!m_delegate || m_selected < 0 || m_selected >= m_dataArray.size())
        return;
    m_delegate->cashCardPickerViewPickData(m_dataArray.at(m_selected));
}
