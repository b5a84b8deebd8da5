/*
 * Exercises small app widgets and the base screen in shown windows, with simulated touches.
 * WidgetsTest shows one coloured root view for each test; the widget under test becomes its child
 * and is then tapped, resized or drawn, while its frames, state and the calls recorded by a small
 * delegate are compared. Results that come through events or animation are read after settle() or
 * waitUntil(). The two tests at the end build their own screens and check the alert's buttons and
 * what a screen's pop removes.
 */
#include "app/BRVerticalLabel.h"
#include "app/BaseViewController.h"
#include "app/ImageTouchView.h"
#include "app/NVTabButton.h"
#include "app/NVTabView.h"
#include "app/XRBadgeButton.h"

#include "platform/ui/kernel/Animation.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/AlertController.h"

#include "QtPrinters.h"
#include "TestSupport.h"
#include "ScreenMessages.h"
#include "UiDriver.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

class WidgetsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = new ViewController;
        m_root->view()->setAutoFillBackground(true);
        Geometry::setBackgroundColor(m_root->view(), QColor(236, 88, 78));
        showInWindow(m_root);
        settle();
    }
    QWidget* view() { return m_root->view(); }

    ViewController* m_root = nullptr;
};

struct TabDelegate final : NVTabViewDelegate {
    QList<unsigned> selected;
    void nvTabViewDidSelectedItem(unsigned index, NVTabButton*) override { selected.append(index); }
};

TEST_F(WidgetsTest, TabStripLayoutAndSelection)
{
    // A width of 300 for two items gives 150 each; of the 44 points in height, the buttons take 42
    // and the underline the last 2.
    auto* strip = new NVTabView(QRectF(20, 100, 300, 44), view());
    strip->show();
    TabDelegate delegate;
    strip->setDelegate(&delegate);
    strip->setItems({QString::fromUtf8("U币"), QString::fromUtf8("通币")});
    const QList<NVTabButton*> buttons = strip->buttons();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(Geometry::frame(buttons.at(0)), QRectF(0, 0, 150, 42));
    EXPECT_EQ(Geometry::frame(buttons.at(1)), QRectF(150, 0, 150, 42));
    const QRectF underline = Geometry::frame(strip->indicator());
    // The underline is as wide as the title and centred under its button: 150 / 2 = 75 for the
    // first, 150 + 75 = 225 for the second.
    const double firstTitle = buttons.at(0)->titleLabel()->sizeThatFits(QSizeF(0, 0)).width();
    EXPECT_EQ(underline.y(), 42);
    EXPECT_EQ(underline.height(), 2);
    EXPECT_NEAR(underline.width(), firstTitle, 0.01);
    EXPECT_NEAR(underline.center().x(), 75, 0.01);
    EXPECT_TRUE(buttons.at(0)->isSelected());
    EXPECT_EQ(buttons.at(0)->titleColor(ControlStateFlag::Selected), QColor(Qt::white));

    tap(buttons.at(1));
    settle();
    // Exactly one entry: selecting the first tab in setItems() told the delegate nothing.
    EXPECT_EQ(delegate.selected, QList<unsigned>{1});
    EXPECT_TRUE(buttons.at(1)->isSelected());
    EXPECT_FALSE(buttons.at(0)->isSelected());
    EXPECT_FALSE(buttons.at(1)->isHighlighted());
    EXPECT_NEAR(Geometry::frame(strip->indicator()).center().x(), 225, 0.01);

    // The selected tab again: told again.
    tap(buttons.at(1));
    EXPECT_EQ(delegate.selected, (QList<unsigned>{1, 1}));
    // By index: as if tapped; the stored index stays.
    strip->setSelectedItemIndex(0);
    EXPECT_EQ(delegate.selected, (QList<unsigned>{1, 1, 0}));
    EXPECT_EQ(strip->selectedItemIndex(), 0);
    // There are two buttons, so index 5 matches none and is ignored: the delegate still has three
    // entries.
    strip->setSelectedItemIndex(5);
    EXPECT_EQ(delegate.selected.size(), 3);
    // The same items again: nothing new.
    strip->setItems({QString::fromUtf8("U币"), QString::fromUtf8("通币")});
    EXPECT_EQ(strip->buttons().size(), 2);
    screenshot("tab-strip");
}

