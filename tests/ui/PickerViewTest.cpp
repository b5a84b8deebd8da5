// PickerView: wheels that come to rest with a row on the centre line and report it then, taps
// on rows, rows set from code, reloads, and the look (fade and band lines).
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/controls/PickerViewDataSource.h"
#include "platform/ui/controls/PickerViewDelegate.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Label.h"

#include <QApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

using namespace testsupport;

namespace {

// Two wheels: 20 rows and 3 rows; what the delegate heard.
class Wheels : public PickerViewDataSource, public PickerViewDelegate {
public:
    QList<int> rows{20, 3};
    QStringList heard;
    int numberOfComponentsInPickerView(PickerView*) override { return int(rows.size()); }
    int pickerViewNumberOfRowsInComponent(PickerView*, int component) override { return rows.value(component); }
    QString pickerViewTitleForRow(PickerView*, int row, int component) override
    {
        return component == 0 ? QStringLiteral("Row %1").arg(row) : QStringLiteral("Side %1").arg(row);
    }
    void pickerViewDidSelectRow(PickerView*, int row, int component) override
    {
        heard << QStringLiteral("%1:%2").arg(component).arg(row);
    }
};

class PickerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* controller = new ViewController;
        picker = new PickerView(QRectF(0, Screen::kHeight - PickerView::kDefaultHeight, Screen::bounds().width(),
                                       PickerView::kDefaultHeight),
                                controller->view());
        picker->setBackgroundColor(Qt::white);
        picker->setDataSource(&wheels);
        picker->setDelegate(&wheels);
        showInWindow(controller);
        settle();
    }
    void TearDown() override
    {
        picker->setDelegate(nullptr);
        picker->setDataSource(nullptr);
        Animation::setEnabled(false);
        resetScreen();
    }
    // Where row sits now, in screen points, against the centre line (0: on it).
    double offCentre(int row, int component = 0) const
    {
        const QWidget* view = picker->viewForRow(row, component);
        const QPointF mid = Geometry::convertPoint(QPointF(0, view->height() / 2.0), view, nullptr);
        return mid.y() - Geometry::convertPoint(picker->selectionBand().center(), picker, nullptr).y();
    }
    QPointF centreOf(int component) const
    {
        const QWidget* wheel = picker->wheelOfComponent(component);
        return Geometry::convertPoint(QPointF(wheel->width() / 2.0, wheel->height() / 2.0), wheel, nullptr);
    }

    Wheels wheels;
    PickerView* picker = nullptr;
};

