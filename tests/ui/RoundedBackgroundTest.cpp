// Rounded labels and image views: their background stays inside the rounded shape and the
// view behind shows in the corners, as for buttons.
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/controllers/ViewController.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;

namespace {

const QColor kBehind(0xf0, 0xf0, 0xf5);
const QColor kFill(0x1a, 0xad, 0x19);

bool near(QRgb pixel, const QColor& color, int tolerance = 6)
{
    return std::abs(qRed(pixel) - color.red()) <= tolerance && std::abs(qGreen(pixel) - color.green()) <= tolerance
        && std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

std::string describe(QRgb pixel)
{
    return QColor(pixel).name().toStdString();
}

}  // namespace

TEST(RoundedBackgrounds, LabelsAndImageViewsLeaveTheCornersToTheViewBehind)
{
    auto* controller = new ViewController;
    QWidget* root = controller->view();
    Geometry::setBackgroundColor(root, kBehind);

    const struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        bool rounded;
    } cases[] = {
        {"label with a radius",
         [](QWidget* parent) {
             auto* l = new Label(parent);
             l->setText(QStringLiteral("60秒后重发"));
             l->setTextAlignment(TextAlignment::Center);
             l->setCornerRadius(12);
             return l;
         },
         true},
        {"label with a radius and a border",
         [](QWidget* parent) {
             auto* l = new Label(parent);
             l->setText(QStringLiteral("Label"));
             l->setCornerRadius(12);
             l->setBorder(1, Qt::darkGreen);
             return l;
         },
         true},
        {"label whose radius was set before its frame",
         [](QWidget* parent) {
             auto* l = new Label(parent);
             l->setCornerRadius(12);
             l->setText(QStringLiteral("Late frame"));
             return l;
         },
         true},
        {"image view with a radius",
         [](QWidget* parent) {
             auto* v = new ImageView(parent);
             v->setCornerRadius(12);
             return v;
         },
         true},
        {"image view with a radius and an image",
         [](QWidget* parent) {
             auto* v = new ImageView(parent);
             v->setImage(Images::withColor(Qt::blue, {40, 40}, 2));
             v->setContentMode(ContentMode::Center);
             v->setCornerRadius(12);
             return v;
         },
         true},
        {"square label", [](QWidget* parent) { return new Label(parent); }, false},
        {"label whose radius went back to zero",
         [](QWidget* parent) {
             auto* l = new Label(parent);
             l->setCornerRadius(12);
             l->setCornerRadius(0);
             return l;
         },
         false},
    };
    QList<QWidget*> views;
    double y = 80;
    for (const Case& c : cases) {
        QWidget* v = c.make(root);
        Geometry::setFrame(v, QRectF(40, y, 140, 44));
        Geometry::setBackgroundColor(v, kFill);
        views.append(v);
        y += 64;
    }
    showInWindow(controller);
    screenshot(QStringLiteral("controls_rounded_labels_and_images"));
    const QImage shot = Screen::main().screenshot();

    for (int i = 0; i < views.size(); ++i) {
        const Case& c = cases[i];
        const QPoint origin = views[i]->mapTo(&Screen::main(), QPoint(0, 0));
        const auto px = [&](double x, double y) {
            return shot.pixel(int((origin.x() + x) * Screen::kScale), int((origin.y() + y) * Screen::kScale));
        };
        const QRgb corners[] = {px(0.5, 0.5), px(139.5, 0.5), px(0.5, 43.5), px(139.5, 43.5)};
        for (QRgb corner : corners) {
            if (c.rounded)
                EXPECT_TRUE(near(corner, kBehind)) << c.name << ": corner " << describe(corner);
            else
                EXPECT_TRUE(near(corner, kFill)) << c.name << ": corner " << describe(corner);
        }
        // Inside the shape, away from any text: the view's own background.
        const QRgb inside = px(30, 6);
        EXPECT_TRUE(near(inside, kFill)) << c.name << ": inside " << describe(inside);
    }
    resetScreen();
}
