// A view shown over a dark layer in the key window, and a view presented with the grow and
// shrink animation.
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/TOShowViewControl.h"
#include "app/ViewPresent.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Builds a free card with no parent. Its caller owns it until it is handed to a presenter; the
// label belongs to the card. The label's margins are equal on both sides (20 + 200 + 20 = 240 and
// 40 + 40 + 40 = 120), so the text sits in the middle.
View* makeCard(const QString& text)
{
    auto* card = new View(QRectF(0, 0, 240, 120));
    card->setBackgroundColor(Qt::white);
    auto* label = new Label(text, card);
    label->setTextColor(Qt::black);
    Geometry::setFrame(label, QRectF(20, 40, 200, 40));
    return card;
}

// Looks at direct children only, so a tagged widget deeper in the tree is not found. Children that
// are not widgets are skipped by the cast.
QList<QWidget*> childrenTagged(Window* window, int tag)
{
    QList<QWidget*> found;
    for (QObject* child : window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && Geometry::tag(widget) == tag)
            found.append(widget);
    }
    return found;
}

TEST(TOShowViewControlTest, ShowingTwiceLeavesOneLayerAndTheSecondView)
{
    Window* window = showWhiteScreen();
    // A QPointer turns null when its object is deleted, which is how the test later sees that the
    // second call destroyed the first card and did not merely hide it.
    QPointer<View> first = makeCard(QStringLiteral("第一张"));
    TOShowViewControl::showWithView(first);
    View* second = makeCard(QStringLiteral("第二张"));
    TOShowViewControl::showWithView(second);
    pump(50);

    const QList<QWidget*> layers = childrenTagged(window, TOShowViewControl::kLayerTag);
    ASSERT_EQ(layers.size(), 1);
    EXPECT_EQ(Geometry::frame(layers.first()), Geometry::bounds(window));
    EXPECT_EQ(Geometry::backgroundColor(layers.first()), QColor::fromRgbF(0, 0, 0, 0.6f));
    EXPECT_TRUE(first.isNull());
    // Comparing the whole list checks two things at once: one view carries the tag, and it is the
    // second card.
    EXPECT_EQ(childrenTagged(window, TOShowViewControl::kViewTag), QList<QWidget*>{second});
    EXPECT_EQ(Geometry::center(second), Geometry::center(window));
    EXPECT_TRUE(isShown(findByText(QStringLiteral("第二张"))));
    EXPECT_EQ(findByText(QStringLiteral("第一张")), nullptr);
    screenshot(QStringLiteral("shell_show_view"));

    // A tap on the dark layer outside the view takes both away.
    tapAt(QPointF(20, 600));
    // Waits instead of checking at once, since the removal may take some time after the tap. The
    // view is checked right after the layer, so both have to be gone together.
    EXPECT_TRUE(waitUntil([&] { return childrenTagged(window, TOShowViewControl::kLayerTag).isEmpty(); }));
    EXPECT_TRUE(childrenTagged(window, TOShowViewControl::kViewTag).isEmpty());
    EXPECT_EQ(findByText(QStringLiteral("第二张")), nullptr);
}

TEST(TOShowViewControlTest, HiddenFadesWithoutRemoving)
{
    Window* window = showWhiteScreen();
    View* card = makeCard(QStringLiteral("淡出"));
    TOShowViewControl::showWithView(card);
    // No view is passed, yet the card and the layer both fade: the call finds what is currently
    // shown by itself.
    TOShowViewControl::hiddenWithView(nullptr);
    pump(50);
    // Still one layer after the fade. The two are transparent but remain in the window until
    // dismissWithView() takes them out.
    ASSERT_EQ(childrenTagged(window, TOShowViewControl::kLayerTag).size(), 1);
    EXPECT_EQ(Geometry::alpha(card), 0);
    EXPECT_EQ(Geometry::alpha(childrenTagged(window, TOShowViewControl::kLayerTag).first()), 0);
    TOShowViewControl::dismissWithView(nullptr);
    EXPECT_TRUE(childrenTagged(window, TOShowViewControl::kViewTag).isEmpty());
}

