// Fonts by name and measurement, labels (lines, truncation, attributed text with inline
// images), attributed strings and the rich label's tappable runs.
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/RichLabel.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/controllers/ViewController.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <atomic>
#include <functional>

#include <dlfcn.h>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

std::atomic<int> glyphLoads{0};
std::atomic<int> colourGlyphLoads{0};

}  // namespace

// Counts the font engine's glyph loads (FreeType's, which the engine calls) and passes them on.
extern "C" int FT_Load_Glyph(void* face, unsigned int glyph, int flags)
{
    using Load = int (*)(void*, unsigned int, int);
    static const auto next = reinterpret_cast<Load>(dlsym(RTLD_NEXT, "FT_Load_Glyph"));
    ++glyphLoads;
    constexpr int kLoadColour = 0x100000;  // FT_LOAD_COLOR: a colour emoji's picture is decoded
    if (flags & kLoadColour)
        ++colourGlyphLoads;
    return next(face, glyph, flags);
}

TEST(ControlsFonts, NamesMapToInstalledFamiliesAndWeights)
{
    struct Case {
        QString name;
        QString family;  // first family
        int weight;
    };
    const Case cases[] = {
        {QStringLiteral("PingFangSC-Regular"), QStringLiteral("Noto Sans CJK SC"), QFont::Normal},
        {QStringLiteral("PingFangSC-Medium"), QStringLiteral("Noto Sans CJK SC"), QFont::Medium},
        {QStringLiteral("PingFangSC-Semibold"), QStringLiteral("Noto Sans CJK SC"), QFont::DemiBold},
        {QStringLiteral("PingFangSC-Light"), QStringLiteral("Noto Sans CJK SC"), QFont::Light},
        {QStringLiteral("Heiti SC"), QStringLiteral("Noto Sans CJK SC"), QFont::Normal},
        {QStringLiteral("STHeitiSC-Medium"), QStringLiteral("Noto Sans CJK SC"), QFont::Medium},
        {QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans"), QFont::Normal},
        {QStringLiteral("Helvetica-Bold"), QStringLiteral("DejaVu Sans"), QFont::Bold},
        {QStringLiteral("Courier"), QStringLiteral("DejaVu Sans Mono"), QFont::Normal},
        {QStringLiteral("NoSuchFont-Whatever"), QStringLiteral("Noto Sans CJK SC"), QFont::Normal},
        {QString(), QStringLiteral("Noto Sans CJK SC"), QFont::Normal},
    };
    for (const Case& c : cases) {
        const QFont f = Fonts::font(c.name, 15);
        EXPECT_EQ(f.families().value(0), c.family) << c.name.toStdString();
        EXPECT_EQ(f.weight(), c.weight) << c.name.toStdString();
        EXPECT_EQ(f.pixelSize(), 15) << "a point is a logical pixel";
    }
    EXPECT_EQ(Fonts::boldSystemFont(17).weight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(Fonts::pointSize(Fonts::systemFont(12.4)), 12);
    // The installed font is really the one asked for.
    EXPECT_EQ(QFontInfo(Fonts::systemFont(15)).family(), QStringLiteral("Noto Sans CJK SC"));
}

TEST(ControlsFonts, MeasurementWrapsLikeDrawing)
{
    const QFont font = Fonts::systemFont(16);
    const QString line = QStringLiteral("Hello 你好 world");
    const QSizeF one = Fonts::boundingSize(line, font, 0);
    EXPECT_DOUBLE_EQ(one.width(), std::ceil(QFontMetricsF(font).horizontalAdvance(line)));
    EXPECT_DOUBLE_EQ(one.height(), std::ceil(Fonts::lineHeight(font)));
    EXPECT_EQ(Fonts::boundingSize(QString(), font, 100), QSizeF(0, 0));

    // Forty CJK characters of 16 points in 160 points: ten to a line, four lines, and
    // the extra spacing only between lines.
    const QString cjk(40, QChar(0x4e2d));
    const double lh = Fonts::lineHeight(font);
    EXPECT_EQ(Fonts::boundingSize(cjk, font, 160), QSizeF(160, std::ceil(4 * lh)));
    EXPECT_EQ(Fonts::boundingSize(cjk, font, 160, 4), QSizeF(160, std::ceil(4 * lh + 3 * 4)));
    EXPECT_EQ(Fonts::boundingSize(cjk, font, 160, 0, Fonts::WrapMode::Word, 2).height(), std::ceil(2 * lh));
    // Line feeds break lines, also without a width.
    EXPECT_EQ(Fonts::boundingSize(QStringLiteral("a\nb\r\nc"), font, 0).height(), std::ceil(3 * lh));

    // Word wrapping keeps words whole; character wrapping fills each line.
    const QString words = QStringLiteral("aaaa bbbb cccc");
    const double narrow = QFontMetricsF(font).horizontalAdvance(QStringLiteral("aaaa bb")) + 1;
    EXPECT_EQ(Fonts::boundingSize(words, font, narrow).height(), std::ceil(3 * lh));
    EXPECT_EQ(Fonts::boundingSize(words, font, narrow, 0, Fonts::WrapMode::Character).height(), std::ceil(2 * lh));
}

TEST(ControlsAttributedString, RangesSplitMergeAndFollowEdits)
{
    AttributedString s(QStringLiteral("Hello world"));
    s.setForegroundColor(Qt::red, 6, 5);
    ASSERT_EQ(s.runs().size(), 2u);
    EXPECT_EQ(s.runs()[1].start, 6);
    EXPECT_EQ(s.attributesAt(7).foregroundColor, QColor(Qt::red));
    EXPECT_FALSE(s.attributesAt(2).foregroundColor.has_value());

    s.insert(0, AttributedString(QStringLiteral(">> ")));
    EXPECT_EQ(s.string(), QStringLiteral(">> Hello world"));
    EXPECT_EQ(s.attributesAt(10).foregroundColor, QColor(Qt::red));
    EXPECT_EQ(s.runs().size(), 2u) << "equal neighbours merge";

    s.append(AttributedString::fromImage(Images::withColor(Qt::blue, {20, 20})));
    EXPECT_EQ(s.length(), 15);
    EXPECT_TRUE(s.hasAttachments());
    EXPECT_EQ(s.string().back(), QChar::ObjectReplacementCharacter);

    s.deleteCharacters(3, 6);
    EXPECT_EQ(s.string().left(8), QStringLiteral(">> world"));
    EXPECT_EQ(s.substring(3, 5).string(), QStringLiteral("world"));
    EXPECT_EQ(s.substring(3, 5).attributesAt(0).foregroundColor, QColor(Qt::red));

    // Ranges outside the text are cut to it.
    s.setFont(Fonts::boldSystemFont(20), 5, 1000);
    EXPECT_TRUE(s.attributesAt(s.length() - 1).font.has_value());
    s.addAttributes({}, -5, 3);
    EXPECT_EQ(s.length(), 9);
}

TEST(ControlsAttributedString, AppendingGivesWhatInsertingAtTheEndGives)
{
    TextAttributes red;
    red.foregroundColor = QColor(Qt::red);
    const AttributedString image = AttributedString::fromImage(Images::withColor(Qt::blue, {20, 20}));
    const QList<AttributedString> pieces{
        AttributedString(QStringLiteral("plain ")), AttributedString(QStringLiteral("more plain")),
        AttributedString(QStringLiteral("red"), red), AttributedString(QStringLiteral("red too"), red),
        image, image, AttributedString(), AttributedString(QStringLiteral("after")),
    };
    AttributedString appended;
    AttributedString inserted;
    for (const AttributedString& piece : pieces) {
        appended.append(piece);
        inserted.replaceCharacters(inserted.length(), 0, piece);
        ASSERT_TRUE(appended == inserted) << appended.string().toStdString();
    }
    // Equal neighbours merge; each picture keeps a run of its own.
    ASSERT_EQ(appended.runs().size(), 5u);
    EXPECT_EQ(appended.runs()[0].length, 16);
    EXPECT_EQ(appended.runs()[1].length, 10);
    EXPECT_TRUE(appended.runs()[2].attributes.attachment.has_value());
    EXPECT_TRUE(appended.runs()[3].attributes.attachment.has_value());
    EXPECT_EQ(appended.runs()[4].start, 28);
}

TEST(ControlsLabel, DrawsTheLayoutMeasuredForItsTextOnlyWhenItWouldLayItOutAlike)
{
    const QFont font = Fonts::systemFont(16);
    AttributedString text(QString(30, QChar(0x6587)) + QStringLiteral(" words that wrap"));
    text.setLineBreakMode(LineBreakMode::CharWrapping);
    text.setFont(font);
    const QSizeF measured = text.boundingSize(200, font);
    ASSERT_GT(measured.height(), Fonts::lineHeight(font) * 2);
    TextLayout::Options options;
    options.width = measured.width();
    options.lineBreakMode = LineBreakMode::CharWrapping;
    const auto kept = TextLayout::measured(text, font, Qt::black, options);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->size(), measured);

    struct Case {
        const char* what;
        std::function<void(AttributedString&, QColor&, TextLayout::Options&)> change;
    };
    const Case misses[] = {
        {"narrower than a line", [](AttributedString&, QColor&, TextLayout::Options& o) { o.width -= 20; }},
        {"another colour", [](AttributedString&, QColor& c, TextLayout::Options&) { c = Qt::red; }},
        {"centred", [](AttributedString&, QColor&, TextLayout::Options& o) { o.alignment = TextAlignment::Center; }},
        {"word wrapping", [](AttributedString&, QColor&, TextLayout::Options& o) { o.lineBreakMode = LineBreakMode::WordWrapping; }},
        {"two lines at most", [](AttributedString&, QColor&, TextLayout::Options& o) { o.maxLines = 2; }},
        {"another text", [](AttributedString& t, QColor&, TextLayout::Options&) { t.appendString(QStringLiteral("!")); }},
    };
    for (const Case& c : misses) {
        AttributedString t = text;
        QColor color = Qt::black;
        TextLayout::Options o = options;
        c.change(t, color, o);
        EXPECT_EQ(TextLayout::measured(t, font, color, o), nullptr) << c.what;
    }
    // Right-to-left text keeps its lines at the right edge: its layout depends on the width.
    AttributedString arabic(QString(40, QChar(0x0628)));
    arabic.setLineBreakMode(LineBreakMode::CharWrapping);
    const QSizeF arabicSize = arabic.boundingSize(200, font);
    options.width = arabicSize.width();
    EXPECT_EQ(TextLayout::measured(arabic, font, Qt::black, options), nullptr);

    // A label of that text in the measured size draws what a layout of its own draws.
    auto draw = [&] {
        Label label;
        label.setFont(font);
        label.setNumberOfLines(0);
        label.setLineBreakMode(LineBreakMode::CharWrapping);
        label.setAttributedText(text);
        Geometry::setFrame(&label, QRectF(QPointF(0, 0), measured));
        QImage image(measured.toSize() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        label.render(&image);
        return image;
    };
    const QImage reused = draw();
    // Other measuring pushes it out of the kept layouts.
    for (int i = 0; i < 100; ++i)
        (void)AttributedString(QStringLiteral("filler %1").arg(i)).boundingSize(200, font);
    options.width = measured.width();
    ASSERT_EQ(TextLayout::measured(text, font, Qt::black, options), nullptr);
    EXPECT_EQ(draw(), reused);
}

TEST(ControlsLabel, ALongTextDrawsTheLinesOfTheExposedPartAsAWholeDrawingDoes)
{
    Label label;
    label.setFont(Fonts::systemFont(15));
    label.setNumberOfLines(0);
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("第%1行 line %1\n").arg(i);
    label.setText(text);
    Geometry::setFrame(&label, QRectF(0, 0, 200, label.sizeThatFits({200, 0}).height()));
    ASSERT_GT(label.height(), 2000);
    QImage whole(label.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::white);
    label.render(&whole);
    // A band in the middle, drawn alone, shows what the whole drawing shows there.
    const QRect band(0, 1203, 200, 157);
    QImage part(band.size(), QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::white);
    label.render(&part, QPoint(), QRegion(band));
    EXPECT_EQ(part, whole.copy(band));
}

TEST(ControlsLabel, SizesMatchTheMeasuringAndTruncateOnTheirLines)
{
    Label label;
    label.setFont(Fonts::systemFont(15));
    label.setText(QStringLiteral("单行文字"));
    EXPECT_EQ(label.sizeThatFits({}), Fonts::boundingSize(label.text(), label.font(), 0));
    label.sizeToFit();
    EXPECT_EQ(Geometry::frame(&label).size(), Fonts::boundingSize(label.text(), label.font(), 0));

    const QString longText(60, QChar(0x6587));
    label.setText(longText);
    label.setNumberOfLines(2);
    Geometry::setFrame(&label, QRectF(0, 0, 150, 100));
    const double lh = Fonts::lineHeight(label.font());
    EXPECT_EQ(label.sizeThatFits({150, 0}).height(), std::ceil(2 * lh));
    EXPECT_TRUE(label.isTruncated());
    label.setNumberOfLines(0);
    label.sizeToFit();
    EXPECT_EQ(Geometry::frame(&label).height(), Fonts::boundingSize(longText, label.font(), 150).height());
    EXPECT_FALSE(label.isTruncated());

    // Line spacing counts between lines; a one-line label is as high as one line.
    label.setLineSpacing(6);
    EXPECT_EQ(label.sizeThatFits({150, 0}).height(), Fonts::boundingSize(longText, label.font(), 150, 6).height());
    label.setNumberOfLines(1);
    EXPECT_EQ(label.sizeThatFits({150, 0}).height(), std::ceil(lh));
}

TEST(ControlsLabel, InlineImagesTakeTheirWidthAndRaiseTheLine)
{
    const QFont font = Fonts::systemFont(15);
    AttributedString text(QStringLiteral("ab"));
    const double plain = text.boundingSize(0, font).width();
    text.append(AttributedString::fromImage(Images::withColor(Qt::red, {24, 24}, 2), QRectF(0, -4, 24, 24)));
    text.appendString(QStringLiteral("cd"));
    const QSizeF withImage = text.boundingSize(0, font);
    const double cd = AttributedString(QStringLiteral("cd")).boundingSize(0, font).width();
    EXPECT_NEAR(withImage.width(), plain + 24 + cd, 2.0);
    EXPECT_GE(withImage.height(), Fonts::lineHeight(font) - 0.5);

    // A tall image makes its line taller.
    AttributedString tall(QStringLiteral("x"));
    tall.append(AttributedString::fromImage(Images::withColor(Qt::red, {40, 60})));
    EXPECT_GE(tall.boundingSize(0, font).height(), 60);
}

TEST(ControlsLabel, ColourEmojiTakeTheSizesAndLinesTheFontGivesThemAndDrawInColour)
{
    // Emoji alone and among words: skin tones, families joined by zero-width joiners, flags,
    // keycaps, the emoji form of a symbol; wrapped by word and by character, and on one line.
    const QString texts[] = {
        QStringLiteral("😀"),
        QStringLiteral("a😀b 👍🏽 c"),
        QStringLiteral("家人👨‍👩‍👧‍👦和国旗🇨🇳🇯🇵，数字1️⃣ ❤️ end"),
        QString(QStringLiteral("🎉🚀👩🏻‍💻🌏🧧🇨🇳")).repeated(12),
        QStringLiteral("words and emoji 😀 mixed 🐱 across a line that wraps 🍜 somewhere 🇫🇷 else"),
    };
    const QFont font = Fonts::systemFont(16);
    for (const QString& text : texts) {
        for (const double width : {0.0, 120.0, 200.0}) {
            for (const auto mode : {LineBreakMode::WordWrapping, LineBreakMode::CharWrapping}) {
                AttributedString attributed(text);
                attributed.setLineBreakMode(mode);
                const Fonts::WrapMode wrap = mode == LineBreakMode::CharWrapping ? Fonts::WrapMode::Character : Fonts::WrapMode::Word;
                EXPECT_EQ(attributed.boundingSize(width, font), Fonts::boundingSize(text, font, width, 0, wrap))
                    << text.toStdString() << " at " << width;
            }
        }
    }
    // Drawn, the emoji show their colours, and the characters stay the text's.
    auto* controller = new ViewController;
    auto* label = new Label(controller->view());
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setText(texts[2] + texts[1]);
    Geometry::setFrame(label, QRectF(20, 100, 200, label->sizeThatFits({200, 0}).height()));
    showInWindow(controller);
    screenshot(QStringLiteral("controls_colour_emoji"));
    QImage shot(label->size() * 2, QImage::Format_ARGB32_Premultiplied);
    shot.setDevicePixelRatio(2);
    shot.fill(Qt::white);
    label->render(&shot);
    int coloured = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
        }
    EXPECT_GT(coloured, 200);
    EXPECT_EQ(label->text(), texts[2] + texts[1]);
    resetScreen();
}

TEST(ControlsLabel, EmojiInARowTakeTheirOwnPlacesAndATapOnOneFindsIt)
{
    // Rows of emoji of one kind and of many (skin tones, families, flags, keycaps), against
    // words and punctuation, wrapped by word and by character.
    const QString texts[] = {
        QStringLiteral("😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"),
        QString(QStringLiteral("🎉👍🏽👨‍👩‍👧‍👦🇨🇳❤️1️⃣🧧👩🏻‍💻")).repeated(6),
        QStringLiteral("🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳🇨🇳x🇨"),
        QStringLiteral("end😀,😀!😀😀。(😀😀)😀%😀😀😀😀😀😀😀😀😀😀😀😀😀😀, done"),
    };
    const QFont font = Fonts::systemFont(16);
    for (const QString& text : texts) {
        for (const double width : {0.0, 120.0, 200.0}) {
            for (const auto mode : {LineBreakMode::WordWrapping, LineBreakMode::CharWrapping}) {
                SCOPED_TRACE(text.toStdString() + " at " + std::to_string(width));
                AttributedString attributed(text);
                attributed.setLineBreakMode(mode);
                TextLayout layout;
                layout.setText(attributed, font, Qt::black);
                TextLayout::Options options;
                options.width = width;
                options.lineBreakMode = mode;
                layout.layout(options);
                // Each emoji is as wide as alone, and a tap anywhere on it finds its first character.
                QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
                for (qsizetype start = 0, end = clusters.toNextBoundary(); end > start; start = end, end = clusters.toNextBoundary()) {
                    if (text.at(start).unicode() < 0x80 || text.at(start).unicode() == 0x3002 || text.at(start) == QChar(0xFF0C))
                        continue;
                    if (text.at(start).isHighSurrogate() && QChar::surrogateToUcs4(text.at(start), text.at(start + 1)) >= 0x1F1E6
                        && QChar::surrogateToUcs4(text.at(start), text.at(start + 1)) <= 0x1F1FF && end - start == 2
                        && end + 1 < text.size() && text.at(end).isHighSurrogate()) {
                        end = clusters.toNextBoundary();  // two regional indicators are one flag
                    }
                    const QString emoji = text.mid(start, end - start);
                    TextLayout alone;
                    alone.setText(AttributedString(emoji), font, Qt::black);
                    alone.layout({});
                    const QList<QRectF> own = alone.rectsForRange(0, int(emoji.size()));
                    const QList<QRectF> rects = layout.rectsForRange(int(start), int(emoji.size()));
                    ASSERT_EQ(rects.size(), 1) << start;
                    ASSERT_EQ(own.size(), 1);
                    EXPECT_NEAR(rects.first().width(), own.first().width(), 0.01) << start;
                    const QRectF r = rects.first();
                    for (const double x : {r.left() + 1, r.center().x(), r.right() - 1})
                        EXPECT_EQ(layout.characterIndexAt(QPointF(x, r.center().y())), start) << start << " at " << x;
                }
            }
        }
    }
}

TEST(ControlsLabel, EmojiTakeTheFontOfTheirRunAroundAnImage)
{
    // Emoji in the label's font, in a larger one, after an inline image and in a coloured run:
    // each is as wide as alone in its own font, and drawn at its place.
    const QFont font = Fonts::systemFont(16);
    const QFont large = Fonts::systemFont(30);
    TextAttributes big;
    big.font = large;
    TextAttributes blue;
    blue.foregroundColor = QColor(Qt::blue);
    AttributedString text(QStringLiteral("😀🎉"));
    text.appendString(QStringLiteral("😀🎉"), big);
    text.append(AttributedString::fromImage(Images::withColor(Qt::red, {24, 24}, 2)));
    text.appendString(QStringLiteral("🎉😀"), blue);
    text.appendString(QStringLiteral("🎉"));
    TextLayout layout;
    layout.setText(text, font, Qt::black);
    layout.layout({});
    const auto widthAlone = [](const QString& emoji, const QFont& in) {
        TextLayout alone;
        alone.setText(AttributedString(emoji), in, Qt::black);
        alone.layout({});
        return alone.rectsForRange(0, int(emoji.size())).value(0).width();
    };
    struct Emoji {
        int start;
        QString text;
        QFont font;
    };
    const Emoji emoji[] = {{0, QStringLiteral("😀"), font}, {2, QStringLiteral("🎉"), font},
                           {4, QStringLiteral("😀"), large}, {6, QStringLiteral("🎉"), large},
                           {9, QStringLiteral("🎉"), font},  {11, QStringLiteral("😀"), font},
                           {13, QStringLiteral("🎉"), font}};
    double right = 0;
    for (const Emoji& e : emoji) {
        SCOPED_TRACE(e.start);
        const QList<QRectF> rects = layout.rectsForRange(e.start, int(e.text.size()));
        ASSERT_EQ(rects.size(), 1);
        EXPECT_NEAR(rects.first().width(), widthAlone(e.text, e.font), 0.01);
        EXPECT_GE(rects.first().left(), right - 0.01) << "in text order";
        right = rects.first().right();
    }
    EXPECT_NEAR(layout.rectsForRange(8, 1).value(0).width(), 24, 0.5) << "the image keeps its width";
    EXPECT_GT(widthAlone(QStringLiteral("🎉"), large), widthAlone(QStringLiteral("🎉"), font) * 1.5);

    // Drawn, the large emoji are taller than the others and the image is red at its place.
    QImage shot((layout.size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    shot.setDevicePixelRatio(2);
    shot.fill(Qt::white);
    {
        QPainter painter(&shot);
        layout.draw(painter, QPointF());
    }
    const auto inkHeight = [&](const QRectF& r) {
        int top = shot.height(), bottom = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = int(r.left() * 2) + 1; x < int(r.right() * 2) - 1; ++x)
                if (shot.pixelColor(x, y) != QColor(Qt::white)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top;
    };
    EXPECT_GT(inkHeight(layout.rectsForRange(6, 2).value(0)), 1.5 * inkHeight(layout.rectsForRange(2, 2).value(0)));
    const QRectF image = layout.rectsForRange(8, 1).value(0);
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        red += shot.pixelColor(int(image.center().x() * 2), y) == QColor(Qt::red);
    EXPECT_NEAR(red, 48, 2) << "the image's column is red for its height";
}

TEST(ControlsLabel, ATextOfManyColourEmojiLoadsEachOfItsEmojiOnce)
{
    // The font engine loads a glyph for each one it measures or draws; a colour emoji's load
    // decodes its picture. 2 000 emoji of eight kinds, at a size no other test uses.
    const QString kinds[] = {QStringLiteral("😀"), QStringLiteral("👍🏽"), QStringLiteral("🇨🇳"), QStringLiteral("👨‍👩‍👧‍👦"),
                             QStringLiteral("❤️"), QStringLiteral("🎉"), QStringLiteral("1️⃣"), QStringLiteral("🧧")};
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += kinds[i % 8];
    const QFont font = Fonts::systemFont(23);
    const int before = glyphLoads.load();
    AttributedString attributed(text);
    attributed.setLineBreakMode(LineBreakMode::CharWrapping);
    const QSizeF size = attributed.boundingSize(200, font);
    EXPECT_GT(size.height(), 20 * Fonts::lineHeight(font));
    Label label;
    label.setFont(font);
    label.setNumberOfLines(0);
    label.setAttributedText(attributed);
    Geometry::setFrame(&label, QRectF(QPointF(), size));
    QImage shot(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::white);
    label.render(&shot);
    EXPECT_GT(glyphLoads.load(), before) << "the loads are seen";
    EXPECT_LT(glyphLoads.load() - before, 200);
}

TEST(ControlsLabel, AnEmojiMeasuredIsDrawnFromTheLineItWasMeasuredOn)
{
    // Measuring a new emoji lays it out alone; drawing it then draws that line into its picture:
    // the font engine loads the glyph to render it (its box, then its picture) and shapes and
    // measures it no more, and a line of emoji alone renders no glyph of its clear stand-ins. At
    // a size no other test uses.
    const QFont font = Fonts::systemFont(29);
    AttributedString attributed(QStringLiteral("🎉🎉🎉"));
    const QSizeF size = attributed.boundingSize(0, font);
    Label label;
    label.setFont(font);
    label.setAttributedText(attributed);
    Geometry::setFrame(&label, QRectF(QPointF(), size));
    QImage shot(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::white);
    const int before = colourGlyphLoads.load();
    const int beforeAll = glyphLoads.load();
    label.render(&shot);
    EXPECT_EQ(colourGlyphLoads.load() - before, 2);
    EXPECT_EQ(glyphLoads.load() - beforeAll, 2) << "only the emoji's glyph is loaded";
    int coloured = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80;
        }
    EXPECT_GT(coloured, 100) << "the emoji are drawn";
}

TEST(ControlsLabel, TextRectIsOverridableForVerticalPlacement)
{
    // A label that puts its text at the bottom, as a caption does.
    class BottomLabel : public Label {
    public:
        using Label::Label;
        QRectF textRectForBounds(const QRectF& bounds, int lines) const override
        {
            QRectF r = Label::textRectForBounds(bounds, lines);
            r.moveBottom(bounds.bottom());
            return r;
        }

    protected:
        void drawTextInRect(QPainter& p, const QRectF& rect) override
        {
            Label::drawTextInRect(p, textRectForBounds(rect, numberOfLines()));
        }
    };
    BottomLabel label;
    label.setText(QStringLiteral("caption"));
    Geometry::setFrame(&label, QRectF(0, 0, 200, 88));
    const QRectF r = label.textRectForBounds(QRectF(0, 0, 200, 88), 1);
    EXPECT_DOUBLE_EQ(r.bottom(), 88);
    EXPECT_DOUBLE_EQ(r.height(), std::ceil(Fonts::lineHeight(label.font())));
    QImage image(200, 88, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    label.render(&image);
    // Ink only in the bottom line.
    bool inkTop = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            inkTop = inkTop || qGray(image.pixel(x, y)) < 128;
    EXPECT_FALSE(inkTop);
}

TEST(ControlsRichLabel, DetectsAddressesAndNumbers)
{
    struct Case {
        QString text;
        QStringList values;
    };
    const Case cases[] = {
        {QStringLiteral("see https://example.com/a?b=1, then"), {QStringLiteral("https://example.com/a?b=1")}},
        {QStringLiteral("www.example.org."), {QStringLiteral("http://www.example.org")}},
        {QStringLiteral("打电话 13812345678 或 +86 10-1234-5678"), {QStringLiteral("13812345678"), QStringLiteral("+861012345678")}},
        {QStringLiteral("code 12345 and v1234567x"), {}},
        {QStringLiteral("plain words only"), {}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        QStringList values;
        for (const auto& link : RichLabel::detectLinks(c.text, RichLabel::DetectorFlag::All))
            values << link.value;
        EXPECT_EQ(values, c.values) << c.text.toStdString();
    }
    EXPECT_TRUE(RichLabel::detectLinks(QStringLiteral("13812345678"), RichLabel::DetectorFlag::Links).isEmpty());
}

TEST(ControlsRichLabel, TapsReachTheLinkUnderTheFinger)
{
    auto* controller = new ViewController;
    controller->setAutomaticallyAdjustsScrollViewInsets(false);
    auto* label = new RichLabel(controller->view());
    label->setFont(Fonts::systemFont(16));
    label->setText(QStringLiteral("Call 13812345678 or open https://example.com today, or tap here."));
    label->addLink(int(label->text().indexOf(QStringLiteral("here"))), 4, QStringLiteral("custom-here"));
    Geometry::setFrame(label, QRectF(20, 100, 300, 120));
    QList<RichLabel::Link> tapped;
    QList<RichLabel::Link> held;
    int plainTaps = 0;
    label->setOnLinkTapped([&](const RichLabel::Link& l) { tapped << l; });
    label->setOnLinkLongPressed([&](const RichLabel::Link& l) { held << l; });
    label->setOnTap([&] { ++plainTaps; });
    showInWindow(controller);
    const QList<RichLabel::Link> links = label->links();
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[0].type, RichLabel::LinkType::PhoneNumber);
    EXPECT_EQ(links[1].type, RichLabel::LinkType::URL);
    EXPECT_EQ(links[2].value, QStringLiteral("custom-here"));

    for (const auto& link : links) {
        const QRectF r = label->rectsForLink(link).value(0);
        ASSERT_FALSE(r.isEmpty());
        tap(label, r.center());
    }
    ASSERT_EQ(tapped.size(), 3);
    EXPECT_EQ(tapped[0].value, QStringLiteral("13812345678"));
    EXPECT_EQ(tapped[1].value, QStringLiteral("https://example.com"));
    EXPECT_EQ(plainTaps, 0);

    // The word "Call" is no link.
    tap(label, label->rectsForRange(0, 4).value(0).center());
    EXPECT_EQ(plainTaps, 1);
    EXPECT_EQ(tapped.size(), 3);

    // A long press goes to its own handler only.
    const QPointF at = QPointF(label->mapTo(&Screen::main(), QPoint(0, 0))) + label->rectsForLink(links[1]).value(0).center();
    longPressAt(at, 700);
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held[0].value, QStringLiteral("https://example.com"));
    EXPECT_EQ(tapped.size(), 3);
    screenshot(QStringLiteral("controls_rich_label"));
    resetScreen();
}
