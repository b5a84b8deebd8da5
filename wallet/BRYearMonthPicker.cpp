#include "wallet/BRYearMonthPicker.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Touch.h"
#include "platform/ui/kernel/Window.h"
#include "wallet/WalletArt.h"

namespace {

constexpr double kPanelHeight = 290;
constexpr double kBarHeight = 44;

}  // namespace

BRYearMonthPicker::BRYearMonthPicker(QWidget* parent) : View(Screen::bounds(), parent)
{
    setObjectName(QStringLiteral("yearMonthPicker"));
    setBackgroundColor(QColor(0, 0, 0, 90));
    const double w = Screen::kWidth;
    m_panel = new View(QRectF(0, Screen::kHeight - kPanelHeight, w, kPanelHeight), this);
    m_panel->setBackgroundColor(Qt::white);

    const auto barButton = [&](const QString& title, const QColor& colour, double x) {
        auto* button = new Button(ButtonType::Custom, m_panel);
        button->setTitle(AppLocalizedString(title));
        button->setTitleColor(colour);
        button->titleLabel()->setFont(Fonts::systemFont(16));
        Geometry::setFrame(button, QRectF(x, 0, 70, kBarHeight));
        return button;
    };
    m_cancel = barButton(QStringLiteral("取消"), WalletArt::kLightGrey, 0);
    m_cancel->setObjectName(QStringLiteral("pickerCancel"));
    m_cancel->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { dismiss(); }, this);
    m_confirm = barButton(QStringLiteral("确定"), WalletArt::kBlue, w - 70);
    m_confirm->setObjectName(QStringLiteral("pickerConfirm"));
    m_confirm->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { confirm(); }, this);

    auto* line = new View(QRectF(0, kBarHeight, w, 1), m_panel);
    line->setBackgroundColor(QColor(235, 235, 235));

    m_yearLabel = new Label(m_panel);
    m_yearLabel->setObjectName(QStringLiteral("pickerYear"));
    m_yearLabel->setFont(Fonts::boldSystemFont(18));
    m_yearLabel->setTextColor(WalletArt::kBlue);
    m_yearLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_yearLabel, QRectF((w - 140) / 2, kBarHeight + 8, 140, 36));
    const auto stepButton = [&](const QString& title, double x, int delta) {
        auto* button = new Button(ButtonType::Custom, m_panel);
        button->setTitle(title);
        button->setTitleColor(WalletArt::kDarkGrey);
        button->setTitleColor(QColor(210, 210, 210), ControlStateFlag::Disabled);
        button->titleLabel()->setFont(Fonts::boldSystemFont(22));
        Geometry::setFrame(button, QRectF(x, kBarHeight + 8, 44, 36));
        button->addTarget(ControlEventFlag::TouchUpInside, [this, delta](Control*) { stepYear(delta); }, this);
        return button;
    };
    m_previousYear = stepButton(QStringLiteral("‹"), (w - 140) / 2 - 44, -1);
    m_previousYear->setObjectName(QStringLiteral("pickerPreviousYear"));
    m_nextYear = stepButton(QStringLiteral("›"), (w + 140) / 2, 1);
    m_nextYear->setObjectName(QStringLiteral("pickerNextYear"));

    const double gridTop = kBarHeight + 56;
    const double cellWidth = (w - 30) / 4;
    const double cellHeight = 42;
    for (int m = 1; m <= 12; ++m) {
        auto* button = new Button(ButtonType::Custom, m_panel);
        button->setObjectName(QStringLiteral("pickerMonth%1").arg(m));
        button->setTitle(QStringLiteral("%1月").arg(m));
        button->titleLabel()->setFont(Fonts::systemFont(16));
        button->setCornerRadius(6);
        const int row = (m - 1) / 4;
        const int column = (m - 1) % 4;
        Geometry::setFrame(button, QRectF(15 + column * cellWidth + 4, gridTop + row * (cellHeight + 8),
                                          cellWidth - 8, cellHeight));
        button->addTarget(ControlEventFlag::TouchUpInside, [this, m](Control*) { chooseMonth(m); }, this);
        m_months.append(button);
    }
    setSelectedDate(m_maximum.year(), m_maximum.month());
}

void BRYearMonthPicker::setMaximumDate(const QDate& date)
{
    if (date.isValid())
        m_maximum = date;
    setSelectedDate(m_year, m_month);
}

void BRYearMonthPicker::setSelectedDate(int year, int month)
{
    m_year = qBound(m_minimumYear, year, m_maximum.year());
    m_month = qBound(1, month, 12);
    if (m_year == m_maximum.year())
        m_month = qMin(m_month, m_maximum.month());
    refresh();
}

void BRYearMonthPicker::stepYear(int delta)
{
    setSelectedDate(m_year + delta, m_month);
}

void BRYearMonthPicker::chooseMonth(int month)
{
    if (m_year == m_maximum.year() && month > m_maximum.month())
        return;
    m_month = month;
    refresh();
}

void BRYearMonthPicker::refresh()
{
    m_yearLabel->setText(QStringLiteral("%1年").arg(m_year));
    m_previousYear->setEnabled(m_year > m_minimumYear);
    m_nextYear->setEnabled(m_year < m_maximum.year());
    for (int m = 1; m <= 12; ++m) {
        Button* button = m_months.at(m - 1);
        const bool allowed = m_year < m_maximum.year() || m <= m_maximum.month();
        const bool chosen = m == m_month;
        button->setEnabled(allowed);
        button->setTitleColor(chosen ? Qt::white : WalletArt::kDarkGrey);
        button->setTitleColor(QColor(210, 210, 210), ControlStateFlag::Disabled);
        Geometry::setBackgroundColor(button, chosen ? WalletArt::kBlue : QColor(245, 245, 245));
    }
}

void BRYearMonthPicker::showInView(QWidget* view)
{
    QWidget* host = view ? Window::of(view) : nullptr;
    if (!host)
        host = view;
    if (!host)
        return;
    setParent(host);
    Geometry::setFrame(this, Screen::bounds());
    show();
    raise();
}

void BRYearMonthPicker::dismiss()
{
    hide();
    deleteLater();
}

void BRYearMonthPicker::confirm()
{
    if (m_delegate)
        m_delegate->datePickerDidSelectDate(*this, m_year, m_month);
    dismiss();
}

void BRYearMonthPicker::touchesEnded(const QList<Touch>& touches)
{
    // A tap on the shade above the panel closes the sheet.
    if (!touches.isEmpty() && touches.first().locationIn(this).y() < m_panel->frame().top())
        dismiss();
}
