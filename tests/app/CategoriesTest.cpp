/*
 * Checks the small helpers for views, buttons, labels, images, styled text and animations against
 * exact frames, colours and sizes. Each test builds its own widgets or images, and the cases that
 * differ only in numbers run from tables. Drawn images are judged by single pixels chosen inside
 * or outside the expected shape. One test writes a short video built in memory into the sandbox
 * folder, so the frame helpers run on a real file with known colours.
 */
#include "app/AttributedStringExtension.h"
#include "app/ButtonCategories.h"
#include "app/ImageCategories.h"
#include "app/LabelAdditions.h"
#include "app/ResponderFirstResponder.h"
#include "app/ViewAnimations.h"
#include "app/ViewDecorations.h"
#include "app/ViewUtil.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Window.h"

#include "QtPrinters.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

TEST(ViewGeometryTest, Setters)
{
    View view(QRectF(10, 0, 30, 20));
    // Setting an edge moves the view and keeps its size: a right edge at 100 less the width 30
    // puts x at 70.
    ViewUtil::setRight(&view, 100);
    EXPECT_EQ(Geometry::frame(&view), QRectF(70, 0, 30, 20));
    Geometry::setFrame(&view, QRectF(10, 0, 30, 20));
    // The same downwards: 50 less the height 20 gives y 30, and x stays 10.
    ViewUtil::setBottom(&view, 50);
    EXPECT_EQ(Geometry::frame(&view), QRectF(10, 30, 30, 20));

    // A setter to apply, the frame it must leave, and a name that tells the failing case.
    struct Case {
        std::function<void(QWidget*)> set;
        QRectF expected;
        const char* name;
    };
    // All cases start from (10, 0, 30, 20). A centre is turned into an origin by half the size:
    // centre x 100 less 15 gives 85, and centre y 100 less 10 gives 90. The width, height and size
    // cases must leave the origin alone.
    const Case cases[] = {
        {[](QWidget* v) { ViewUtil::setLeft(v, 5); }, {5, 0, 30, 20}, "left"},
        {[](QWidget* v) { ViewExtension::setX(v, 6); }, {6, 0, 30, 20}, "x"},
        {[](QWidget* v) { ViewFrame::setY(v, 7); }, {10, 7, 30, 20}, "y"},
        {[](QWidget* v) { ViewUtil::setTop(v, 8); }, {10, 8, 30, 20}, "top"},
        {[](QWidget* v) { ViewUtil::setWidth(v, 50); }, {10, 0, 50, 20}, "width"},
        {[](QWidget* v) { ViewFrame::setHeight(v, 40); }, {10, 0, 30, 40}, "height"},
        {[](QWidget* v) { ViewUtil::setCenterX(v, 100); }, {85, 0, 30, 20}, "centerX"},
        {[](QWidget* v) { ViewExtension::setCenterY(v, 100); }, {10, 90, 30, 20}, "centerY"},
        {[](QWidget* v) { ViewUtil::setOrigin(v, {1, 2}); }, {1, 2, 30, 20}, "origin"},
        {[](QWidget* v) { ViewFrame::setSize(v, {3, 4}); }, {10, 0, 3, 4}, "size"},
    };
    for (const auto& c : cases) {
        // The view is shared by the cases, so each must start from the same frame or the last
        // setter would show in the next result.
        Geometry::setFrame(&view, QRectF(10, 0, 30, 20));
        c.set(&view);
        EXPECT_EQ(Geometry::frame(&view), c.expected) << c.name;
    }
    Geometry::setFrame(&view, QRectF(10, 0, 30, 20));
    // The getters read the same frame: right is 10 + 30, bottom is 0 + 20, and the centre is 10 +
    // 15.
    EXPECT_EQ(ViewUtil::right(&view), 40);
    EXPECT_EQ(ViewUtil::bottom(&view), 20);
    EXPECT_EQ(ViewExtension::x(&view), 10);
    EXPECT_EQ(ViewUtil::centerX(&view), 25);
    EXPECT_EQ(ViewUtil::size(&view), QSizeF(30, 20));
}

