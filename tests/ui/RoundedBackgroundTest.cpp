// Rounded labels and image views: their background stays inside the rounded shape and the
// view behind shows in the corners, as for buttons.
#include "CornerPixels.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/lists/TableViewHeaderFooterView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/controllers/ViewController.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

using namespace cornerpixels;
using namespace testsupport;

// Each test puts a column of views on a page coloured kBehind, shows it in a window, takes one
// picture of the screen and reads single pixels from it. A corner pixel tells whether the shape
// was cut there, and a pixel further in tells whether the background was painted at all. The views
// are kept in the order of the case table, so one index finds both a view and what is expected of
// it. resetScreen() comes last because the pixels are located through the live views.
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
             // Centred in 140 points, an image 40 wide covers x 50 to 90, so it stays clear of the
             // corners and of the inside pixel at x 30.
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
        // Frame and background are set after the maker has run, so a radius must hold through a
        // later change of size and colour. The frames are 44 high and start 64 apart, at 80, 144,
        // 208 and so on, which leaves 20 points of page between neighbours.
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
        const auto corners = cornersOf(shot, views[i]);
        for (QRgb corner : corners) {
            if (c.rounded) {
                EXPECT_TRUE(near(corner, kBehind)) << c.name << ": corner " << describe(corner);
            } else {
                // The square cases are the control: they show that the corner pixels are ones a
                // view does paint when it has no radius.
                EXPECT_TRUE(near(corner, kFill)) << c.name << ": corner " << describe(corner);
            }
        }
        // Inside the shape, away from any text: the view's own background.
        const QRgb inside = pixelIn(shot, views[i], 30, 6);
        // x 30 lies past the 12-point corner arc, so a pixel just 6 points below the top edge
        // still belongs to the shape. Without this check a view that paints nothing would pass as
        // rounded.
        EXPECT_TRUE(near(inside, kFill)) << c.name << ": inside " << describe(inside);
    }
    resetScreen();
}

// These views are not given kFill. The text views and the rounded-rect field keep the background
// they start with and the other two fields are set to white, so white is expected inside every one
// of them.
TEST(RoundedBackgrounds, TextInputsLeaveTheCornersToTheViewBehind)
{
    auto* controller = new ViewController;
    QWidget* root = controller->view();
    Geometry::setBackgroundColor(root, kBehind);

    const struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        bool rounded = true;
    } cases[] = {
        {"text view with a radius and a border, as the chat input",
         [](QWidget* parent) {
             auto* v = new TextView(parent);
             Geometry::setCornerRadius(v, 5);
             Geometry::setBorder(v, 0.5, QColor(200, 200, 205));
             return v;
         }},
        {"text view with a large radius and text",
         [](QWidget* parent) {
             auto* v = new TextView(parent);
             v->setText(QStringLiteral("你好"));
             Geometry::setCornerRadius(v, 12);
             return v;
         }},
        {"rounded-rect text field",
         [](QWidget* parent) {
             auto* f = new TextField(parent);
             // No radius is set here: the border style alone has to round the corners.
             f->setBorderStyle(TextField::BorderStyle::RoundedRect);
             return f;
         }},
        {"white square text field",
         [](QWidget* parent) {
             auto* f = new TextField(parent);
             Geometry::setBackgroundColor(f, Qt::white);
             return f;
         },
         false},
        {"white text field with a radius",
         [](QWidget* parent) {
             auto* f = new TextField(parent);
             Geometry::setBackgroundColor(f, Qt::white);
             Geometry::setCornerRadius(f, 12);
             return f;
         }},
    };
    QList<QWidget*> views;
    double y = 80;
    for (const Case& c : cases) {
        QWidget* v = c.make(root);
        Geometry::setFrame(v, QRectF(40, y, 140, 44));
        views.append(v);
        y += 64;
    }
    showInWindow(controller);
    screenshot(QStringLiteral("controls_rounded_text_inputs"));
    const QImage shot = Screen::main().screenshot();

    for (int i = 0; i < views.size(); ++i) {
        for (QRgb corner : cornersOf(shot, views[i]))
            EXPECT_TRUE(near(corner, cases[i].rounded ? kBehind : QColor(Qt::white))) << cases[i].name << ": corner " << describe(corner);
        // This point is 14 points from the bottom edge and further from the others, so neither a
        // 12-point arc nor a border reaches it.
        const QRgb inside = pixelIn(shot, views[i], 100, 30);
        EXPECT_TRUE(near(inside, Qt::white)) << cases[i].name << ": inside " << describe(inside);
    }
    resetScreen();
}

// Here the colour goes to the content view inside each container, not to the container itself. The
// check fails if something paints over the content, or if the content is not sized or shown.
TEST(RoundedBackgrounds, ContentViewsPaintTheColourGivenThem)
{
    auto* controller = new ViewController;
    QWidget* root = controller->view();
    Geometry::setBackgroundColor(root, kBehind);

    const struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;  // returns the outer view; its content view gets kFill
    } cases[] = {
        {"header view", [](QWidget* parent) { return new TableViewHeaderFooterView(QStringLiteral("h"), parent); }},
        {"table cell", [](QWidget* parent) { auto* c = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("c")); c->setParent(parent); return c; }},
        {"collection cell", [](QWidget* parent) { return new CollectionViewCell(parent); }},
        {"scroll view", [](QWidget* parent) { return new ScrollView(parent); }},
    };
    // Finds the content view by the real type behind the pointer. The last cast is unchecked and
    // holds only because the one remaining case is a ScrollView; another kind of view in the table
    // needs its own branch above it.
    const auto contentOf = [](QWidget* v) -> QWidget* {
        if (auto* h = dynamic_cast<TableViewHeaderFooterView*>(v))
            return h->contentView();
        if (auto* c = dynamic_cast<TableViewCell*>(v))
            return c->contentView();
        if (auto* c = dynamic_cast<CollectionViewCell*>(v))
            return c->contentView();
        return static_cast<ScrollView*>(v)->contentView();
    };
    QList<QWidget*> views;
    double y = 80;
    for (const Case& c : cases) {
        QWidget* v = c.make(root);
        Geometry::setFrame(v, QRectF(40, y, 200, 44));
        QWidget* content = contentOf(v);
        // A scroll view sizes its content through setContentSize(), while the others have the
        // content's frame set directly. Either way the content is 200 by 44, so the pixel read at
        // 100, 22 is its middle.
        if (auto* scroll = dynamic_cast<ScrollView*>(v))
            scroll->setContentSize(QSizeF(200, 44));
        else
            Geometry::setFrame(content, QRectF(0, 0, 200, 44));
        Geometry::setBackgroundColor(content, kFill);
        // Qt hides a widget when its parent changes, and the table cell gets its parent only after
        // it is built, so the views are shown explicitly.
        v->show();
        views.append(v);
        y += 64;
    }
    showInWindow(controller);
    screenshot(QStringLiteral("controls_content_view_colours"));
    const QImage shot = Screen::main().screenshot();
    for (int i = 0; i < views.size(); ++i) {
        const QRgb inside = pixelIn(shot, contentOf(views[i]), 100, 22);
        EXPECT_TRUE(near(inside, kFill)) << cases[i].name << ": " << describe(inside);
    }
    resetScreen();
}