TEST_F(PickerViewTest, ADragOrAFlingComesToRestOnARowAndReportsItThen)
{
    Animation::setEnabled(true);
    ManualClock clock;
    struct Case {
        const char* what;
        double finger;  // points the finger moves up (negative: down)
        int stepMs;     // between the eight moves
        int restMs;     // the finger rests before it lifts: no fling
        int row;        // where wheel 0 comes to rest, from row 5
    };
    // 32-point rows. A drag of 2.2 rows goes back to 2, one of 2.8 on to 3; a fling of 0.5 pt/ms
    // runs on about 250 points more (10.3 rows all told, so 10); past either end the wheel comes
    // back to the first or last row.
    const Case cases[] = {
        {"slow drag, 2.2 rows", 2.2 * 32, 16, 100, 7},
        {"slow drag, 2.8 rows", 2.8 * 32, 16, 100, 8},
        {"slow drag down, 1.4 rows", -1.4 * 32, 16, 100, 4},
        {"fling", 80, 20, 0, 15},
        {"past the top", -200, 16, 100, 0},
        {"past the end", 800, 16, 100, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picker->selectRow(5, 0, false);
        wheels.heard.clear();
        // The finger's speed is exact on the held clock: a fling of 80 points in 160 ms.
        const QPointF from = centreOf(0) + QPointF(0, c.finger > 0 ? 60 : -100);
        const QPointF to = from - QPointF(0, std::clamp(c.finger, -300.0, 300.0));
        dragOnClock(from, to, 8, c.stepMs, c.restMs);
        if (std::abs(c.finger) > 300)
            dragOnClock(from, from - QPointF(0, c.finger - 300), 8, c.stepMs, c.restMs);
        // Lifted: the wheel still turns, and says nothing yet.
        EXPECT_TRUE(wheels.heard.isEmpty());
        elapse(1200);
        EXPECT_EQ(picker->selectedRowInComponent(0), c.row);
        EXPECT_NEAR(offCentre(c.row), 0, 0.5);
        EXPECT_EQ(wheels.heard, QStringList{QStringLiteral("0:%1").arg(c.row)});
        EXPECT_EQ(picker->selectedRowInComponent(1), 0) << "the other wheel stays";
    }
    // A wheel that comes back to the row it left reports nothing.
    wheels.heard.clear();
    dragOnClock(centreOf(0), centreOf(0) + QPointF(0, 12), 8, 16, 100);
    elapse(1000);
    EXPECT_TRUE(wheels.heard.isEmpty());
    EXPECT_NEAR(offCentre(19), 0, 0.5);
}

TEST_F(PickerViewTest, ATouchOnATurningWheelStopsItOnTheNearestRow)
{
    Animation::setEnabled(true);
    ManualClock clock;
    // A tap, or a finger that slides sideways (no tap, and no drag of a wheel that only turns
    // up and down).
    for (const double sideways : {0.0, 40.0}) {
        SCOPED_TRACE(sideways);
        picker->selectRow(0, 0, false);
        wheels.heard.clear();
        dragOnClock(centreOf(0) + QPointF(0, 60), centreOf(0) - QPointF(0, 20), 8, 20, 0);
        elapse(100);
        const double turning = picker->wheelOfComponent(0)->contentOffset().y();
        elapse(50);
        EXPECT_GT(picker->wheelOfComponent(0)->contentOffset().y(), turning) << "still turning";
        dragOnClock(centreOf(0), centreOf(0) + QPointF(sideways, 0), 4, 16, 0);
        elapse(1000);
        ASSERT_EQ(wheels.heard.size(), 1);
        const int row = picker->selectedRowInComponent(0);
        EXPECT_GT(row, 2);
        EXPECT_LT(row, 12);
        EXPECT_EQ(wheels.heard.first(), QStringLiteral("0:%1").arg(row));
        EXPECT_NEAR(offCentre(row), 0, 0.5);
    }
}

TEST_F(PickerViewTest, ATapTurnsTheRowToTheCentre)
{
    Animation::setEnabled(true);
    ManualClock clock;
    // Row 2 sits two rows under the centre line; row 0 of the side wheel is already there.
    tapAt(centreOf(0) + QPointF(0, 64));
    EXPECT_TRUE(wheels.heard.isEmpty()) << "reported when it rests";
    elapse(400);
    EXPECT_EQ(wheels.heard, QStringList{QStringLiteral("0:2")});
    EXPECT_NEAR(offCentre(2), 0, 0.5);
    tapAt(centreOf(1));
    elapse(400);
    EXPECT_EQ(wheels.heard, QStringList{QStringLiteral("0:2")});
    tapAt(centreOf(1) + QPointF(0, 32));
    elapse(400);
    EXPECT_EQ(wheels.heard, (QStringList{QStringLiteral("0:2"), QStringLiteral("1:1")}));
    // A tap below the last row is no row.
    tapAt(centreOf(1) + QPointF(0, 90));
    elapse(400);
    EXPECT_EQ(wheels.heard.size(), 2);
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
}

TEST_F(PickerViewTest, RowsSetFromCodeAndReloadsReportNothing)
{
    struct Case {
        int row;
        bool animated;
        int expected;
    };
    const Case cases[] = {{7, false, 7}, {12, true, 12}, {20, false, 12}, {-1, true, 12}};
    Animation::setEnabled(true);
    ManualClock clock;
    for (const Case& c : cases) {
        picker->selectRow(c.row, 0, c.animated);
        elapse(400);
        EXPECT_EQ(picker->selectedRowInComponent(0), c.expected) << c.row;
        EXPECT_NEAR(offCentre(c.expected), 0, 0.5) << c.row;
    }
    // Fewer rows: the wheel keeps the last; no rows: none is selected; a wheel that goes and
    // comes back has its rows again.
    wheels.rows = {4};
    picker->reloadAllComponents();
    EXPECT_EQ(picker->numberOfComponents(), 1);
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    EXPECT_EQ(picker->selectedRowInComponent(1), -1);
    EXPECT_EQ(picker->wheelOfComponent(1), nullptr);
    EXPECT_EQ(findByName(QStringLiteral("pickerWheel1")), nullptr);
    wheels.rows = {0, 3};
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
    EXPECT_TRUE(isShown(picker->wheelOfComponent(1)));
    EXPECT_EQ(textOf(picker->viewForRow(2, 1)), QStringLiteral("Side 2"));
    // A layout asks for the wheels again.
    wheels.rows = {6};
    Geometry::setFrame(picker, picker->frame().adjusted(0, -40, 0, 0));
    picker->layoutIfNeeded();
    EXPECT_EQ(picker->numberOfComponents(), 1);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 6);
    EXPECT_TRUE(wheels.heard.isEmpty());
}

