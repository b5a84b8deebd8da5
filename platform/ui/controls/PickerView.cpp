/*
 * Builds a picker out of vertical scroll views, one for each component, with a fading overlay
 * stacked above them. A full reload settles the number of wheels, then their frames, then has each
 * wheel fetch its rows. Drags, flings, taps and mouse-wheel turns end in settle(), which turns to
 * the nearest row and passes a changed selection through wheelSettled() to the delegate. Turns
 * asked for by code take the same path, but m_fromCode keeps their end silent.
 */
#include "platform/ui/controls/PickerView.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/controls/PickerViewDataSource.h"
#include "platform/ui/controls/PickerViewDelegate.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/ScrollViewDelegate.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr double kRowFontSize = 21;
constexpr double kWheelGap = 5;  // between two wheels
constexpr int kWheelRestMs = 150;  // a mouse wheel that stopped turning
const QColor kBandLine(0xc8, 0xc7, 0xcc);
constexpr const char* kTitleLabel = "tavrendo.pickerTitle";

// The fade above and below the centre band and the band's two lines, over the wheels.
class PickerOverlay final : public QWidget {
public:
    explicit PickerOverlay(PickerView* picker) : QWidget(picker), m_picker(picker)
    {
        // The overlay covers the wheels, so without this no drag or tap would reach them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_picker->numberOfComponents() == 0)
            return;
        // The band follows the row height of component 0, so wheels with other row heights share
        // these lines.
        const QRectF band = m_picker->selectionBand();
        QColor ground = m_picker->backgroundColor();
        // An unset or fully transparent background gives no colour to fade into, so white is used.
        if (!ground.isValid() || ground.alpha() == 0)
            ground = Qt::white;
        // From the band's edge outwards: washed a little at once, nearly gone at the picker's edge.
        const auto veil = [&ground](double alpha) {
            QColor c = ground;
            c.setAlphaF(alpha);
            return c;
        };
        QPainter p(this);
        const double w = width();
        // Both gradients start at the band, so stop 0 is the inner edge in each. In a picker 216
        // high with rows of 32 the band spans 92 to 124, and the upper fade runs from 92 up to 0.
        QLinearGradient above(0, band.top(), 0, 0);
        QLinearGradient below(0, band.bottom(), 0, height());
        for (QLinearGradient* g : {&above, &below}) {
            g->setColorAt(0, veil(0.3));
            g->setColorAt(0.5, veil(0.7));
            g->setColorAt(1, veil(0.95));
        }
        p.fillRect(QRectF(0, 0, w, band.top()), above);
        p.fillRect(QRectF(0, band.bottom(), w, height() - band.bottom()), below);
        // Half-point lines: one pixel on a 2x screen, inside the band.
        p.fillRect(QRectF(0, band.top(), w, 0.5), kBandLine);
        p.fillRect(QRectF(0, band.bottom() - 0.5, w, 0.5), kBandLine);
    }

private:
    PickerView* m_picker;
};

}  // namespace

// One wheel: a vertical scroll view whose rows stand one under the other, inset so that the
// first and the last row can reach the centre line.
class PickerWheel final : public ScrollView, private ScrollViewDelegate {
public:
    PickerWheel(PickerView* picker, int component)
        : ScrollView(picker), m_picker(picker), m_component(component)
    {
        setObjectName(QStringLiteral("pickerWheel%1").arg(component));
        // The wheel is its own scroll delegate: the ends of drags, flings and animations come back
        // to the private overrides below.
        setScrollDelegate(this);
        setShowsVerticalScrollIndicator(false);
        setShowsHorizontalScrollIndicator(false);
        setAlwaysBounceVertical(true);
        m_wheelRest = new ClockTimer(this);
        m_wheelRest->setSingleShot(true);
        m_wheelRest->setInterval(kWheelRestMs);
        connect(m_wheelRest, &ClockTimer::timeout, this, [this] { settle(); });
        new TapGesture(this, [this](GestureRecognizer& tap) { tapped(tap.locationIn(this).y()); });
    }
    // The ScrollViewDelegate part is destroyed before the ScrollView part, which must not keep a
    // pointer to it.
    ~PickerWheel() override { setScrollDelegate(nullptr); }

    int component() const { return m_component; }
    int rowCount() const { return int(m_rows.size()); }
    double rowHeight() const { return m_rowHeight; }
    int selected() const { return m_selected; }
    // Null for a row out of range, and for a row view that was deleted elsewhere.
    QWidget* rowView(int row) const { return m_rows.value(row); }