TEST_F(WidgetsTest, BadgeValues)
{
    Geometry::setBackgroundColor(view(), Qt::white);
    auto* badge = new XRBadgeButton(QRectF(300, 15, 24, 24), view());
    const QSizeF image = Images::size(Images::named("badge"));
    ASSERT_FALSE(image.isEmpty());
    // With no value set the badge is hidden, and touches pass through to what lies under it.
    EXPECT_TRUE(badge->isHidden());
    EXPECT_TRUE(badge->testAttribute(Qt::WA_TransparentForMouseEvents));

    struct Case {
        QString value;
        bool shown;
        QString title;
        double width;  // 0: the image's own width; otherwise the given text's width + 10
    };
    const QFont font = badge->titleLabel()->font();
    auto textWidth = [&](const QString& text) { return Fonts::boundingSize(text, font, 0).width() + 10; };
    // Zero, nothing and text that is no number hide the badge. One character keeps the image's own
    // width; longer values take their text width plus 10. 120 and 1000 are both shown as "99+",
    // yet the width is measured from the value as given, so 1000 is measured as four digits.
    const Case cases[] = {
        {"0", false, {}, 0},        {"", false, {}, 0},         {QString(), false, {}, 0},
        {"abc", false, {}, 0},      {"7", true, "7", 0},        {"42", true, "42", textWidth("42")},
        {"-3", true, "-3", textWidth("-3")}, {"120", true, "99+", textWidth("120")},
        {"1000", true, "99+", textWidth("1000")},
    };
    for (const auto& c : cases) {
        // A shown value resizes the badge, so the frame is put back to keep one case from
        // affecting the next.
        Geometry::setFrame(badge, QRectF(300, 15, 24, 24));
        badge->setBadgeValue(c.value);
        EXPECT_EQ(!badge->isHidden(), c.shown) << c.value.toStdString();
        if (!c.shown)
            continue;
        EXPECT_EQ(badge->currentTitle(), c.title) << c.value.toStdString();
        const QRectF frame = Geometry::frame(badge);
        EXPECT_EQ(frame.topLeft(), QPointF(300, 15));
        EXPECT_NEAR(frame.width(), c.width == 0 ? image.width() : c.width, 0.01) << c.value.toStdString();
        EXPECT_NEAR(frame.height(), image.height(), 0.01);
    }
    badge->setBadgeValue("120");
    // The getter gives back the shortened text that is shown, not the 120 that was set.
    EXPECT_EQ(badge->badgeValue(), "99+");
    settle();
    screenshot("badge");
}

struct TouchDelegate final : ImageTouchViewDelegate {
    QStringList calls;
    void imageTouchViewDidSelected(ImageTouchView*) override { calls.append("selected"); }
    void imageTouchViewDidBegin(ImageTouchView*) override { calls.append("begin"); }
    void imageTouchViewDidCancel(ImageTouchView*) override { calls.append("cancel"); }
};

TEST_F(WidgetsTest, TouchImageView)
{
    TouchDelegate delegate;
    auto* image = new ImageTouchView(QRectF(100, 200, 80, 80), &delegate, view());
    image->setImage(Images::withColor(Qt::blue, QSizeF(40, 40)));
    image->show();
    EXPECT_EQ(image->contentMode(), ContentMode::ScaleAspectFit);

    tap(image);
    settle();
    // A completed tap also reports cancel, ahead of selected, so cancel marks the end of the
    // pressed state and not a failed touch.
    EXPECT_EQ(delegate.calls, QStringList({"begin", "cancel", "selected"}));
    EXPECT_NEAR(Geometry::alpha(image), 1.0, 1e-9);

    // Down, slide out, up: no selection, and the look comes back.
    delegate.calls.clear();
    // Presses the middle of the 80 by 80 view at (100, 200). The point (140, 260) is still inside
    // it and (250, 400) is well outside, so lifting there does not select.
    touchDown(QPointF(140, 240));
    EXPECT_NEAR(Geometry::alpha(image), 0.5, 1e-9);
    touchMove(QPointF(140, 260));
    touchMove(QPointF(250, 400));
    touchUp(QPointF(250, 400));
    settle();
    EXPECT_EQ(delegate.calls, QStringList({"begin", "cancel"}));
    EXPECT_NEAR(Geometry::alpha(image), 1.0, 1e-9);

    // No delegate: dims and recovers, tells nobody.
    image->setDelegate(nullptr);
    tap(image);
    settle();
    EXPECT_NEAR(Geometry::alpha(image), 1.0, 1e-9);

    image->setEdgingImage(Images::withColor(Qt::green, QSizeF(10, 10)));
    ASSERT_NE(image->edgingImageView(), nullptr);
    // The edging image covers the whole view, and setSize() must resize it along with the view.
    EXPECT_EQ(Geometry::frame(image->edgingImageView()), QRectF(0, 0, 80, 80));
    image->setSize(QSizeF(60, 60));
    EXPECT_EQ(Geometry::frame(image->edgingImageView()), QRectF(0, 0, 60, 60));
    // Returns the view itself, so calls can be chained, and rounds the corners to half the
    // 60-point side, 30.
    EXPECT_EQ(image->creatImageTouchViewCircle(), image);
    EXPECT_EQ(image->cornerRadius(), 30);
    image->setTag("touchimage");
    EXPECT_EQ(image->tag(), "touchimage");
}