TEST_F(PickerViewTest, TheDelegatesRowViewsAreShownAndReused)
{
    // Rows of its own; a view handed back is used again.
    struct OwnRows : Wheels {
        int made = 0;
        QWidget* pickerViewViewForRow(PickerView*, int row, int, QWidget* reusingView) override
        {
            auto* label = qobject_cast<Label*>(reusingView);
            if (!label) {
                label = new Label;
                label->setObjectName(QStringLiteral("ownRow"));
                ++made;
            }
            label->setText(QStringLiteral("Own %1").arg(row));
            return label;
        }
    } own;
    own.rows = {3};
    // The data source comes first: the rows it made alone are not handed to the delegate.
    auto* other = new PickerView(QRectF(0, 0, 200, PickerView::kDefaultHeight), picker->parentWidget());
    other->setDataSource(&own);
    other->setDelegate(&own);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(other->viewForRow(row, 0)->objectName(), QStringLiteral("ownRow")) << row;
        EXPECT_EQ(textOf(other->viewForRow(row, 0)), QStringLiteral("Own %1").arg(row));
    }
    QWidget* first = other->viewForRow(0, 0);
    other->reloadAllComponents();
    EXPECT_EQ(other->viewForRow(0, 0), first);
    EXPECT_EQ(own.made, 3);
    other->setDelegate(nullptr);
    other->setDataSource(nullptr);
}

TEST_F(PickerViewTest, AMouseWheelTurnsAndRestsOnARow)
{
    ManualClock clock;
    ScrollView* wheel = picker->wheelOfComponent(0);
    const QPointF at(wheel->width() / 2, wheel->height() / 2);
    QWheelEvent turn(at, wheel->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(wheel, &turn);  // 60 points: 1.9 rows
    elapse(100);
    EXPECT_TRUE(wheels.heard.isEmpty());
    elapse(100);
    EXPECT_EQ(wheels.heard, QStringList{QStringLiteral("0:2")});
    EXPECT_NEAR(offCentre(2), 0, 0.5);
}

TEST_F(PickerViewTest, RowsFadeAboveAndBelowTheBandBetweenItsLines)
{
    picker->selectRow(3, 0, false);
    const QImage shot = takeScreenshot(QStringLiteral("ui-picker-view"));
    const double scale = double(shot.height()) / Screen::kHeight;
    const QRectF band = Geometry::convertRect(picker->selectionBand(), picker, nullptr);
    // The band's two lines run across the picker.
    for (double y : {band.top(), band.bottom() - 0.5}) {
        const QColor line = shot.pixelColor(int(40 * scale), int(std::floor(y * scale)));
        EXPECT_LT(line.lightness(), 235) << y;
        EXPECT_GT(line.lightness(), 150) << y;
    }
    // Darkest ink of a row: full black on the centre row, washed out at the edges.
    auto darkest = [&](int row) {
        const QRectF r = Geometry::convertRect(QRectF(QPointF(0, 0), picker->viewForRow(row, 0)->size()),
                                               picker->viewForRow(row, 0), nullptr);
        int dark = 255;
        for (int y = int(r.top() * scale) + 1; y < int(r.bottom() * scale) - 1; ++y)
            for (int x = int(r.left() * scale); x < int(r.right() * scale); ++x)
                if (y >= 0 && y < shot.height())
                    dark = std::min(dark, shot.pixelColor(x, y).lightness());
        return dark;
    };
    EXPECT_LT(darkest(3), 60);
    EXPECT_GT(darkest(0), darkest(1));
    EXPECT_GT(darkest(1), darkest(3) + 60);
    EXPECT_GT(darkest(6), darkest(5));
}

}  // namespace