    void reload()
    {
        PickerViewDataSource* source = m_picker->dataSource();
        PickerViewDelegate* delegate = m_picker->delegate();
        const int count = source ? std::max(0, source->pickerViewNumberOfRowsInComponent(m_picker, m_component)) : 0;
        const double asked = delegate ? delegate->pickerViewRowHeightForComponent(m_picker, m_component) : 0;
        m_rowHeight = asked > 0 ? asked : PickerView::kDefaultRowHeight;
        // The old views are kept by row index, so each row can be offered its earlier one. Those
        // taken back are struck from this list, and what remains at the end is deleted.
        QList<QPointer<QWidget>> old = m_rows;
        m_rows.clear();
        for (int row = 0; row < count; ++row) {
            QWidget* reusing = old.value(row);
            // A title label of the picker's own goes back to the delegate as no view.
            auto* titleLabel = reusing && reusing->property(kTitleLabel).toBool() ? qobject_cast<Label*>(reusing) : nullptr;
            QWidget* view = delegate ? delegate->pickerViewViewForRow(m_picker, row, m_component,
                                                                      titleLabel ? nullptr : reusing)
                                     : nullptr;
            if (!view) {
                Label* label = titleLabel;
                if (!label) {
                    label = new Label;
                    label->setProperty(kTitleLabel, true);
                    label->setFont(Fonts::systemFont(kRowFontSize));
                    label->setTextAlignment(TextAlignment::Center);
                    label->setAdjustsFontSizeToFitWidth(true);
                }
                label->setText(delegate ? delegate->pickerViewTitleForRow(m_picker, row, m_component) : QString());
                view = label;
            }
            if (row < old.size() && old.at(row) == view)
                old[row] = nullptr;
            // Presses have to land on the wheel, which does the dragging and tapping. Controls
            // inside a delegate's row view therefore get no clicks.
            view->setAttribute(Qt::WA_TransparentForMouseEvents);
            addSubview(view);
            view->show();
            m_rows.append(view);
        }
        // A view the delegate moved to another row is still in m_rows and is spared. Deletion
        // waits for the event loop, so a reload started from a row view's own signal does not
        // destroy it under the caller.
        for (const QPointer<QWidget>& gone : std::as_const(old))
            if (gone && !m_rows.contains(gone))
                gone->deleteLater();
        // Row 7 of 10 becomes row 4 when 5 rows remain. An empty wheel holds -1, which the next
        // reload with rows turns into row 0. The clamp itself reports nothing.
        m_selected = count == 0 ? -1 : std::clamp(m_selected, 0, count - 1);
        place();
    }

    // Sizes the content and the rows to the wheel's frame and turns it to the selected row.
    void place()
    {
        // A wheel 216 high with rows of 32 gets an inset of 92, so offset -92 centres row 0. The
        // inset is set before offsetOf() is called below, because offsetOf() reads it back.
        const double inset = std::max(0.0, (height() - m_rowHeight) / 2);
        setContentInset(QMarginsF(0, inset, 0, inset));
        setContentSize(QSizeF(width(), m_rowHeight * rowCount()));
        for (int row = 0; row < rowCount(); ++row)
            if (QWidget* view = m_rows.at(row))
                Geometry::setFrame(view, QRectF(2, row * m_rowHeight, std::max(0.0, width() - 4.0), m_rowHeight));
        // A reload or resize must not pull the wheel away while the user turns it; settle() finds
        // the row when that motion ends.
        if (m_selected >= 0 && !isUserScrolling())
            setContentOffset(QPointF(0, offsetOf(m_selected)), false);
    }

    void turnTo(int row, bool animated)
    {
        if (row < 0 || row >= rowCount())
            return;
        // Set at once, so the selection reads as the new row while the wheel is still turning.
        m_selected = row;
        m_fromCode = true;
        // An animated turn keeps the flag until settle() clears it. After a plain jump it is
        // dropped here, so it cannot silence a later turn by the user.
        setContentOffset(QPointF(0, offsetOf(row)), animated);
        if (!animated)
            m_fromCode = false;
    }

private:
    double offsetOf(int row) const { return row * m_rowHeight - contentInset().top(); }
    // The inverse of offsetOf(), rounded to the nearest row: with rows of 32 and an inset of 92,
    // offset -40 gives 52 / 32 = 1.625, so row 2. Offsets beyond either end clamp to the first or
    // last row; -1 means no rows.
    int rowAt(double offset) const
    {
        if (rowCount() == 0)
            return -1;
        return std::clamp(int(std::lround((offset + contentInset().top()) / m_rowHeight)), 0, rowCount() - 1);
    }

