// The blur effect view draws what lies under it, blurred, under its tint: a sharp edge beneath
// comes out soft, and what is stacked above it stays out of it.
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/VisualEffectView.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

QWidget* patch(QWidget* parent, const QRect& frame, const QColor& colour)
{
    auto* view = new QWidget(parent);
    view->setGeometry(frame);
    Geometry::setBackgroundColor(view, colour);
    return view;
}

// The colour of the point (x, y) of an image drawn at its pixel ratio.
QColor at(const QImage& image, double x, double y)
{
    const double scale = image.devicePixelRatio();
    return image.pixelColor(int(x * scale), int(y * scale));
}

// The tint over an opaque colour.
QColor tinted(const QColor& under, const QColor& tint)
{
    const double a = tint.alphaF();
    return QColor::fromRgbF(float(tint.redF() * a + under.redF() * (1 - a)), float(tint.greenF() * a + under.greenF() * (1 - a)),
                            float(tint.blueF() * a + under.blueF() * (1 - a)));
}

}  // namespace

TEST(VisualEffectViews, BlurWhatLiesUnderThemAndLeaveOutWhatLiesAbove)
{
    // White ground; beneath the blur an orange band on the left and a black stripe 4 points
    // wide in the middle; a red square stacked above the blur on the right.
    auto top = std::make_unique<QWidget>();
    top->resize(200, 100);
    Geometry::setBackgroundColor(top.get(), Qt::white);
    patch(top.get(), QRect(0, 0, 20, 100), QColor(255, 128, 0));
    patch(top.get(), QRect(98, 0, 4, 100), Qt::black);
    auto* holder = new QWidget(top.get());
    holder->setGeometry(0, 0, 200, 100);
    auto* blur = new VisualEffectView(VisualEffectView::BlurStyle::Light, holder);
    blur->setGeometry(0, 0, 200, 100);
    patch(holder, QRect(160, 20, 40, 60), Qt::red);
    top->show();
    testsupport::settle();

    // The backdrop is what lies under the view, sharp: the band, the stripe, no red.
    const QImage under = blur->backdrop();
    EXPECT_EQ(at(under, 10, 50), QColor(255, 128, 0));
    EXPECT_EQ(at(under, 100, 50), QColor(Qt::black));
    EXPECT_EQ(at(under, 60, 50), QColor(Qt::white));
    EXPECT_EQ(at(under, 180, 50), QColor(Qt::white));

    // Drawn: blurred under the tint. The stripe's middle is much lighter than the tint over
    // black, a point 3 points beside it darker than one far from it, and the red square above
    // leaves no red in the blur beside it.
    const QImage shown = top->grab().toImage();
    const QColor tint = VisualEffectView::tintFor(VisualEffectView::BlurStyle::Light);
    const QColor overBlack = tinted(Qt::black, tint);
    const QColor overWhite = tinted(Qt::white, tint);
    EXPECT_GT(at(shown, 100, 50).lightness(), overBlack.lightness() + 30);
    EXPECT_LT(at(shown, 100, 50).lightness(), overWhite.lightness() - 5);
    EXPECT_LT(at(shown, 95, 50).lightness(), at(shown, 60, 50).lightness() - 5);
    EXPECT_NEAR(at(shown, 60, 50).lightness(), overWhite.lightness(), 2);
    const QColor besideRed = at(shown, 150, 50);
    EXPECT_LE(std::abs(besideRed.red() - besideRed.green()), 2);
    EXPECT_EQ(at(shown, 180, 50), QColor(Qt::red));
}

TEST(VisualEffectViews, BoxBlurKeepsAFlatColourAndSpreadsAnEdge)
{
    QImage flat(20, 10, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(40, 120, 200));
    VisualEffectView::blur(flat, 3);
    for (int x : {0, 9, 19})
        EXPECT_EQ(flat.pixelColor(x, 5), QColor(40, 120, 200)) << x;

    QImage edge(40, 1, QImage::Format_ARGB32_Premultiplied);
    edge.fill(Qt::white);
    for (int x = 20; x < 40; ++x)
        edge.setPixelColor(x, 0, Qt::black);
    VisualEffectView::blur(edge, 2);
    // Darker step by step across the edge, untouched far from it.
    EXPECT_EQ(edge.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(edge.pixelColor(39, 0), QColor(Qt::black));
    for (int x = 14; x < 26; ++x)
        EXPECT_GE(edge.pixelColor(x, 0).lightness(), edge.pixelColor(x + 1, 0).lightness()) << x;
    EXPECT_GT(edge.pixelColor(19, 0).lightness(), 128);
    EXPECT_LT(edge.pixelColor(20, 0).lightness(), 128);
}