// The two lookups differ in where they begin. viewController counts the view itself, so inner's
// own view gives inner; acquireViewController begins above it, so the same view gives outer and
// outer's top view gives nothing.
TEST(ViewGeometryTest, OwningController)
{
    ViewController outer;
    ViewController inner;
    outer.view()->show();
    inner.view()->setParent(outer.view());
    // Owned by its parent view, so the test doesn't delete it.
    auto* leaf = new View(inner.view());
    EXPECT_EQ(ViewUtil::viewController(inner.view()), &inner);
    EXPECT_EQ(ViewUtil::viewController(leaf), &inner);
    EXPECT_EQ(ViewControllerCategory::acquireViewController(inner.view()), &outer);
    EXPECT_EQ(ViewControllerCategory::acquireViewController(outer.view()), nullptr);
    View alone;
    EXPECT_EQ(ViewUtil::viewController(&alone), nullptr);
    // A parent widget deletes its children, so inner's view is taken out of outer's before the
    // controllers go away.
    inner.view()->setParent(nullptr);
}

TEST(DecorationTest, EdgeLinesAndBorders)
{
    View view(QRectF(0, 0, 100, 40));
    struct Case {
        // The four helpers have the same signature, so a plain function pointer can hold each of
        // them.
        QWidget* (*add)(const QColor&, double, QWidget*);
        QRectF frame;
    };
    // With thickness 1 on a 100 × 40 view, the right line begins at 100 - 1 = 99 and the bottom
    // line at 40 - 1 = 39.
    const Case cases[] = {
        {LayerAddBorder::addTopSublayerWithColor, {0, 0, 100, 1}},
        {LayerAddBorder::addLeftSublayerWithColor, {0, 0, 1, 40}},
        {LayerAddBorder::addRightSublayerWithColor, {99, 0, 1, 40}},
        {LayerAddBorder::addBoomSublayerWithColor, {0, 39, 100, 1}},
    };
    for (const auto& c : cases) {
        QWidget* line = c.add(Qt::red, 1, &view);
        EXPECT_EQ(Geometry::frame(line), c.frame);
        // The lines lie over the view, so mouse events have to pass through them to reach it.
        EXPECT_TRUE(line->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    // The lines stay where they were put.
    Geometry::setFrame(&view, QRectF(0, 0, 200, 80));
    // The last child is the bottom line, added last. It keeps y 39 and width 100 although the view
    // is now 200 × 80; a line that followed would be at y 79.
    EXPECT_EQ(Geometry::frame(view.findChildren<QWidget*>().last()), QRectF(0, 39, 100, 1));

    ViewRadius::radiusWithAngle(&view, 8);
    EXPECT_EQ(Geometry::cornerRadius(&view), 8);
    ViewBorder::setBorderWithWidth(&view, 2, Qt::blue);
    EXPECT_EQ(Geometry::borderWidth(&view), 2);
    EXPECT_EQ(Geometry::borderColor(&view), QColor(Qt::blue));
}

TEST(ButtonCategoryTest, ChainsAndFactories)
{
    Button button;
    // The helpers return the button they were given, which is what lets one call be nested in
    // another.
    EXPECT_EQ(ButtonButtonCreat::creatButtonWithfillet(&button, 5), &button);
    EXPECT_EQ(button.cornerRadius(), 5);
    EXPECT_TRUE(button.clipsToBounds());
    // The inner call runs first and sets "a"; the outer one then replaces it, so the title read
    // back is "b".
    EXPECT_EQ(ButtonButtonCreat::creatButtonWithTitleBackgroundColorTintColorTitleFont(
                  ButtonButtonCreat::creatButtonWithTitle(&button, "a"), "b", Qt::red, Qt::white, Fonts::systemFont(15)),
              &button);
    EXPECT_EQ(button.title(), "b");
    EXPECT_EQ(button.titleColor(), QColor(Qt::white));
    EXPECT_EQ(Geometry::backgroundColor(&button), QColor(Qt::red));
    EXPECT_EQ(Fonts::pointSize(button.titleLabel()->font()), 15);

    // The button is made without a parent here, so the test owns it and frees it through the
    // pointer.
    std::unique_ptr<Button> field(ButtonExtension::createTextFieldRightViewWithHeight(40, "badge"));
    EXPECT_EQ(Geometry::frame(field.get()), QRectF(0, 0, 36, 40));
    EXPECT_FALSE(field->image().isNull());
    std::unique_ptr<Button> images(ButtonExtension::createButtonWithNormalImageName("badge", "sign-check-icon", "badge"));
    EXPECT_EQ(images->buttonType(), ButtonType::Custom);
    EXPECT_FALSE(images->image(ControlStateFlag::Highlighted).isNull());

    ButtonExtension::setButtonWithNormalImageNameStr(&button, "badge", "sign-check-icon", Qt::gray, Qt::black, true);
    EXPECT_TRUE(button.isSelected());
    // The left and right insets are opposite, so sizes stay and only positions shift: the image
    // goes 4 to the left and the title 4 to the right, which widens the gap between them by 8.
    EXPECT_EQ(button.imageEdgeInsets(), QMarginsF(-4, 0, 4, 0));
    EXPECT_EQ(button.titleEdgeInsets(), QMarginsF(4, 0, -4, 0));
    EXPECT_EQ(button.titleColor(ControlStateFlag::Selected), QColor(Qt::black));
}

TEST(LabelCategoryTest, SizedLabels)
{
    const QFont font = Fonts::systemFont(14);
    // Sixty full-width characters at 14 points need far more than two lines of width 100, so both
    // the line limit and the unlimited case are really exercised.
    const QString longText = QString(60, QChar(u'字'));
    std::unique_ptr<Label> two(LabelAdditions::linesTextFontWidLines(longText, font, 100, 2));
    // The bound is 2 × 16 + 3 = 35, room for two lines; the label without a limit must exceed the
    // same 35 below.
    EXPECT_LE(Geometry::frame(two.get()).height(), 2 * 16 + 3);
    EXPECT_EQ(two->numberOfLines(), 2);
    EXPECT_EQ(two->lineBreakMode(), LineBreakMode::TruncatingTail);
    EXPECT_EQ(two->textAlignment(), TextAlignment::Center);
    EXPECT_EQ(two->highlightedTextColor(), QColor(Qt::white));

    std::unique_ptr<Label> one(LabelAdditions::singleLineTextFontWidColor("short", font, 200, Qt::red));
    EXPECT_EQ(one->numberOfLines(), 1);
    EXPECT_EQ(one->textColor(), QColor(Qt::red));
    // The given width is an upper bound: a short text gets a label narrower than 200.
    EXPECT_LT(Geometry::frame(one.get()).width(), 200);

    std::unique_ptr<Label> all(LabelAdditions::multLinesTextFontWid(longText, font, 100));
    // Zero lines means no limit, so the whole text is laid out and the height grows with it.
    EXPECT_EQ(all->numberOfLines(), 0);
    EXPECT_GT(Geometry::frame(all.get()).height(), 35);

    std::unique_ptr<Label> plain(LabelAdditions::defaultLabel("word word word word word", font, 60));
    // Here the width stays at 60 and the text wraps; a height above one line's height shows that
    // it did.
    EXPECT_EQ(Geometry::frame(plain.get()).width(), 60);
    EXPECT_EQ(plain->lineBreakMode(), LineBreakMode::WordWrapping);
    EXPECT_GT(Geometry::frame(plain.get()).height(), Fonts::lineHeight(font));
}

TEST(ImageCategoryTest, Images)
{
    const QImage dot = ImageColor::returnImageWithColor(Qt::red);
    EXPECT_EQ(Images::size(dot), QSizeF(1, 1));
    EXPECT_EQ(dot.pixelColor(0, 0), QColor(Qt::red));

    const QImage bubble = ImageExtension::returnResizableImageWithImageName("badge");
    ASSERT_TRUE(Images::isResizable(bubble));
    const QSizeF size = Images::size(bubble);
    // Each inset is half the size, so the left and right caps meet in the middle, as do the top
    // and bottom ones.
    EXPECT_EQ(Images::capInsets(bubble), QMarginsF(size.width() / 2, size.height() / 2, size.width() / 2, size.height() / 2));

    // Upright images come back as they are.
    const QImage upright = Images::withColor(Qt::blue, QSizeF(4, 2));
    // Equal cache keys mean that the image was handed back sharing its data, not redrawn into an
    // equal copy.
    EXPECT_EQ(ImageTOUImageFixOrientation::fixOrientation(upright).cacheKey(), upright.cacheKey());

    // A 2 × 1 image, red then blue, in each orientation.
    QImage pixels(2, 1, QImage::Format_ARGB32);
    pixels.setPixelColor(0, 0, Qt::red);
    pixels.setPixelColor(1, 0, Qt::blue);
    using O = ImageTOUImageFixOrientation::Orientation;
    struct Case {
        O orientation;
        QSize size;
        QColor first;  // pixel (0, 0) of the upright image
    };
    // The quarter turns swap the size from 2 × 1 to 1 × 2, and the first pixel tells the
    // direction: Right brings the red left end to the top, Left the blue right end. Down and
    // UpMirrored both reverse the row, while DownMirrored flips top and bottom, which changes
    // nothing in a single row.
    const Case cases[] = {
        {O::Down, {2, 1}, Qt::blue},        {O::UpMirrored, {2, 1}, Qt::blue}, {O::DownMirrored, {2, 1}, Qt::red},
        {O::Right, {1, 2}, Qt::red},        {O::Left, {1, 2}, Qt::blue},       {O::LeftMirrored, {1, 2}, Qt::red},
        {O::RightMirrored, {1, 2}, Qt::blue},
    };
    for (const auto& c : cases) {
        const QImage fixed = ImageTOUImageFixOrientation::fixOrientation(
            ImageTOUImageFixOrientation::withOrientation(pixels, c.orientation));
        // The orientation is printed as a number, so a failure names its case.
        EXPECT_EQ(fixed.size(), c.size) << int(c.orientation);
        EXPECT_EQ(fixed.pixelColor(0, 0), c.first) << int(c.orientation);
        // The result counts as upright, so fixing it again would leave it alone.
        EXPECT_EQ(ImageTOUImageFixOrientation::orientation(fixed), O::Up);
    }

    const QImage square = Images::withColor(Qt::green, QSizeF(40, 40));
    const QImage rounded = ImageTOResize::cutImageWithRadius(square, 5);
    EXPECT_EQ(rounded.size(), QSize(40, 40));
    EXPECT_EQ(rounded.pixelColor(0, 0).alpha(), 0);      // a corner radius of 10 cuts the corner
    // This point is on the left edge at half height, between the two corner arcs, so it must stay
    // opaque.
    EXPECT_EQ(rounded.pixelColor(3, 20).alpha(), 255);
    const QImage blurred = ImageTOResize::coreBlurImage(square, 4);
    // The blur spreads past the edges of the input, so the result is wider than 40 pixels.
    EXPECT_GT(blurred.width(), square.width());

    ImageView view;
    Geometry::setFrame(&view, QRectF(0, 0, 100, 10));
    const QImage line = ImageViewSeparationView::imageWithLineWithImageView(&view, Qt::black);
    EXPECT_EQ(Images::size(line), QSizeF(100, 10));
    // Positions are in points and the image has two pixels to a point, so (40, 1) is read at pixel
    // (80, 2).
    EXPECT_GT(line.pixelColor(int(40 * 2), int(1 * 2)).alpha(), 0);
    EXPECT_EQ(line.pixelColor(int(95 * 2), int(1 * 2)).alpha(), 0);  // ends 10 points short
    View parent(QRectF(0, 0, 375, 100));
    ImageView* separator = ImageViewSeparationView::separationViewWithY(20, 15, 1, Qt::gray, &parent);
    // The margin of 15 is taken off both sides: 375 - 2 × 15 = 345.
    EXPECT_EQ(Geometry::frame(separator), QRectF(15, 20, 345, 1));

    // Video frames: nothing from a file that is not there or not a video.
    EXPECT_TRUE(ImageExtension::getImage("/nonexistent/video.mp4").isNull());
    EXPECT_TRUE(ImageExtension::thumbnailImageForVideo(QUrl::fromLocalFile("/nonexistent.mp4"), 60).isNull());
}

// A Motion-JPEG AVI of one colour a frame.
QByteArray mjpegAvi(const QList<QColor>& colors, int fps, int w, int h)
{
    auto le32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    auto le16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    // A RIFF chunk is an id, a length and the data, padded to an even size. The length leaves the
    // padding out: 5 bytes of data store the length 5 but take 4 + 4 + 5 + 1 = 14 bytes.
    auto chunk = [&](const char* id, const QByteArray& data) {
        QByteArray c = QByteArray(id, 4) + le32(quint32(data.size())) + data;
        if (data.size() % 2)
            c.append('\0');
        return c;
    };
    // The list type is part of the data, so it counts in the length: 10 bytes of content give 14.
    auto list = [&](const char* type, const QByteArray& data) { return chunk("LIST", QByteArray(type, 4) + data); };
    QList<QByteArray> jpegs;
    quint32 maxSize = 0;
    for (const QColor& color : colors) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // JPEG loses detail, so colours read back from the video can be near the originals but
        // need not equal them.
        image.save(&buffer, "JPEG", 90);
        maxSize = std::max<quint32>(maxSize, quint32(jpeg.size()));
        jpegs.append(jpeg);
    }
    const quint32 frames = quint32(jpegs.size());
    // The frame time is in microseconds: at 10 frames a second it is 100000. It must agree with
    // the rate in the stream header below.
    const QByteArray avih = le32(1000000 / fps) + le32(maxSize * fps) + le32(0) + le32(0x10) + le32(frames) + le32(0)
        + le32(1) + le32(maxSize) + le32(w) + le32(h) + QByteArray(16, 0);
    // The rate is a fraction, fps over 1, so no rounding enters the frame times.
    const QByteArray strh = QByteArray("vidsMJPG") + le32(0) + le16(0) + le16(0) + le32(0) + le32(1) + le32(fps)
        + le32(0) + le32(frames) + le32(maxSize) + le32(0xFFFFFFFF) + le32(0) + le16(0) + le16(0) + le16(w) + le16(h);
    // The leading 40 is the size of this block itself: 3 × 4 + 2 × 2 + 2 × 4 + 16 bytes.
    const QByteArray strf = le32(40) + le32(w) + le32(h) + le16(1) + le16(24) + QByteArray("MJPG") + le32(w * h * 3)
        + QByteArray(16, 0);
    QByteArray movi;
    QByteArray index;
    for (const QByteArray& jpeg : jpegs) {
        // The entry is written before its frame is appended, because the offset is where the frame
        // will start, counted from the word "movi". The first is 4; after a frame of 10 bytes,
        // which takes 18 with its chunk header, the next is 22.
        index += QByteArray("00dc") + le32(0x10) + le32(quint32(4 + movi.size())) + le32(quint32(jpeg.size()));
        movi += chunk("00dc", jpeg);
    }
    const QByteArray body = QByteArray("AVI ")
        + list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)))
        + list("movi", movi) + chunk("idx1", index);
    // The outer length covers everything after itself, beginning with "AVI ".
    return QByteArray("RIFF") + le32(quint32(body.size())) + body;
}