    void tapped(double y)
    {
        if (rowCount() == 0)
            return;
        // From the wheel's coordinates to the content's: at offset -92 a tap at 140 lands on 48,
        // which is row 1. Taps in the empty space before the first or after the last row are
        // ignored.
        const double contentY = y + contentOffset().y();
        if (contentY < 0 || contentY >= rowCount() * m_rowHeight)
            return;
        const int row = int(contentY / m_rowHeight);
        m_fromCode = false;
        // The row is already centred and there is nothing to animate, so settle() is called
        // directly instead of from the animation's end.
        if (std::abs(contentOffset().y() - offsetOf(row)) < 0.01)
            settle();
        else
            setContentOffset(QPointF(0, offsetOf(row)), true);
    }

    // The wheel stopped: it turns on to the nearest row, and on that row it reports.
    void settle()
    {
        const int row = rowAt(contentOffset().y());
        // With a finger still on the wheel the decision waits for the end of the drag.
        if (row < 0 || isTracking() || isDragging())
            return;
        // Off the row this only starts the turn, and the animation's end calls settle() again. The
        // tolerance absorbs rounding in the offset, which could otherwise restart the turn again
        // and again.
        if (std::abs(contentOffset().y() - offsetOf(row)) >= 0.01) {
            setContentOffset(QPointF(0, offsetOf(row)), true);
            return;
        }
        const bool fromCode = m_fromCode;
        // Cleared whether or not a report follows, so the flag covers one turn.
        m_fromCode = false;
        if (fromCode || row == m_selected)
            return;
        // Stored before the report, so a delegate that reads the selection or reloads from its
        // callback finds the new row.
        m_selected = row;
        m_picker->wheelSettled(m_component, row);
    }

    void scrollViewWillBeginDragging(ScrollView*) override
    {
        m_fromCode = false;
        // The end of the drag settles the wheel, so the pending mouse-wheel rest is dropped.
        m_wheelRest->stop();
    }
    void scrollViewWillEndDragging(ScrollView*, const QPointF&, QPointF* target) override
    {
        // Moves the landing point of a fling onto a row, so it slows down right at the centre.
        // With rows of 32 and an inset of 92, a target of 110 is nearest to row 6 and becomes 100.
        const int row = rowAt(target->y());
        if (row >= 0)
            target->setY(offsetOf(row));
    }
    void scrollViewDidEndDragging(ScrollView*, bool decelerate) override
    {
        // When a fling follows, the end of its deceleration settles the wheel instead.
        if (!decelerate)
            settle();
    }
    void scrollViewDidEndDecelerating(ScrollView*) override { settle(); }
    void scrollViewDidEndScrollingAnimation(ScrollView*) override { settle(); }
    void touchThatStoppedScrollingEnded() override
    {
        // The user has cut the motion short, so even a turn begun by code now reports if it rests
        // on a row other than the one asked for.
        m_fromCode = false;
        settle();
    }
    // The inset, the content size and the row frames all derive from the wheel's size.
    void boundsSizeChanged() override { place(); }
    void wheelEvent(QWheelEvent* event) override
    {
        m_fromCode = false;
        ScrollView::wheelEvent(event);
        // Each accepted event starts the timer again, so settle() runs once the turning has paused
        // for kWheelRestMs.
        if (event->isAccepted())
            m_wheelRest->start();
    }

    PickerView* m_picker;
    int m_component;
    double m_rowHeight = PickerView::kDefaultRowHeight;
    QList<QPointer<QWidget>> m_rows;
    // The row last settled on or asked for by code, -1 without rows. It does not follow a drag
    // under way.
    int m_selected = 0;
    // The motion under way was asked for by code: it ends without a report.
    bool m_fromCode = false;
    ClockTimer* m_wheelRest = nullptr;
};

PickerView::PickerView(QWidget* parent) : View(parent)
{
    build();
}

PickerView::PickerView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    build();
}

PickerView::~PickerView()
{
    // With both cleared, nothing that runs while the picker is torn down can reach the data source
    // or the delegate.
    m_dataSource = nullptr;
    m_delegate = nullptr;
}

void PickerView::build()
{
    setObjectName(QStringLiteral("pickerView"));
    m_overlay = new PickerOverlay(this);
}

void PickerView::setDataSource(PickerViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    // Null is allowed: the reload then counts no wheels and hides those shown.
    reloadAllComponents();
}

void PickerView::setDelegate(PickerViewDelegate* delegate)
{
    m_delegate = delegate;
    reloadAllComponents();
}

