// Thin lines: a frame thinner than a pixel still covers one, wherever it lies.
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Geometry.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(Hairlines, ThinFramesKeepAPixelAtWholeAndHalfPositions)
{
    struct Case {
        double at;         // the line's y (or x) in points
        double thickness;  // in points
    };
    const Case cases[] = {{100, 0.5}, {120.5, 0.5}, {140, 1}, {160.5, 1}, {180.25, 0.3}, {200.5, 0.5}};
    const QColor ink(200, 30, 30);
    auto* root = new ViewController;
    showInWindow(root);
    Geometry::setBackgroundColor(root->view(), Qt::white);
    QList<QWidget*> rows;
    QList<QWidget*> columns;
    for (const Case& c : cases) {
        auto* row = new QWidget(root->view());
        Geometry::setFrame(row, QRectF(20, c.at, 300, c.thickness));
        auto* column = new QWidget(root->view());
        Geometry::setFrame(column, QRectF(c.at, 300, c.thickness, 200));
        for (QWidget* line : {row, column}) {
            Geometry::setBackgroundColor(line, ink);
            line->show();
        }
        rows << row;
        columns << column;
    }
    settle();
    screenshot(QStringLiteral("ui_hairlines"));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.at);
        // The model frame stays as given; the drawn line is at most a point off and never empty.
        EXPECT_EQ(Geometry::frame(rows.at(i)), QRectF(20, c.at, 300, c.thickness));
        EXPECT_FALSE(rows.at(i)->geometry().isEmpty());
        EXPECT_FALSE(columns.at(i)->geometry().isEmpty());
        const ColourPatch across = pixelsNear(QRectF(20, c.at - 1, 300, c.thickness + 2), ink);
        EXPECT_GE(across.pixels, 300) << "the row is seen";
        EXPECT_LE(std::abs(across.bounds.top() - c.at), 1.0);
        const ColourPatch down = pixelsNear(QRectF(c.at - 1, 300, c.thickness + 2, 200), ink);
        EXPECT_GE(down.pixels, 200) << "the column is seen";
        EXPECT_LE(std::abs(down.bounds.left() - c.at), 1.0);
    }
    // A rule along the bottom edge of a panel stays inside the panel.
    auto* panel = new QWidget(root->view());
    Geometry::setFrame(panel, QRectF(20, 520, 300, 40));
    Geometry::setBackgroundColor(panel, Qt::white);
    auto* rule = new QWidget(panel);
    Geometry::setFrame(rule, QRectF(0, 39.5, 300, 0.5));
    Geometry::setBackgroundColor(rule, ink);
    panel->show();
    rule->show();
    settle();
    EXPECT_GE(pixelsNear(QRectF(20, 555, 300, 5), ink).pixels, 300) << "the panel's bottom rule is seen";
    // An empty frame stays empty.
    auto* none = new QWidget(root->view());
    Geometry::setFrame(none, QRectF(20, 240.5, 300, 0));
    EXPECT_TRUE(none->geometry().isEmpty());
}