TEST(ImageCategoryTest, VideoFrames)
{
    // Red for the first second, blue after it, at 10 frames a second.
    QList<QColor> colors;
    // Frames 0 to 9 cover the times 0.0 to 0.9 seconds, and frame 10 is the first blue one, at
    // exactly 1.0.
    for (int i = 0; i < 20; ++i)
        colors.append(i < 10 ? Qt::red : Qt::blue);
    const QString path = QDir(testsupport::sandboxHome()).filePath("clip.avi");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mjpegAvi(colors, 10, 64, 48));
    // Closed before the helpers open the path, so that no bytes are left in the write buffer.
    file.close();

    // Blue here means that the helper took a frame from one second on; an earlier frame would be
    // red.
    const QImage atOneSecond = ImageExtension::getImage(path);
    ASSERT_FALSE(atOneSecond.isNull());
    EXPECT_EQ(atOneSecond.size(), QSize(64, 48));
    // The middle of the 64 × 48 frame is compared with wide limits, because compression and colour
    // conversion shift the values.
    EXPECT_GT(atOneSecond.pixelColor(32, 24).blue(), 200);
    EXPECT_LT(atOneSecond.pixelColor(32, 24).red(), 60);

    const QImage first = ImageExtension::thumbnailImageForVideo(QUrl::fromLocalFile(path), 0);
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(first.pixelColor(32, 24).red(), 200);
    // 60 sixtieths (59.9 truncated to 59 would still be the red second).
    const QImage sixty = ImageExtension::thumbnailImageForVideo(QUrl::fromLocalFile(path), 60.9);
    ASSERT_FALSE(sixty.isNull());
    EXPECT_GT(sixty.pixelColor(32, 24).blue(), 200);
}

