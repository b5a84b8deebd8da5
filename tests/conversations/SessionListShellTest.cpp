// The session-list shell of the drawer layout and its two animated bar items.
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/BRTimerHolder.h"
#include "conversations/BRChatListLeftItem.h"
#include "conversations/BRChatListRightItem.h"
#include "conversations/BRSessionListViewController.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/DrawerController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"

#include <QImage>

#include <cmath>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The item drawn on its own, at 2×.
QImage drawn(QWidget* item)
{
    return renderAt2x(item, Qt::white);
}

// Whether the pixel at a point (in points) is close to colour.
bool inkAt(const QImage& image, const QPointF& point, const QColor& colour)
{
    const QColor c = image.pixelColor(int(point.x() * 2), int(point.y() * 2));
    return std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
           && std::abs(c.blue() - colour.blue()) < 40;
}

// Whether anything is drawn at a point (in points) of a white ground.
bool markedAt(const QImage& image, const QPointF& point)
{
    return !inkAt(image, point, Qt::white);
}

TEST(SessionListShell, LeftItemIsAFiftyByFortyFourDrawerIconThatWigglesEveryTwoSeconds)
{
    std::unique_ptr<BRChatListLeftItem> item(BRChatListLeftItem::button());
    EXPECT_EQ(Geometry::frame(item.get()), QRectF(0, 0, 50, 44));
    EXPECT_EQ(std::unique_ptr<BRChatListLeftItem>(BRChatListLeftItem::buttonWithOrigin(QPointF(7, 3)))->geometry(),
              QRect(7, 3, 50, 44));
    // A 24 × 15 area 14.5 points from the top, three bars 24 long at y 0, 7 and 14.
    EXPECT_EQ(item->bgLayer(), QRectF(0, 14.5, 24, 15));
    EXPECT_EQ(item->topLayer(), QRectF(0, 0, 24, 1));
    EXPECT_EQ(item->middleLayer(), QRectF(0, 7, 24, 1));
    EXPECT_EQ(item->bottomLayer(), QRectF(0, 14, 24, 1));

    // The bars are drawn in the tint, and a new tint recolours them at once.
    for (const QColor& tint : {QColor(79, 74, 102), QColor(230, 40, 40)}) {
        item->setTintColor(tint);
        const QImage image = drawn(item.get());
        for (double y : {0.0, 7.0, 14.0})
            EXPECT_TRUE(inkAt(image, QPointF(12, 14.5 + y + 0.5), tint)) << tint.name().toStdString() << " bar " << y;
        EXPECT_TRUE(inkAt(image, QPointF(12, 14.5 + 3.5), Qt::white)) << "between the bars";
        EXPECT_TRUE(inkAt(image, QPointF(40, 22), Qt::white)) << "right of the icon";
    }

    // Still after creation; wiggling every 2 s after startAnimation, still again after stopAnimation.
    EXPECT_FALSE(item->currIsOnAnimation());
    EXPECT_FALSE(item->animationTimer()->isRunning());
    ManualClock clock;
    Animation::setEnabled(true);
    item->startAnimation();
    item->startAnimation();
    EXPECT_TRUE(item->currIsOnAnimation());
    EXPECT_TRUE(item->animationTimer()->isRunning());
    EXPECT_TRUE(item->animationTimer()->repeats());
    EXPECT_DOUBLE_EQ(item->animationTimer()->interval(), 2.0);
    // Nothing moves before the first tick, at 2 s.
    clock.advance(1999);
    pump(0);
    EXPECT_FALSE(Animation::isAnimating(item.get()));
    EXPECT_EQ(item->rotation(), 0);
    // The first tick turns the icon (by at most 20°); its first swing, a frame at a time.
    clock.advance(1);
    const qint64 tick = clock.now();
    double widest = 0;
    for (int ms = 0; ms < 200; ms += 16) {
        clock.advance(16);
        widest = std::max(widest, std::abs(item->rotation()));
    }
    ASSERT_GT(widest, 0.05);
    EXPECT_LE(widest, 0.3490658503988659 + 1e-9);
    item->stopAnimation();
    EXPECT_FALSE(item->currIsOnAnimation());
    EXPECT_FALSE(item->animationTimer()->isRunning());
    // The wiggle under way plays to its end and leaves the icon upright.
    clock.advance(int(tick + 1000 - 16 - clock.now()));
    EXPECT_TRUE(Animation::isAnimating(item.get()));
    clock.advance(32);  // past the second, at the next frame
    pump(0);
    EXPECT_FALSE(Animation::isAnimating(item.get()));
    EXPECT_EQ(item->rotation(), 0);
}

