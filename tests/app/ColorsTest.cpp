#include "app/ColorATColor.h"
#include "app/ColorRCColor.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct Rgba {
    int r, g, b;
    double a;
};

void expectColor(const QColor& color, Rgba expected, const char* what)
{
    EXPECT_EQ(color.red(), expected.r) << what;
    EXPECT_EQ(color.green(), expected.g) << what;
    EXPECT_EQ(color.blue(), expected.b) << what;
    EXPECT_NEAR(color.alphaF(), expected.a, 1e-3) << what;
}

const Rgba kClear{0, 0, 0, 0};
const Rgba kMain{236, 88, 78, 1};

TEST(ColorTest, HexStringTable)
{
    struct Case {
        const char* text;
        Rgba at;    // ColorATColor::colorWithHexString
        Rgba rc;    // ColorRCColor::colorWithHexString, alpha 1
    };
    const Case cases[] = {
        {"ec584e", kMain, kMain},
        {"#ec584e", kMain, kMain},
        {"#EC584E", kMain, kMain},
        {"0xec584e", kMain, kMain},
        {"0Xec584e", kMain, kMain},
        {"  ec584e\t", kMain, kMain},
        {"0x#ec584e", kMain, kMain},
        {"ec584e\n", kClear, kMain},
        {"#0Xec584e", kClear, kClear},
        {"fff", kClear, kClear},
        {"#fffff", kClear, kClear},
        {"ec584e80", kClear, kClear},
        {"", kClear, kClear},
        {"0xbbd5df", {187, 213, 223, 1}, {187, 213, 223, 1}},
        {"484848", {72, 72, 72, 1}, {72, 72, 72, 1}},
        {"#zzzzzz", kClear, kClear},
    };
    for (const auto& c : cases) {
        expectColor(ColorATColor::colorWithHexString(QString::fromUtf8(c.text)), c.at, c.text);
        expectColor(ColorRCColor::colorWithHexString(QString::fromUtf8(c.text), 1.0), c.rc, c.text);
    }
    expectColor(ColorRCColor::colorWithHexString("#C1C1C1", 0.5), {193, 193, 193, 0.5}, "#C1C1C1 at 0.5");
    // The component is the pair over 255.
    EXPECT_NEAR(ColorATColor::colorWithHexString("ec0000").redF(), 236.0 / 255.0, 1e-4);
}

TEST(ColorTest, Palette)
{
    struct Case {
        QColor (*color)();
        Rgba expected;
        const char* name;
    };
    const Case cases[] = {
        {ColorATColor::mainColor, kMain, "main"},
        {ColorATColor::secondTitleColor, {2, 2, 2, 1}, "second"},
        {ColorATColor::ThirdTitleColor, {51, 51, 51, 1}, "third"},
        {ColorATColor::AtRed, {255, 20, 0, 1}, "red"},
        {ColorATColor::AtBlue, {0, 166, 255, 1}, "blue"},
        {ColorATColor::AtGray_02, {2, 2, 2, 1}, "02"},
        {ColorATColor::AtGray_66, {102, 102, 102, 1}, "66"},
        {ColorATColor::AtGray_99, {153, 153, 153, 1}, "99"},
        {ColorATColor::AtGray_aa, {170, 170, 170, 1}, "aa"},
        {ColorATColor::AtGray_cc, {204, 204, 204, 1}, "cc"},
        {ColorATColor::AtGray_e3, {227, 227, 227, 1}, "e3"},
        {ColorATColor::AtGray_f4, {248, 248, 248, 1}, "f4 is f8"},
        {ColorATColor::buttonColor_n, {160, 216, 255, 1}, "button n"},
        {ColorATColor::buttonColor_d, {208, 236, 255, 1}, "button d"},
        {ColorATColor::greenGrayColor, {93, 216, 116, 1}, "green gray"},
        {ColorATColor::pinkColor, {251, 107, 107, 1}, "pink"},
        {ColorATColor::pinkGrayColor, {252, 147, 147, 1}, "pink gray"},
    };
    for (const auto& c : cases)
        expectColor(c.color(), c.expected, c.name);
}

TEST(ColorTest, ComponentsRandomAndImage)
{
    expectColor(ColorATColor::colorWithRedValue(10, 20, 30), {10, 20, 30, 1}, "components");
    // Not clamped: the red component stays above 1.
    EXPECT_GT(ColorATColor::colorWithRedValue(300, 0, 0).redF(), 1.0);

    bool differs = false;
    const QColor first = ColorATColor::randomColor();
    for (int i = 0; i < 20; ++i) {
        const QColor c = ColorATColor::randomColor();
        EXPECT_EQ(c.alpha(), 255);
        differs = differs || c != first;
    }
    EXPECT_TRUE(differs);

    const QImage image = ColorRCColor::imageWithColor(QColor::fromRgbF(12 / 255.0f, 34 / 255.0f, 56 / 255.0f, 0.5f));
    ASSERT_EQ(image.size(), QSize(1, 1));
    const QColor pixel = image.pixelColor(0, 0);
    EXPECT_EQ(pixel.red(), 12);
    EXPECT_EQ(pixel.green(), 34);
    EXPECT_EQ(pixel.blue(), 56);
    EXPECT_NEAR(pixel.alphaF(), 0.5, 0.01);
}

}  // namespace