TEST(AttributedTextTest, Styles)
{
    const AttributedString first = AttributedStringExtension::returnAttributedStrToChangeTextColorWithText("Title\nbody");
    EXPECT_EQ(first.attributesAt(0).foregroundColor, QColor(Qt::black));
    // The line break is at index 5, so index 7 is the second letter of "body" and has the fainter
    // colour of the second line.
    EXPECT_NEAR(first.attributesAt(7).foregroundColor->alphaF(), 0.6, 0.01);

    const QString signIn = QString::fromUtf8("今日你已经完成签到12次，继续加油");
    const AttributedString count = AttributedStringExtension::changeTextColorWithText(signIn);
    // Nine characters stand before the number, so its digits are at 9 and 10 and the counter word
    // is at 11.
    const int start = int(signIn.indexOf(QString::fromUtf8("12")));
    EXPECT_EQ(count.attributesAt(start).foregroundColor, QColor::fromRgbF(1.0f, 0.2f, 0.2f, 1.0f));
    // The second digit is checked for the font, so the highlighted range must cover the whole
    // number and not only its first character.
    EXPECT_EQ(Fonts::pointSize(*count.attributesAt(start + 1).font), 40);
    EXPECT_NEAR(count.attributesAt(start + 2).foregroundColor->alphaF(), 0.6, 0.01);  // "次" itself
    // No "次", or one before the phrase: all faint black.
    for (const char* text : {"今日你已经完成签到12", "1次今日你已经完成签到12"}) {
        // With no usable range each character has to be checked, since a wrong highlight could
        // fall anywhere in the text.
        const AttributedString plain = AttributedStringExtension::changeTextColorWithText(QString::fromUtf8(text));
        for (int i = 0; i < plain.length(); ++i)
            EXPECT_NEAR(plain.attributesAt(i).foregroundColor->alphaF(), 0.6, 0.01) << text;
    }

    const QString note = QString::fromUtf8("金额（元）合计");
    const AttributedString fonts = AttributedStringExtension::returnAttributedStrToChangeTextFontWithText(note);
    // The brackets are at indexes 2 and 4 and belong to the small range themselves; the text
    // before and after them keeps size 20.
    EXPECT_EQ(Fonts::pointSize(*fonts.attributesAt(0).font), 20);
    EXPECT_EQ(Fonts::pointSize(*fonts.attributesAt(2).font), 14);
    EXPECT_EQ(Fonts::pointSize(*fonts.attributesAt(4).font), 14);
    EXPECT_EQ(Fonts::pointSize(*fonts.attributesAt(5).font), 20);
    const AttributedString reversed =
        AttributedStringExtension::returnAttributedStrToChangeTextFontWithText(QString::fromUtf8("a）b（c"));
    // The closing bracket comes first here, so there is no range to shrink, and even the opening
    // one at index 3 keeps size 20.
    EXPECT_EQ(Fonts::pointSize(*reversed.attributesAt(3).font), 20);
}

