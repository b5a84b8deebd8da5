// Bar items and the status bar stay readable whatever the bar's colour.
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Contrast.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Three white dots, as a settings glyph drawn for a dark bar.
QImage whiteGlyph()
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(5 + i * 7, 12), 2.2, 2.2);
    return image;
}

NavigationController* showBar(const QColor& barTint, const QColor& tint, ViewController** rootOut)
{
    auto* root = new ViewController;
    root->setTitle(QStringLiteral("标题"));
    auto* navigation = new NavigationController(root);
    navigation->navigationBar()->setBarTintColor(barTint);
    navigation->navigationBar()->setTintColor(tint);
    showInWindow(navigation);
    Geometry::setBackgroundColor(root->view(), Qt::white);
    *rootOut = root;
    return navigation;
}

Button* titledBarButton(const QString& title)
{
    // A custom button keeps the platform's white title, in a frame too small for the text.
    auto* button = new Button(ButtonType::Custom);
    Geometry::setFrame(button, QRectF(0, 0, 35, 35));
    button->setTitle(title);
    button->titleLabel()->setFont(Fonts::systemFont(14));
    return button;
}

}  // namespace

TEST(ReadableBars, WhiteTextButtonOnAWhiteBarTakesTheTintAndFitsItsText)
{
    ViewController* root = nullptr;
    NavigationController* navigation = showBar(Qt::white, Qt::black, &root);
    Button* button = titledBarButton(QStringLiteral("红包记录"));
    root->navigationItem()->setRightBarButtonItem(new BarButtonItem(button));
    settle();
    ASSERT_TRUE(isShown(button));
    EXPECT_TRUE(standsOut(button)) << "white title vanishes on the white bar";
    EXPECT_LT(Contrast::luminance(inkColor(button)), 0.3);
    const double textWidth = QFontMetricsF(Fonts::systemFont(14)).horizontalAdvance(QStringLiteral("红包记录"));
    EXPECT_GE(Geometry::frame(button).width(), textWidth);
    // Whole text inside the bar, right of the title.
    EXPECT_LE(Geometry::frame(button).right(), Geometry::bounds(navigation->navigationBar()).right());
    screenshot(QStringLiteral("ui_bar_white_text_button"));

    // On a dark bar the same button keeps its own white title.
    navigation->navigationBar()->setBarTintColor(QColor(0, 120, 200));
    settle();
    EXPECT_EQ(button->titleColor(), QColor());
    EXPECT_GT(Contrast::luminance(inkColor(button)), 0.6);
    // A colour the screen sets itself and that reads stays as it is.
    button->setTitleColor(QColor(255, 200, 0));
    navigation->navigationBar()->setBarTintColor(Qt::black);
    settle();
    EXPECT_EQ(button->titleColor(), QColor(255, 200, 0));
}

TEST(ReadableBars, WhiteGlyphsOnAWhiteBarAreDrawnInTheTint)
{
    ViewController* root = nullptr;
    showBar(Qt::white, Qt::black, &root);
    auto* item = new BarButtonItem(whiteGlyph());
    auto* custom = new Button(ButtonType::Custom);
    Geometry::setFrame(custom, QRectF(0, 0, 35, 35));
    custom->setImage(whiteGlyph());
    root->navigationItem()->setRightBarButtonItems({item, new BarButtonItem(custom)});
    settle();
    QWidget* itemView = findByName(QStringLiteral("barButtonItem"));
    ASSERT_NE(itemView, nullptr);
    EXPECT_TRUE(standsOut(itemView, 10));
    EXPECT_TRUE(standsOut(custom, 10));
    screenshot(QStringLiteral("ui_bar_white_glyphs"));
}

TEST(ReadableBars, GlyphsThatReadKeepTheirOwnColours)
{
    ViewController* root = nullptr;
    showBar(QColor(0, 175, 240), Qt::white, &root);
    root->navigationItem()->setRightBarButtonItem(new BarButtonItem(whiteGlyph()));
    settle();
    QWidget* itemView = findByName(QStringLiteral("barButtonItem"));
    ASSERT_NE(itemView, nullptr);
    EXPECT_GT(Contrast::luminance(inkColor(itemView)), 0.5);
}

// The status bar's ink is the style's: white for the light style, black for the default, even
// where nothing of it can be seen.
TEST(ReadableBars, StatusBarInkIsTheStylesWhateverLiesUnderIt)
{
    struct Case {
        const char* what;
        QColor bar;
        Screen::StatusBarStyle style;
        bool darkInk;
    };
    const Case cases[] = {
        {"light style over a white bar", Qt::white, Screen::StatusBarStyle::LightContent, false},
        {"dark style over a black bar", Qt::black, Screen::StatusBarStyle::Default, true},
        {"light style over a blue bar", QColor(0, 120, 200), Screen::StatusBarStyle::LightContent, false},
        {"dark style over a white bar", Qt::white, Screen::StatusBarStyle::Default, true},
        {"dark style over a dimming mask", QColor(92, 92, 92), Screen::StatusBarStyle::Default, true},
        {"dark style over the app's blue bar", QColor(0, 175, 240), Screen::StatusBarStyle::Default, true},
        {"light style over the app's blue bar", QColor(0, 175, 240), Screen::StatusBarStyle::LightContent, false},
    };
    for (const Case& c : cases) {
        ViewController* root = nullptr;
        showBar(c.bar, Qt::black, &root);
        Screen::main().setStatusBarStyle(c.style);
        const QRectF strip = Screen::main().statusBarFrame();
        const PixelCheck check = checkPixels(strip);
        const QColor ink = c.darkInk ? QColor(Qt::black) : QColor(Qt::white);
        QWidget* statusBar = findByName(QStringLiteral("statusBar"));
        ASSERT_NE(statusBar, nullptr);
        if (c.bar != ink) {
            EXPECT_GT(check.differing, 200) << c.what;
            EXPECT_EQ(Contrast::luminance(inkColor(statusBar)) < 0.5, c.darkInk) << c.what;
        } else {
            // Ink of the bar's own colour: nothing stands out.
            EXPECT_LT(check.differing, 20) << c.what;
        }
        resetScreen();
    }
}