TEST(ViewPresentTest, PresentGrowsToTheWindowCentreAndKeepsHiddenSubviewsHidden)
{
    Window* window = showWhiteScreen();
    auto* anchor = new View(QRectF(20, 100, 80, 40), window->rootViewController()->view());
    anchor->show();
    View* card = makeCard(QStringLiteral("弹出的卡片"));
    // Presenting adds no layer of its own: a tinted card stands out on the white screen.
    card->setBackgroundColor(QColor(214, 236, 250));
    // Hidden before presenting, so the test can tell a subview hidden for the animation from one
    // that its owner had hidden.
    auto* hiddenBefore = new Label(QStringLiteral("本来就隐藏"), card);
    hiddenBefore->hide();

    // A view that is in no window presents nothing.
    View loose(QRectF(0, 0, 10, 10));
    // The refused call must leave the card without a window and free to be presented again below.
    // Had it become a child of loose, the destructor of loose would delete it at the end of the
    // test.
    ViewPresent::presentView(&loose, card, true);
    EXPECT_EQ(ViewPresent::presentedView(&loose), nullptr);
    EXPECT_EQ(Window::of(card), nullptr);

    bool completed = false;
    ViewPresent::presentView(anchor, card, true, [&] { completed = true; });
    EXPECT_EQ(ViewPresent::presentedView(anchor), card);
    EXPECT_EQ(ViewPresent::presentingView(card), anchor);
    EXPECT_EQ(Window::of(card), window);
    // While growing, the card's own subviews are hidden.
    EXPECT_FALSE(isShown(findByText(QStringLiteral("弹出的卡片"))));
    // The completion marks the end of the growth, so size, centre and subviews are checked after
    // it.
    EXPECT_TRUE(waitUntil([&] { return completed; }, 2000));
    EXPECT_EQ(Geometry::frame(card).size(), QSizeF(240, 120));
    EXPECT_EQ(Geometry::center(card), Geometry::center(window));
    EXPECT_TRUE(isShown(findByText(QStringLiteral("弹出的卡片"))));
    EXPECT_TRUE(hiddenBefore->isHidden());
    // The card reads apart from the white screen around it.
    const QRectF area = screenArea(card);
    // 40 below the centre is y = 100 in the card, clear of the label that spans 40 to 80, so the
    // plain background is sampled.
    const QColor inside = colourAt(area.center() + QPointF(0, 40));
    const QColor outside = colourAt(QPointF(area.left() - 10, area.center().y()));
    // The three channel differences are added up. For the tint (214, 236, 250) on white that is 41
    // + 19 + 5 = 65, well above the limit of 30.
    EXPECT_GT(std::abs(inside.red() - outside.red()) + std::abs(inside.green() - outside.green())
                  + std::abs(inside.blue() - outside.blue()),
              30)
        << inside.name().toStdString() << " on " << outside.name().toStdString();
    screenshot(QStringLiteral("shell_present_view"));

    // hideSelf from the presented view shrinks it away through its presenting view.
    QPointer<View> guard(card);
    bool hidden = false;
    ViewPresent::hideSelf(card, true, [&] { hidden = true; });
    EXPECT_TRUE(waitUntil([&] { return hidden; }, 2000));
    EXPECT_EQ(ViewPresent::presentedView(anchor), nullptr);
    EXPECT_EQ(findByText(QStringLiteral("弹出的卡片")), nullptr);
    // Waited for separately, since the deletion may come later than the completion.
    EXPECT_TRUE(waitUntil([&] { return guard.isNull(); }, 2000));
}

TEST(ViewPresentTest, WithoutAnimationCentresAndRemovesAtOnceWithoutCompletion)
{
    Window* window = showWhiteScreen();
    auto* anchor = new View(QRectF(0, 0, 375, 667), window->rootViewController()->view());
    anchor->show();
    View* card = makeCard(QStringLiteral("不动画"));
    bool called = false;
    // Both calls share one flag, so a completion from either of them would fail the check below.
    ViewPresent::presentView(anchor, card, false, [&] { called = true; });
    EXPECT_EQ(Geometry::center(card), Geometry::center(window));
    EXPECT_TRUE(isShown(findByText(QStringLiteral("不动画"))));
    ViewPresent::dismissPresentedView(anchor, false, [&] { called = true; });
    // Leaves time for a completion that arrives late; checking at once would miss it.
    pump(300);
    EXPECT_FALSE(called);
    EXPECT_EQ(ViewPresent::presentedView(anchor), nullptr);
    EXPECT_EQ(findByText(QStringLiteral("不动画")), nullptr);

    // hideAllSubView / showAllSubView restore exactly the subviews that were shown.
    View* panel = makeCard(QStringLiteral("面板"));
    auto* off = new Label(QStringLiteral("关"), panel);
    off->hide();
    // The anchor is the key under which the hidden subviews are remembered, and the panel is the
    // view whose children are changed.
    ViewPresent::hideAllSubView(anchor, panel);
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(child->isHidden());
    ViewPresent::showAllSubView(anchor, panel);
    EXPECT_TRUE(off->isHidden());
    // isHidden() reads the child's own flag. isVisible() would be of no use here, as the panel is
    // in no window. The first label is the one from makeCard(), created before the other.
    EXPECT_FALSE(panel->findChildren<Label*>(Qt::FindDirectChildrenOnly).first()->isHidden());
    // Drops what was remembered for the anchor. With no record left, the next showAllSubView()
    // shows all children, including the one hidden beforehand.
    ViewPresent::cleanAssocaiteObject(anchor);
    ViewPresent::showAllSubView(anchor, panel);
    EXPECT_FALSE(off->isHidden());
    // The panel was never presented and has no parent, so the test has to delete it.
    delete panel;
}

}  // namespace