TEST_F(WidgetsTest, VerticalLabel)
{
    struct Case {
        qint32 alignment;
        double y;  // of the text rect in an 88-point frame holding one line
    };
    auto* label = new BRVerticalLabel(view());
    label->setText("caption");
    label->setFont(Fonts::systemFont(12));
    label->setNumberOfLines(0);
    Geometry::setFrame(label, QRectF(12, 400, 351, 88));
    const double line = label->sizeThatFits(QSizeF(351, 0)).height();
    EXPECT_EQ(label->verticalAlignment(), 1);
    const Case cases[] = {{0, 0}, {1, (88 - line) / 2}, {2, 88 - line}, {5, (88 - line) / 2}};
    for (const auto& c : cases) {
        label->setVerticalAlignment(c.alignment);
        const QRectF rect = label->textRectForBounds(QRectF(0, 0, 351, 88), 0);
        EXPECT_NEAR(rect.y(), c.y, 0.01) << c.alignment;
        EXPECT_NEAR(rect.height(), line, 0.01);
    }
    // Drawn at the bottom: the top half of the frame stays empty.
    label->setVerticalAlignment(2);
    label->setTextColor(Qt::black);
    label->show();
    const QImage image = label->grab().toImage();
    bool inkTop = false;
    bool inkBottom = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Counts dark, mostly opaque pixels as ink. The alpha test matters because a fully
            // clear pixel can also have a grey value of 0.
            if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 100)
                (y < image.height() / 2 ? inkTop : inkBottom) = true;
        }
    }
    EXPECT_FALSE(inkTop);
    EXPECT_TRUE(inkBottom);
}

}  // namespace

// The base screen's alert has its further button only when that button has a title.
TEST(BaseScreenAlert, HasTheFurtherButtonOnlyWithATitle)
{
    const struct {
        const char* name;
        QString other;
        QStringList titles;
    } cases[] = {
        {"no further title", QString(), {QStringLiteral("确定")}},
        {"a further title", QStringLiteral("重试"), {QStringLiteral("确定"), QStringLiteral("重试")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* screen = new BaseViewController;
        showInWindow(screen);
        settle();
        screen->alertView(QStringLiteral("解析失败"), QStringLiteral("扫描的不是二维码"), QStringLiteral("确定"), c.other);
        AlertController* alert = nullptr;
        // The assignment sits inside the condition, so alert is set by the time the wait succeeds;
        // the cast gives null while nothing, or something else, is presented.
        ASSERT_TRUE(waitUntil([&] { return (alert = dynamic_cast<AlertController*>(screen->presentedViewController())) != nullptr; }, 3000));
        settle();
        QStringList titles;
        for (AlertAction* action : alert->actions())
            titles << action->title();
        EXPECT_EQ(titles, c.titles);
        // Answers the alert so that it does not stay open over the next case.
        ASSERT_TRUE(chooseAlertAction(screen, QStringLiteral("确定")));
    }
}

// A screen's own pop takes it and whatever it pushed since; once it is off its stack (also while
// its pop is still animating) a second pop takes nothing more.
TEST(BaseScreenPop, TakesTheScreenAndWhatItPushedOnce)
{
    auto* root = new BaseViewController;
    auto* navigation = new NavigationController(root);
    showInWindow(navigation);
    settle();
    auto* first = new BaseViewController;
    auto* above = new BaseViewController;
    navigation->pushViewController(first, false);
    navigation->pushViewController(above, false);
    // The screen called here lies under another one, so its own pop has to take both and leave the
    // root.
    first->popViewController();
    ASSERT_TRUE(waitUntil([&] { return navigation->viewControllers() == QList<ViewController*>{root}; }));

    auto* second = new BaseViewController;
    auto* top = new BaseViewController;
    navigation->pushViewController(second, false);
    navigation->pushViewController(top, false);
    top->popViewController();
    // The screen is already on its way out here. Were this call to pop whatever is then on top,
    // second would go too and only root would be left.
    top->popViewController();
    settle();
    EXPECT_EQ(navigation->viewControllers(), (QList<ViewController*>{root, second}));
}