TEST(AnimationCategoryTest, PopInAndScanning)
{
    View view(QRectF(0, 0, 100, 60));
    const QTransform half = ViewAnimation::transform3DScale(&view, 0.5);
    EXPECT_EQ(half.m11(), 0.5);
    EXPECT_EQ(half.m22(), 0.5);
    // Animations are off in tests: the pop-in ends at once where it began.
    ViewAnimation::showAnimationEffect(&view);
    EXPECT_TRUE(Geometry::transform(&view).isIdentity());

    const QImage grid = ViewViewAnmiation::getGridWithWidth(7, 4);
    ASSERT_EQ(grid.size(), QSize(7, 4));
    const QColor main(236, 88, 78);
    // The top and bottom rows, 0 and 3, are drawn across the full width.
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(grid.pixelColor(x, 0), main) << x;
        EXPECT_EQ(grid.pixelColor(x, 3), main) << x;
    }
    // Upright lines stand at columns 0, 3 and 6, so the outer two fall on the edges of the 7 pixel
    // image and the third in its middle.
    for (int y = 0; y < 4; ++y) {
        for (int x : {0, 3, 6})
            EXPECT_EQ(grid.pixelColor(x, y), main) << x << "," << y;
    }
    // Both points lie between the lines, where the grid must let the view below show through.
    EXPECT_EQ(grid.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(grid.pixelColor(5, 2).alpha(), 0);

    const QImage band = ViewViewAnmiation::getLaserWithWidth(10, 20);
    // The band fades across its height: almost clear in the top row and nearly solid at row 10,
    // the middle of 20.
    EXPECT_LT(band.pixelColor(5, 0).alpha(), 20);
    EXPECT_GT(band.pixelColor(5, 10).alpha(), 230);
    EXPECT_EQ(band.pixelColor(5, 10).blue(), 255);

    // Stopping without a scan does nothing; with one it takes the grid away and leaves
    // the view's own subviews.
    auto* own = new View(QRectF(0, 0, 10, 10), &view);
    ViewViewAnmiation::stopScaning(&view);
    // Only direct children are counted, so widgets inside the grid could not change the number.
    EXPECT_EQ(view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    ViewViewAnmiation::startScaningRepeatCount(&view, 2);
    // One scan adds exactly one direct child, whatever the repeat count.
    EXPECT_EQ(view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 2);
    ViewViewAnmiation::stopScaning(&view);
    // Lets the event loop run, so a removal that was put off to it is done before the children are
    // counted.
    testsupport::pump(10);
    const QList<QWidget*> left = view.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(left.size(), 1);
    // The count alone could not tell which child was removed; this shows that the view's own one
    // stayed.
    EXPECT_EQ(left.first(), own);
}

}  // namespace
