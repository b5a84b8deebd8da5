/*
 * Pins where a popover puts its box and arrow for twelve directions, when its contents appear and
 * go, and which touches close it. A white root view is put in a window before a test; a popover is
 * then built, filled through its back view, shown with popView and ended with dismiss. A dismissed
 * popover deletes itself and is gone once settle has run, so the tests hold it in a QPointer and
 * check that for null. Positions are in points of a 375 by 667 screen.
 */
#include "app/WBPopOverView.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Window.h"

#include "QtPrinters.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

// A screen with something to point at.
class PopOverTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The white background is what the Screenshot test reads just beyond the arrow's tip.
        auto* root = new ViewController;
        root->view()->setAutoFillBackground(true);
        Geometry::setBackgroundColor(root->view(), Qt::white);
        m_window = showInWindow(root);
        settle();
    }

    // A popover with one label per item, 60 points each.
    WBPopOverView* make(QPointF tip, unsigned direction, const QStringList& items)
    {
        // The box is 60 points wide per item and 30 high, so two items give 120 by 30. The popover
        // is returned unshown, which lets a caller add more views before popView.
        auto* popover = new WBPopOverView(tip, 60.0 * items.size(), 30, direction);
        for (int i = 0; i < items.size(); ++i) {
            auto* label = new Label(items.at(i), popover->backView());
            label->setTextColor(Qt::white);
            label->setTextAlignment(TextAlignment::Center);
            label->setFont(QFont(label->font().family(), 14));
            Geometry::setFrame(label, QRectF(60.0 * i, 0, 60, 30));
        }
        return popover;
    }

    // Set anew by SetUp; its root view is the parent for controls that must lie beneath a popover.
    Window* m_window = nullptr;
};

// Directions 1 to 3 put the box right of the tip, 4 to 6 left, 7 to 9 below and 10 to 12 above.
// The arrow takes 5 points, so direction 5 ends the box at 200 - 5 = 195 and starts it at 195 -
// 120 = 75. Within a group the box slides along the arrow: its middle is level with the tip in the
// second case, and an edge lies 20 points past the tip in the first and third.
TEST_F(PopOverTest, BoxByDirection)
{
    struct Case {
        unsigned direction;
        QRectF box;
        QPointF base;
    };
    const QPointF tip(200, 300);
    const Case cases[] = {
        {1, {205, 280, 120, 30}, {205, 300}},  {2, {205, 285, 120, 30}, {205, 300}},
        {3, {205, 290, 120, 30}, {205, 300}},  {4, {75, 280, 120, 30}, {195, 300}},
        {5, {75, 285, 120, 30}, {195, 300}},   {6, {75, 290, 120, 30}, {195, 300}},
        {7, {180, 305, 120, 30}, {200, 305}},  {8, {140, 305, 120, 30}, {200, 305}},
        {9, {100, 305, 120, 30}, {200, 305}},  {10, {180, 265, 120, 30}, {200, 295}},
        {11, {140, 265, 120, 30}, {200, 295}}, {12, {100, 265, 120, 30}, {200, 295}},
    };
    for (const auto& c : cases) {
        // Geometry is checked before popView as well as after it, so it must follow from the
        // constructor's values alone.
        QPointer<WBPopOverView> popover = new WBPopOverView(tip, 120, 30, c.direction);
        EXPECT_EQ(popover->boxFrame(), c.box) << c.direction;
        EXPECT_EQ(popover->arrowBase(), c.base) << c.direction;
        popover->popView();
        EXPECT_EQ(Geometry::frame(popover->backView()), c.box) << c.direction;
        EXPECT_EQ(Geometry::frame(popover), QRectF(0, 0, 375, 667));
        popover->dismiss();
        settle();
        EXPECT_TRUE(popover.isNull()) << c.direction;
    }
    // Direction 10 from (100, 400): the box from (80, 365) to (200, 395).
    WBPopOverView down(QPointF(100, 400), 120, 30, 10);
    EXPECT_EQ(down.boxFrame(), QRectF(80, 365, 120, 30));
}

// The setters replace what the constructor got, and the back view must remain the same object, or
// views already put in it would be lost. The expected box is the direction 5 one: x is 200 - 5 -
// 120 = 75 and y is 300 - 15 = 285.
TEST_F(PopOverTest, ValuesChangedBeforeShowingTakeEffect)
{
    QPointer<WBPopOverView> popover = new WBPopOverView(QPointF(10, 10), 50, 20, 1);
    popover->setOrigin(QPointF(200, 300));
    popover->setWidth(120);
    popover->setHeight(30);
    popover->setDirection(5);
    View* back = popover->backView();
    popover->popView();
    EXPECT_EQ(popover->backView(), back);
    EXPECT_EQ(Geometry::frame(back), QRectF(75, 285, 120, 30));
    popover->dismiss();
}