void PickerView::reloadAllComponents()
{
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfComponentsInPickerView(this)) : 0;
    // Surplus wheels are hidden, not deleted: the one that reports may be among them.
    while (m_wheels.size() > count) {
        QPointer<PickerWheel> wheel = m_wheels.takeLast();
        if (wheel)
            wheel->hide();
        // Taking from the end and prepending keeps the spares in component order, which matters
        // because a wheel's component number is fixed when it is made. Going from 3 wheels to 1
        // leaves spares 1, 2, and growing again takes 1 first.
        m_spare.prepend(wheel);
    }
    while (m_wheels.size() < count) {
        QPointer<PickerWheel> wheel = m_spare.isEmpty() ? nullptr : m_spare.takeFirst();
        if (!wheel)
            wheel = new PickerWheel(this, int(m_wheels.size()));
        wheel->show();
        m_wheels.append(wheel);
    }
    // reload() places the rows by the wheel's size, so the frames are set first.
    layoutWheels();
    for (const QPointer<PickerWheel>& wheel : std::as_const(m_wheels))
        if (wheel)
            wheel->reload();
    // New wheels are stacked above the overlay, which was made before them, so it is raised again.
    // The repaint follows a band whose height may have changed.
    m_overlay->raise();
    m_overlay->update();
}

void PickerView::reloadComponent(int component)
{
    // value() gives null for an index out of range, so an unknown component is ignored here and
    // gets the fallback value in the queries below.
    if (PickerWheel* wheel = m_wheels.value(component))
        wheel->reload();
}

int PickerView::numberOfRowsInComponent(int component) const
{
    const PickerWheel* wheel = m_wheels.value(component);
    return wheel ? wheel->rowCount() : 0;
}

double PickerView::rowHeightForComponent(int component) const
{
    const PickerWheel* wheel = m_wheels.value(component);
    return wheel ? wheel->rowHeight() : 0;
}

void PickerView::selectRow(int row, int component, bool animated)
{
    if (PickerWheel* wheel = m_wheels.value(component))
        wheel->turnTo(row, animated);
}

int PickerView::selectedRowInComponent(int component) const
{
    const PickerWheel* wheel = m_wheels.value(component);
    return wheel ? wheel->selected() : -1;
}

QWidget* PickerView::viewForRow(int row, int component) const
{
    const PickerWheel* wheel = m_wheels.value(component);
    return wheel ? wheel->rowView(row) : nullptr;
}

ScrollView* PickerView::wheelOfComponent(int component) const
{
    return m_wheels.value(component);
}

QRectF PickerView::selectionBand(int component) const
{
    // A negative component counts as the first. An index past the last wheel has row height 0 and
    // gives an empty band at the middle.
    const double rowHeight = m_wheels.isEmpty() ? kDefaultRowHeight : rowHeightForComponent(std::max(0, component));
    return QRectF(0, (height() - rowHeight) / 2, width(), rowHeight);
}

void PickerView::layoutSubviews()
{
    // As on the phone, a layout asks for the wheels again; a changed count reloads them.
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfComponentsInPickerView(this)) : 0;
    if (count != numberOfComponents())
        reloadAllComponents();
    else
        layoutWheels();
}

void PickerView::layoutWheels()
{
    Geometry::setFrame(m_overlay, QRectF(0, 0, width(), height()));
    const int count = int(m_wheels.size());
    if (count == 0)
        return;
    QList<double> widths;
    double fixed = 0;
    int shared = 0;
    for (int c = 0; c < count; ++c) {
        const double asked = m_delegate ? m_delegate->pickerViewWidthForComponent(this, c) : 0;
        widths.append(asked);
        if (asked > 0)
            fixed += asked;
        else
            ++shared;
    }
    const double gaps = kWheelGap * (count - 1);
    // In a picker 320 wide with three wheels, one asking for 100, the gaps take 10 and the other
    // two get 105 each. When the fixed widths use up all the room, the sharing wheels get 0.
    const double share = shared ? std::max(0.0, (width() - gaps - fixed) / shared) : 0;
    // Two wheels asking for 100 each total 205 with their gap and start at 57.5 in a picker 320
    // wide. Wheels wider than the picker start at 0 and run past its right edge.
    double total = gaps;
    for (double& w : widths) {
        if (w <= 0)
            w = share;
        total += w;
    }
    // Wheels together are centred in the picker.
    double x = std::max(0.0, (width() - total) / 2);
    for (int c = 0; c < count; ++c) {
        if (PickerWheel* wheel = m_wheels.at(c))
            Geometry::setFrame(wheel, QRectF(x, 0, widths.at(c), height()));
        x += widths.at(c) + kWheelGap;
    }
}

void PickerView::wheelSettled(int component, int row)
{
    if (m_delegate)
        m_delegate->pickerViewDidSelectRow(this, row, component);
}