TEST(SessionListShell, RightItemTurnsPlusIntoCrossAndBackWithSelected)
{
    std::unique_ptr<BRChatListRightItem> item(BRChatListRightItem::button());
    EXPECT_EQ(Geometry::frame(item.get()), QRectF(0, 0, 44, 44));
    // An 18 × 18 area reaching 3 points past the right edge.
    EXPECT_EQ(item->bgview(), QRectF(29, 13, 18, 18));
    const QColor tint(20, 120, 220);
    item->setTintColor(tint);
    // Area points: the centre lies on both figures; (13, 5) only on the cross's arm; (9, 2) only on the plus.
    const QPointF centre(29 + 9, 13 + 9);
    const QPointF crossArm(29 + 13, 13 + 5);
    const QPointF plusArm(29 + 9, 13 + 2);
    const struct {
        bool selected;
        bool cross;
    } taps[] = {{true, true}, {false, false}, {true, true}};
    auto check = [&](bool cross) {
        const QImage image = drawn(item.get());
        EXPECT_TRUE(inkAt(image, centre, tint));
        EXPECT_EQ(markedAt(image, crossArm), cross);
        EXPECT_EQ(markedAt(image, plusArm), !cross);
    };
    EXPECT_FALSE(item->isSelected());
    EXPECT_FALSE(item->showMenu());
    check(false);
    for (const auto& t : taps) {
        item->touchUpInsideHandler();
        Animation::finishAll();
        EXPECT_EQ(item->isSelected(), t.selected);
        EXPECT_EQ(item->showMenu(), t.selected);
        EXPECT_NEAR(item->topLayer().rotation, t.cross ? M_PI / 4 : 0, 1e-9);
        EXPECT_NEAR(item->bottomLayer().rotation, t.cross ? M_PI / 4 : 0, 1e-9);
        check(t.cross);
    }
    // A new tint recolours both bars at once.
    const QColor red(230, 40, 40);
    item->setTintColor(red);
    EXPECT_TRUE(inkAt(drawn(item.get()), centre, red));
}

// In a parent the plus is drawn whole, its last 3 points past the item's right edge too, and
// follows the item when it moves.
TEST(SessionListShell, RightItemsPlusReachesPastItsEdge)
{
    QWidget parent;
    parent.resize(80, 60);
    auto* item = BRChatListRightItem::buttonWithOrigin(QPointF(10, 8));
    item->setParent(&parent);
    item->show();
    const QColor tint(20, 120, 220);
    item->setTintColor(tint);
    // The horizontal bar's right end, 2 points past the item's right edge (10 + 44).
    EXPECT_TRUE(inkAt(drawn(&parent), QPointF(10 + 29 + 16, 8 + 13 + 9), tint));
    item->move(0, 0);
    QImage moved = drawn(&parent);
    EXPECT_TRUE(inkAt(moved, QPointF(29 + 16, 13 + 9), tint));
    EXPECT_FALSE(markedAt(moved, QPointF(10 + 29 + 16, 8 + 13 + 9)));
    item->hide();
    EXPECT_FALSE(markedAt(drawn(&parent), QPointF(29 + 16, 13 + 9)));
    delete item;
    EXPECT_FALSE(markedAt(drawn(&parent), QPointF(29 + 16, 13 + 9)));
}

TEST(SessionListShell, ShellDressesItsBarAndTheLeftItemTogglesTheDrawer)
{
    auto* shell = new BRSessionListViewController;
    auto* drawer = new DrawerController(new NavigationController(shell), new ViewController);
    showInWindow(drawer);
    settle();
    BRChatListLeftItem* left = shell->leftItem();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(shell->navigationItem()->leftBarButtonItem()->customView(), left);
    EXPECT_EQ(left->tintColor(), QColor(79, 74, 102));
    EXPECT_TRUE(standsOut(left));
    BarButtonItem* add = shell->navigationItem()->rightBarButtonItem();
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->image().isNull());
    EXPECT_EQ(add->style(), BarButtonItem::Style::Done);
    auto* logo = dynamic_cast<ImageView*>(shell->navigationItem()->titleView());
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->image().isNull());
    // The square picture is taller than the bar: it shrinks whole, still square, between the buttons.
    const QRectF logoFrame = Geometry::frame(logo);
    EXPECT_TRUE(logo->isVisible());
    EXPECT_NEAR(logoFrame.width(), logoFrame.height(), 0.5) << logoFrame.width() << "x" << logoFrame.height();
    EXPECT_LE(logoFrame.height(), 44);
    EXPECT_GE(logoFrame.height(), 30);
    EXPECT_FALSE(logoFrame.intersects(Geometry::frame(left))) << "clear of the drawer button";
    screenshot(QStringLiteral("conversations-session-shell"));

    // The add button does nothing; the drawer button opens and closes the drawer.
    add->trigger();
    settle();
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::None);
    tap(left);
    settle();
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::Left);
    shell->leftButtonPress();
    settle();
    EXPECT_EQ(drawer->openSide(), DrawerController::Side::None);
}

}  // namespace