TEST_F(PopOverTest, SubviewsHiddenWhileOpeningAndGoneAfterDismiss)
{
    QPointer<WBPopOverView> popover = make(QPointF(300, 200), 5, {"A", "B"});
    // The opening must really run here, since the children are checked both during it and after
    // it.
    Animation::setEnabled(true);
    popover->popView();
    for (QWidget* child : popover->backView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(child->isHidden());
    EXPECT_NEAR(Geometry::alpha(popover), 1.0, 1e-9);  // the model value
    ASSERT_TRUE(waitUntil([&] { return Animation::runningCount() == 0; }, 2000));
    Animation::setEnabled(false);
    for (QWidget* child : popover->backView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(child->isHidden());
    View* back = popover->backView();
    // The contents go within dismiss itself, before settle, while the popover object goes later.
    // That is why the back view can still be read on the next line.
    popover->dismiss();
    EXPECT_TRUE(back->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
    settle();
    EXPECT_TRUE(popover.isNull());
}

TEST_F(PopOverTest, TouchesOutsideTheBoxClose)
{
    // On the clear surround.
    QPointer<WBPopOverView> popover = make(QPointF(300, 200), 5, {"A", "B"});
    // The box spans x 175 to 295 and y 185 to 215, so a tap at (40, 500) is well outside it.
    popover->popView();
    settle();
    tapAt(QPointF(40, 500));
    settle();
    EXPECT_TRUE(popover.isNull());

    // On the box itself, or on a label in it: nothing.
    popover = make(QPointF(300, 200), 5, {"A", "B"});
    popover->popView();
    settle();
    const QRectF box = popover->boxFrame();
    // The centre is x 235, where the two labels meet, and the second tap at x 205 is the middle of
    // the first label.
    tapAt(box.center() + QPointF(0, 0));
    tapAt(QPointF(box.left() + 30, box.center().y()));
    settle();
    ASSERT_FALSE(popover.isNull());

    // On a plain view in the box (a separator line): closes.
    auto* line = new View(QRectF(59, 0, 2, 30), popover->backView());
    line->setBackgroundColor(Qt::gray);
    // A child added to a parent that is already visible stays hidden in Qt until it is shown. The
    // tap below lands at x 235 again, the point that closed nothing before, so the line now on top
    // makes the difference.
    line->show();
    tapAt(QPointF(box.left() + 60, box.center().y()));
    settle();
    EXPECT_TRUE(popover.isNull());
}

TEST_F(PopOverTest, WhileShownNothingBeneathTakesATouchAndTheBoxsButtonsHandleTheirOwn)
{
    int beneath = 0;
    auto* under = new Button(ButtonType::Custom, m_window->rootViewController()->view());
    Geometry::setFrame(under, QRectF(20, 480, 100, 44));
    under->show();
    under->addTarget(ControlEventFlag::TouchUpInside, [&](Control*) { ++beneath; }, under);
    // Proves that the button works uncovered, so a count that stays at 1 later is due to the
    // popover.
    tap(under);
    ASSERT_EQ(beneath, 1);

    QPointer<WBPopOverView> popover = make(QPointF(300, 200), 5, {"A", "B"});
    int chosen = 0;
    // Covers the second label, from 60 to 120 points in the box; the tap at 90 hits its middle.
    auto* item = new Button(ButtonType::Custom, popover->backView());
    Geometry::setFrame(item, QRectF(60, 0, 60, 30));
    item->addTarget(ControlEventFlag::TouchUpInside, [&](Control*) { ++chosen; }, item);
    popover->popView();
    settle();
    const QRectF box = popover->boxFrame();
    tapAt(QPointF(box.left() + 90, box.center().y()));
    settle();
    EXPECT_EQ(chosen, 1);
    ASSERT_FALSE(popover.isNull()) << "a button of the box closed the popover";

    // A tap on the control beneath closes the popover and never reaches the control.
    tap(under);
    settle();
    EXPECT_EQ(beneath, 1);
    EXPECT_TRUE(popover.isNull());
    // With the popover gone the same tap counts again, so nothing is left over the button.
    tap(under);
    EXPECT_EQ(beneath, 2);
}

TEST_F(PopOverTest, Screenshot)
{
    auto* praise = make(QPointF(330, 160), 5, {QString::fromUtf8("赞"), QString::fromUtf8("评论")});
    praise->popView();
    auto* copy = make(QPointF(120, 420), 10, {QString::fromUtf8("复制"), QString::fromUtf8("删除")});
    // Both popovers are up at once and the later one covers the screen, so the first must show
    // unchanged through its clear surround.
    copy->popView();
    settle();
    const QString path = screenshot("popover");
    EXPECT_FALSE(path.isEmpty());
    // The box colour and the arrow are drawn.
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // The shot has 2 pixels per point. This box spans x 205 to 325 and y 145 to 175, so (324, 148)
    // is just inside its top right corner, clear of the centred text. The arrow runs from x 325 to
    // its tip at 330, which puts 327 inside it and 332 beyond it.
    EXPECT_EQ(shot.pixelColor(int((330 - 6) * 2), int(148 * 2)), QColor(51, 51, 51));
    EXPECT_EQ(shot.pixelColor(int(332 * 2), int(160 * 2)), QColor(255, 255, 255));  // beyond the tip
    EXPECT_EQ(shot.pixelColor(int(327 * 2), int(160 * 2)), QColor(51, 51, 51));     // inside the arrow
}

}  // namespace
