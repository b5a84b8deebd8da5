// Rounded buttons: the background, its image and the content stay inside the rounded shape and
// the view behind shows in the corners.
#include "CornerPixels.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/controllers/ViewController.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

using namespace cornerpixels;
using namespace testsupport;

// Paints seven buttons in one window, takes a single picture and samples it. A corner of a rounded
// button must show the colour of the view behind; the square button is the counter-check that the
// sampled corners do lie on the button.
TEST(ButtonCorners, RoundedBackgroundsLeaveTheCornersToTheViewBehind)
{
    auto* controller = new ViewController;
    QWidget* root = controller->view();
    Geometry::setBackgroundColor(root, kBehind);

    const QImage red = Images::withColor(Qt::red, {40, 40}, 2);
    // Each setUp runs after frame, fill colour and title are set, so it adds to the same basic
    // button. The cases differ in where the radius is set and in what is painted over the fill.
    const struct Case {
        const char* name;
        std::function<void(Button*)> setUp;
        bool rounded;
    } cases[] = {
        {"radius on the button", [](Button* b) { b->setCornerRadius(12); }, true},
        {"radius on the view's layer", [](Button* b) { Geometry::setCornerRadius(b, 12); }, true},
        {"radius and border", [](Button* b) { b->setCornerRadius(12); b->setBorder(2, Qt::darkGreen); }, true},
        {"radius and clipped background image",
         [&red](Button* b) {
             b->setBackgroundImage(red);
             b->setCornerRadius(12);
             b->setClipsToBounds(true);
         },
         true},
        {"radius and background image", [&red](Button* b) { b->setBackgroundImage(red); b->setCornerRadius(12); }, true},
        {"radius and an image filling the button",
         [](Button* b) {
             // The image is as large as the button, 140 by 44, so it reaches into all four
             // corners.
             b->setImage(Images::withColor(Qt::blue, {140, 44}, 2));
             b->setCornerRadius(12);
         },
         true},
        {"square", [](Button*) {}, false},
    };
    QList<Button*> buttons;
    double y = 90;
    for (const Case& c : cases) {
        auto* b = new Button(root);
        Geometry::setFrame(b, QRectF(40, y, 140, 44));
        Geometry::setBackgroundColor(b, kFill);
        b->setTitle(QStringLiteral("Button %1").arg(buttons.size() + 1));
        c.setUp(b);
        buttons.append(b);
        // 44 points of button and a gap of 20, which keeps the sampled corners clear of the
        // neighbours.
        y += 64;
    }
    showInWindow(controller);
    screenshot(QStringLiteral("controls_rounded_buttons"));
    const QImage shot = Screen::main().screenshot();

    for (int i = 0; i < buttons.size(); ++i) {
        const Case& c = cases[i];
        const auto corners = cornersOf(shot, buttons[i]);
        for (QRgb corner : corners) {
            if (c.rounded) {
                EXPECT_TRUE(near(corner, kBehind)) << c.name << ": corner " << describe(corner);
            } else {
                EXPECT_TRUE(near(corner, kFill)) << c.name << ": corner " << describe(corner);
            }
        }
        // Inside the shape along the edge: the button's own paint.
        const QRgb edge = pixelIn(shot, buttons[i], 70, 1.5);
        EXPECT_FALSE(near(edge, kBehind)) << c.name << ": top edge " << describe(edge);
    }
    resetScreen();
}
