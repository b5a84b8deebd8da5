/*
 * Checks photo translation from its parts up to the whole page: the cover's corner geometry, the
 * rebuilding of sentences from OCR lines, the fitting of photos, the recognizer's calls and the
 * photo page with its cache. The fixture tests talk to the test server: a test first arms the OCR
 * pieces or a failure there, then starts a recognition and waits for its callback or for a change
 * on the page. The server's request log tells what was sent and whether a cached photo was
 * answered without asking again.
 */
#include "ServerSuite.h"
#include "TestSupport.h"

#include "translation/TKImageCoverView.h"
#include "translation/TKImageRecognizer.h"
#include "translation/ZLPhotoPickerBrowserPhotoScrollView.h"
#include "UiDriver.h"
#include "PixelCheck.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"

#include "app/AppDelegate.h"
#include "app/TOShowLoding.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"

#include "platform/foundation/Config.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QtMath>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// One text for the server's OCR reply, with its box in photo pixels. The tests that compare pixels
// use the same boxes as signPhoto(), so the overlay can be looked up where the print stands.
QJsonObject piece(const QString& text, int x, int y, int w, int h)
{
    return {{"text", text}, {"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

// A photo with three printed lines where the armed pieces stand.
QImage signPhoto()
{
    QImage photo(320, 200, QImage::Format_RGB32);
    photo.fill(QColor(90, 140, 200));
    QPainter painter(&photo);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    // Sized in pixels, so the print does not grow or shrink with the screen's DPI and stays inside
    // its 24 pixel high box.
    font.setPixelSize(18);
    painter.setFont(font);
    painter.drawText(QRect(20, 20, 120, 24), Qt::AlignCenter, "Hello");
    painter.drawText(QRect(20, 80, 200, 24), Qt::AlignCenter, "Good morning");
    painter.drawText(QRect(20, 140, 160, 24), Qt::AlignCenter, "Thank you");
    return photo;
}

// Gives each test a server without armed pieces or failures and points the recognizer at it. The
// overrides have to be set for every test because the test main clears them when a test starts,
// which is before SetUp runs.
class PhotoRecognition : public ServerSuite {
protected:
    void SetUp() override
    {
        // A fatal failure inside resetServer() would otherwise only leave that function; the macro
        // ends SetUp too, so nothing is armed on a server that did not come up.
        ASSERT_NO_FATAL_FAILURE(resetServer());
        s_server->control("POST", "kit/reset");
        Config::setOverride("translation/baiduBase", s_server->baseUrl());
        Config::setOverride("translationKit/ocrUrl", s_server->baseUrl() + "/api_com/web/index.php?c=Api&a=image");
    }
};

}  // namespace

// Angles are measured with y growing downwards, as on the screen, so a line rising to the right
// has a negative angle: from (0, 100) to (100, 0) dy is -100 and dx is 100, which gives -45
// degrees.
TEST(PhotoCover, SlantAnglesAndMissingCoordinates)
{
    struct Case {
        QPointF start, end;
        double degrees;
    };
    const Case cases[] = {
        {{0, 0}, {100, 0}, 0},       // level
        {{0, 100}, {100, 0}, -45},   // rising to the right
        {{0, 0}, {100, 100}, 45},    // falling to the right
        {{5, 5}, {5, 5}, 0},         // one point: not turned
    };
    for (const Case& c : cases)
        EXPECT_NEAR(qRadiansToDegrees(TKImageCoverView::angleForStartPointEndPoint(c.start, c.end)), c.degrees, 1e-9);

    // The scale is photo pixels per layer point, so at 2 the vertex (40, 30) becomes (20, 15), and
    // the one with only y = 10 becomes (0, 5).
    TKImageCoverView cover;
    cover.setImageScale(2);
    // The first entry is left empty because the piece under test is entry 1; cornersOfPiece()
    // takes the index into this array as it is.
    cover.setPointArray({QVariantMap{}, QVariantMap{{"boundingPoly", QVariantMap{{"vertices", QVariantList{
                                              QVariantMap{{"y", 10}}, QVariantMap{{"x", 40}, {"y", 10}},
                                              QVariantMap{{"x", 40}, {"y", 30}}, QVariantMap{}}}}}}});
    // Photo pixels become layer points; a missing coordinate is 0.
    EXPECT_EQ(cover.cornersOfPiece(1), (QList<QPointF>{{0, 5}, {20, 5}, {20, 15}, {0, 0}}));
}

// Coordinates come from a reply and may be of any type. Text that holds a number counts as that
// number, negative values are kept, and whatever is not finite before or after the division by the
// scale becomes 0, so no infinite or undefined corner reaches the drawing.
TEST(PhotoCover, CoordinatesThatAreNoFiniteNumberAreZero)
{
    const struct {
        QVariant x;
        double scale;
        double expected;
    } cases[] = {
        {"inf", 1, 0}, {"nan", 1, 0}, {"-inf", 2, 0}, {1e308, 0.5, 0},  // would not be finite once divided
        {"abc", 1, 0}, {QVariantList{1}, 1, 0}, {"12", 2, 6}, {-8, 2, -4}, {1e300, 1e-300, 0},
    };
    for (const auto& c : cases) {
        TKImageCoverView cover;
        cover.setImageScale(c.scale);
        cover.setPointArray({QVariantMap{}, QVariantMap{{"boundingPoly", QVariantMap{{"vertices", QVariantList{
                                                  QVariantMap{{"x", c.x}, {"y", c.x}}}}}}}});
        const QList<QPointF> corners = cover.cornersOfPiece(1);
        // One vertex was given, yet four corners are expected. The size is asserted first because
        // first() on an empty list is undefined.
        ASSERT_EQ(corners.size(), 4);
        EXPECT_EQ(corners.first(), QPointF(c.expected, c.expected)) << c.x.toString().toStdString() << " / " << c.scale;
    }
}

// A line that does not end a sentence is joined to the next one without a space, and a line that
// does keeps its line break. That is why the first case gives "morningto", and why a last line
// that ends a sentence gets a break of its own, as after "Then left!".
TEST(PhotoWholeText, SentencesAreRebuiltFromLines)
{
    const struct {
        const char* text;
        const char* code;
        const char* joined;
    } cases[] = {
        {"Good morning\nto you.\nSee you", "ENG", "Good morningto you.\nSee you"},
        {"He said \"yes.\u201d\nThen left!", "ENG", "He said \"yes.\u201d\nThen left!\n"},
        {"今天天气\n很好。\n走吧", "CHS", "今天天气很好。\n走吧"},
        {"A.\nB", "CHS", "A.B"},  // a Chinese source ends sentences with "。" only (and ! ?)
        {"", "ENG", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TKImageRecognizer::sentencesFromText(QString::fromUtf8(c.text), QString::fromLatin1(c.code)),
                  QString::fromUtf8(c.joined)) << c.text;
}

// A photo larger than the screen is scaled down until it fits, and a smaller one keeps its size at
// scale 1. The sizes in the table presume a screen of 375 by 667 points: 750 pixels across make
// scale 2 and a height of 400 / 2 = 200.
TEST(PhotoWholeText, PhotosAreFittedToTheScreen)
{
    const QSizeF screen = Screen::bounds().size();
    TKImageRecognizer& recognizer = TKImageRecognizer::sharedRecognizer();
    const struct {
        QSize photo;
        QRectF frame;
        double scale;
    } cases[] = {
        {QSize(750, 400), QRectF(0, (screen.height() - 200) / 2, screen.width(), 200), 2},           // wide
        {QSize(200, 1334), QRectF((screen.width() - 100) / 2, 0, 100, screen.height()), 2},           // tall
        {QSize(100, 50), QRectF((screen.width() - 100) / 2, (screen.height() - 50) / 2, 100, 50), 1},  // fits
        {QSize(int(screen.width() * 4), int(screen.height() * 8)), QRectF(0, 0, screen.width(), screen.height() * 2), 4},  // larger both ways
    };
    for (const auto& c : cases) {
        QImage photo(c.photo, QImage::Format_RGB32);
        // frameWithImage() also sets the scale that imageScale() returns, on a recognizer shared
        // by all cases, so it has to run before the scale is read.
        const QRectF frame = recognizer.frameWithImage(photo);
        EXPECT_NEAR(recognizer.imageScale(), c.scale, 1e-9) << c.photo.width();
        EXPECT_NEAR(frame.width(), c.frame.width(), 1e-6) << c.photo.width();
        EXPECT_NEAR(frame.height(), c.frame.height(), 1e-6) << c.photo.width();
        // Position is checked through the centre, not through the table's x and y. The frame of
        // the last photo therefore begins half a screen above the top edge.
        EXPECT_NEAR(frame.center().x(), screen.width() / 2, 1e-6) << c.photo.width();
        EXPECT_NEAR(frame.center().y(), screen.height() / 2, 1e-6) << c.photo.width();
    }
}

// Both entry points send the whole text in one go. The "origin" one sends the OCR text as it came;
// the "handle" one first joins its lines into sentences. Each has to call back exactly once,
// whether the translation succeeds or not.
TEST_F(PhotoRecognition, WholeTextEntryPointsTranslateOnceAndHandBackTheReply)
{
    s_server->control("POST", "kit/ocr", QJsonObject{{"pieces", QJsonArray{piece("Good", 20, 20, 120, 24),
                                                                           piece("morning.", 20, 80, 200, 24),
                                                                           piece("Thank you", 20, 140, 160, 24)}}});
    for (bool sentences : {false, true}) {
        QVariant reply;
        int calls = 0;
        auto callBack = [&](const QVariant& r) { reply = r; ++calls; };
        if (sentences)
            TKImageRecognizer::sharedRecognizer().recognizeWithImageCallBackWithHandleImages(signPhoto(), "ENG", "CHS", callBack);
        else
            TKImageRecognizer::sharedRecognizer().recognizeWithImageCallBackWithOriginImages(signPhoto(), "ENG", "CHS", callBack);
        ASSERT_TRUE(waitUntil([&] { return calls > 0; }, 15000)) << sentences;
        // Handles what is still queued after the first call, so that a second callback waiting
        // there would be counted before the check.
        settle(100);
        EXPECT_EQ(calls, 1);
        // The callback gets the OCR reply and not the translation, so the text keeps its original
        // line breaks in both passes, even where the joined sentences were sent.
        EXPECT_EQ(reply.toMap().value("responses").toList().value(0).toMap().value("fullTextAnnotation").toMap().value("text").toString(),
                  "Good\nmorning.\nThank you");
        const QJsonArray requests = s_server->control("GET", "kit/requests").toObject().value("requests").toArray();
        QString sent;
        // Requests without a q are skipped and the last text found wins, so a text logged by the
        // first pass does not hide that of the second. With sentences on, "Good" has no full stop
        // and runs into "morning.", whose break stays.
        for (const QJsonValue& r : requests)
            if (!r.toObject().value("q").toString().isEmpty())
                sent = r.toObject().value("q").toString();
        EXPECT_EQ(sent, sentences ? QStringLiteral("Goodmorning.\nThank you") : QStringLiteral("Good\nmorning.\nThank you"));
    }

    // The translation service answers with an error: its callback still runs, so the reply comes back.
    Config::setOverride("translation/baiduAppId", "not-the-app");
    for (bool sentences : {false, true}) {
        QVariant reply;
        int calls = 0;
        auto callBack = [&](const QVariant& r) { reply = r; ++calls; };
        if (sentences)
            TKImageRecognizer::sharedRecognizer().recognizeWithImageCallBackWithHandleImages(signPhoto(), "ENG", "CHS", callBack);
        else
            TKImageRecognizer::sharedRecognizer().recognizeWithImageCallBackWithOriginImages(signPhoto(), "ENG", "CHS", callBack);
        // Waiting for the callback matters here: a recognition that dropped it on a translation
        // error would run into the timeout.
        ASSERT_TRUE(waitUntil([&] { return calls > 0; }, 15000)) << sentences;
        settle(100);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(reply.toMap().value("responses").toList().value(0).toMap().value("fullTextAnnotation").toMap().value("text").toString(),
                  "Good\nmorning.\nThank you");
    }
}

TEST_F(PhotoRecognition, PhotoAtAWebAddressIsDrawnOnAScreenSizedPicture)
{
    s_server->control("POST", "kit/ocr", QJsonObject{{"pieces", QJsonArray{piece("Hello", 20, 20, 120, 24)}}});
    // Only http(s) addresses are fetched.
    bool refused = false;
    // A refused address still gets its callback, with a null image, so a caller waiting for an
    // answer is not left hanging.
    TKImageRecognizer::downLoadImageWith("file:///etc/passwd", [&](const QImage& image) { refused = image.isNull(); });
    ASSERT_TRUE(waitUntil([&] { return refused; }, 3000));

    // A small plain-text (PPM) picture served by the devserver's raw reply.
    QString ppm = QStringLiteral("P3\n8 4\n255\n");
    // The P3 form writes each pixel as decimal numbers, so the whole picture is text and can
    // travel in the address. The header promises 8 by 4 pixels, hence 32 lines.
    for (int i = 0; i < 8 * 4; ++i)
        ppm += QStringLiteral("90 140 200\n");
    // The body has line breaks and spaces, which must be percent-encoded to survive as part of a
    // query.
    const QString url = s_server->baseUrl() + "/_control/raw?contentType=image/x-portable-pixmap&body="
                        + QString::fromLatin1(QUrl::toPercentEncoding(ppm));
    QImage fetched;
    TKImageRecognizer::downLoadImageWith(url, [&](const QImage& image) { fetched = image; });
    ASSERT_TRUE(waitUntil([&] { return !fetched.isNull(); }, 10000));
    EXPECT_EQ(fetched.size(), QSize(8, 4));
    QImage picture;
    TKImageRecognizer::sharedRecognizer().recognizeWithImageUrlString(url, "ENG", "CHS", [&](const QImage& p) { picture = p; });
    ASSERT_TRUE(waitUntil([&] { return !picture.isNull(); }, 15000));
    // The result has the pixel size of the screen, however small the photo is; here 8 by 4 pixels.
    // recognizeWithImage(), in contrast, returns a picture in proportion to the photo.
    EXPECT_EQ(picture.size(), (Screen::bounds().size() * Screen::kScale).toSize());
}

// Follows one photo through OCR, the translation of each piece and the drawing. The results must
// stand in the order of the OCR pieces, and the picture is judged by its pixels, since the text
// alone would not show a missing cover or invisible letters.
TEST_F(PhotoRecognition, TranslatesEachPieceInOrderAndDrawsTheOverlay)
{
    s_server->control("POST", "kit/ocr",
                      QJsonObject{{"pieces", QJsonArray{piece("Hello", 20, 20, 120, 24), piece("Good morning", 20, 80, 200, 24),
                                                        piece("Thank you", 20, 140, 160, 24)}}});
    QImage picture;
    QList<TKTranslationModel> results;
    bool done = false;
    TKImageRecognizer::sharedRecognizer().recognizeWithImage(signPhoto(), "ENG", "CHS", [&](const QImage& p, const auto& r) {
        picture = p;
        results = r;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }, 15000));
    QStringList translations;
    for (const TKTranslationModel& m : results)
        translations << m.dstText;
    EXPECT_EQ(translations, QStringList({QString::fromUtf8("你好"), QString::fromUtf8("早上好"), QString::fromUtf8("谢谢")}));
    EXPECT_EQ(results[1].srcText, "Good morning");
    // The 320 by 200 photo is drawn at two pixels per point, so every photo coordinate is doubled
    // in the checks below.
    EXPECT_EQ(picture.size(), QSize(640, 400));
    EXPECT_EQ(picture.devicePixelRatio(), 2);
    // Darkened: a background pixel far from any text is half as bright.
    const QColor corner = picture.pixelColor(630, 390);
    // The pixel (630, 390) is photo point (315, 195), right of and below all three boxes. The
    // photo's blue of 200 under half-opaque black gives 100.
    EXPECT_NEAR(corner.blue(), 100, 3);
    // One half-opaque black cover over the whole photo, the translations on it in white, with
    // no box of their own: around the letters of each piece the photo shows, darkened like the
    // rest, and the letters stand out lighter than anything of the photo.
    for (const QRect& pieceBox : {QRect(20, 20, 120, 24), QRect(20, 80, 200, 24), QRect(20, 140, 160, 24)}) {
        // From photo pixels to picture pixels: the box at (20, 80) of 200 by 24 becomes (40, 160)
        // of 400 by 48.
        const QRect pixels(pieceBox.topLeft() * 2, pieceBox.size() * 2);
        int darkenedPhoto = 0;
        int ink = 0;
        // QRect's bottom() and right() are the last row and column inside the rectangle, so the
        // loops include them.
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // The background (90, 140, 200) at half brightness is (45, 70, 100); the margin of
                // 4 leaves room for rounding.
                darkenedPhoto += std::abs(c.red() - 45) <= 4 && std::abs(c.green() - 70) <= 4 && std::abs(c.blue() - 100) <= 4;
                // The darkened photo reaches a red of 45 at most, so a red above 150 can only come
                // from the white letters.
                ink += c.red() > 150;
            }
        // More than half of the box must still be plain photo. For the first box that is over 5760
        // of its 240 × 48 = 11520 pixels; a filled box behind the text would fail this.
        EXPECT_GT(darkenedPhoto, pixels.width() * pixels.height() / 2) << pieceBox.y();
        EXPECT_GT(ink, 20) << pieceBox.y();
    }
    const QString path = QDir(screensDir()).filePath("photo-overlay.png");
    picture.save(path);
    signPhoto().save(QDir(screensDir()).filePath("photo-original.png"));

    // A photo without text: the darkened photo and an empty list.
    s_server->control("POST", "kit/reset");
    // Cleared before the second run, or the wait would end at once on the first result. The three
    // old entries are still in results, so an empty list shows that the callback replaced them.
    done = false;
    TKImageRecognizer::sharedRecognizer().recognizeWithImage(signPhoto(), "ENG", "CHS", [&](const QImage&, const auto& r) {
        results = r;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }, 15000));
    EXPECT_TRUE(results.isEmpty());
}

// One piece without a translation must not shift the others, because results are matched to pieces
// by position. A request that fails as a whole goes to the failure block instead.
TEST_F(PhotoRecognition, FailedPiecesKeepTheirPlaceAndFailedRequestsAnswer)
{
    s_server->control("POST", "kit/ocr",
                      QJsonObject{{"pieces", QJsonArray{piece("Hello", 0, 0, 50, 10), piece("Thank you", 0, 20, 50, 10)}}});
    // Pieces the pair cannot translate stay in place, untranslated.
    QList<TKTranslationModel> results;
    bool done = false;
    TKImageRecognizer::sharedRecognizer().recognizeWithImage(signPhoto(), "ENG", "ZZZ", [&](const QImage&, const auto& r) {
        results = r;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }, 15000));
    // Asserted, since the next lines index the list: with a piece dropped, results[1] would be out
    // of range.
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[1].srcText, "Thank you");
    EXPECT_TRUE(results[1].dstText.isEmpty());

    // A failed OCR request reaches the failure block, never the result.
    s_server->control("POST", "kit/fail", QJsonObject{{"path", "/api_com/web/index.php"}, {"status", 500}});
    // The wait ends on a reason that is not empty, so a failure reported without words would count
    // as no answer.
    QString reason;
    bool answered = false;
    TKImageRecognizer::sharedRecognizer().recognizeWithImage(
        signPhoto(), "ENG", "CHS", [&](const QImage&, const auto&) { answered = true; },
        [&](const QString& r) { reason = r; });
    ASSERT_TRUE(waitUntil([&] { return !reason.isEmpty(); }, 15000));
    EXPECT_FALSE(answered);
}

namespace {

// Opens a photo page on a new root controller in the app's window and lets it settle, so that a
// caller can tap it straight away. With hidden set the page keeps its recognise button out of
// sight.
ZLPhotoPickerBrowserPhotoScrollView* openPage(const QImage& photo, bool hidden = false)
{
    Window* window = AppDelegate::sharedInstance().ensureWindow();
    auto* root = new ViewController;
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto* page = new ZLPhotoPickerBrowserPhotoScrollView(hidden, root->view());
    page->setFromLangaueCode("3");
    page->setImage(photo);
    page->show();
    settle();
    return page;
}

}  // namespace

// Takes one photo through the page three times: recognised by the server, then read from the
// cache, then read from a cache whose picture is damaged. The request count taken after the first
// time must not change in the other two.
TEST_F(PhotoRecognition, PhotoPageShowsTheOverlayAndListThenHitsTheCache)
{
    // Set before the page is built, because the button and the list rows are looked up by their
    // Chinese texts.
    UserDefaults::standard().setObject("zh-Hans", "appLanguage");
    Config::setOverride("translationKit/kitBase", s_server->baseUrl());
    s_server->control("POST", "kit/ocr",
                      QJsonObject{{"pieces", QJsonArray{piece("Hello", 20, 20, 120, 24), piece("Good morning", 20, 80, 200, 24),
                                                        piece("Thank you", 20, 140, 160, 24)}}});
    ZLPhotoPickerBrowserPhotoScrollView* page = openPage(signPhoto());
    screenshot("photo-page-button");
    ASSERT_TRUE(findByText(QString::fromUtf8("开始识别")));
    tap(findByText(QString::fromUtf8("开始识别")));
    // The page has no callback to wait for, so the number of its results tells when the reply has
    // arrived.
    ASSERT_TRUE(waitUntil([&] { return page->TranResultArray().size() == 3; }, 15000));
    settle();
    EXPECT_TRUE(page->recongizeBtn()->isHidden());
    EXPECT_FALSE(page->swith()->isHidden());
    EXPECT_EQ(page->shownImage().size(), QSize(640, 400));
    screenshot("photo-page-result");
    tap(page->swith());
    settle();
    EXPECT_FALSE(page->mytableView()->isHidden());
    EXPECT_TRUE(findByText(QString::fromUtf8("早上好")));
    screenshot("photo-page-list");
    // Counts the whole request log, translations included, so a cached page that asked the server
    // for anything would change the number.
    const int ocrRequests = s_server->control("GET", "kit/requests").toObject().value("requests").toArray().size();

    // The same photo on a new page: cached, no request.
    ZLPhotoPickerBrowserPhotoScrollView* again = openPage(signPhoto());
    tap(again->recongizeBtn());
    settle();
    // There is no waiting for a reply here: settling is enough when the result comes from the
    // cache.
    EXPECT_EQ(again->TranResultArray().size(), 3);
    EXPECT_EQ(again->TranResultArray()[2].dstText, QString::fromUtf8("谢谢"));
    EXPECT_EQ(s_server->control("GET", "kit/requests").toObject().value("requests").toArray().size(), ocrRequests);
    // Still a single list file, so opening the same photo again did not store it a second time.
    EXPECT_EQ(QDir(ZLPhotoPickerBrowserPhotoScrollView::cacheFolder()).entryList({"*.list"}).size(), 1);

    // A cached result picture that does not decode: no image on the page, the list all the same.
    const QDir cache(ZLPhotoPickerBrowserPhotoScrollView::cacheFolder());
    // The file is overwritten under its own name, so the page still finds a cached result. If
    // there were no picture, value(0) would be empty, the path would be the folder itself and the
    // open below would fail the test.
    QFile picture(cache.filePath(cache.entryList({"*.jpg"}).value(0)));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly | QIODevice::Truncate));
    picture.write("not a jpeg");
    // Closed before the next page opens, so the new content is on disk and not in the file's
    // buffer.
    picture.close();
    ZLPhotoPickerBrowserPhotoScrollView* broken = openPage(signPhoto());
    tap(broken->recongizeBtn());
    settle();
    EXPECT_TRUE(broken->shownImage().isNull());
    // The list is kept in a file of its own, so the damaged picture costs the page its image but
    // not its translations, and does not cause a new request.
    EXPECT_EQ(broken->TranResultArray().size(), 3);
    EXPECT_EQ(s_server->control("GET", "kit/requests").toObject().value("requests").toArray().size(), ocrRequests);

    // Pages of other screens never show the button.
    EXPECT_TRUE(openPage(signPhoto(), true)->recongizeBtn()->isHidden());
}

// A page closed while its photo is recognised: the result is cached all the same, and the
// photo opened again shows it without a request.
TEST_F(PhotoRecognition, APageClosedBeforeItsResultStillCachesIt)
{
    UserDefaults::standard().setObject("zh-Hans", "appLanguage");
    Config::setOverride("translationKit/kitBase", s_server->baseUrl());
    s_server->control("POST", "kit/ocr", QJsonObject{{"pieces", QJsonArray{piece("Hello", 20, 20, 120, 24)}}});
    QPointer<ZLPhotoPickerBrowserPhotoScrollView> page = openPage(signPhoto());
    // Called directly instead of through a tap, so the page can be deleted right after the start,
    // while the reply is still to come.
    page->recongize();
    delete page.data();
    const QDir cache(ZLPhotoPickerBrowserPhotoScrollView::cacheFolder());
    // With the page gone, the list file in the cache is the one sign left that the recognition has
    // finished. The request count is read after it, so it includes what the first page sent.
    ASSERT_TRUE(waitUntil([&] { return cache.entryList({"*.list"}).size() == 1; }, 15000));
    const int requests = s_server->control("GET", "kit/requests").toObject().value("requests").toArray().size();
    ZLPhotoPickerBrowserPhotoScrollView* again = openPage(signPhoto());
    tap(again->recongizeBtn());
    settle();
    ASSERT_EQ(again->TranResultArray().size(), 1);
    EXPECT_EQ(again->TranResultArray()[0].dstText, QString::fromUtf8("你好"));
    EXPECT_EQ(s_server->control("GET", "kit/requests").toObject().value("requests").toArray().size(), requests);
    // The loading indicator belongs to a shared instance and not to the page, so it is put away
    // explicitly.
    TOShowLoding::sharedInstance().hiddenLoading();
}

TEST_F(PhotoRecognition, PhotoPageFailureIsToldAndThePageStaysAsItIs)
{
    s_server->control("POST", "kit/fail", QJsonObject{{"path", "/api_com/web/index.php"}, {"status", 500}});
    ZLPhotoPickerBrowserPhotoScrollView* page = openPage(signPhoto());
    tap(page->recongizeBtn());
    // The indicator is gone as soon as the request has been handed over; the request goes on.
    const auto indicatorShown = [] {
        for (QWidget* hud : TOShowLoding::hudViews())
            if (!TOShowLoding::isTextHud(hud) && isShown(hud))
                return true;
        return false;
    };
    EXPECT_FALSE(indicatorShown());
    ASSERT_TRUE(waitUntil([&] { return findByText(QString::fromUtf8("识别失败，请稍后重试")) != nullptr; }, 15000));
    settle(200);
    // The button does not come back; the switch stays, over an empty list.
    EXPECT_TRUE(page->recongizeBtn()->isHidden());
    EXPECT_FALSE(page->swith()->isHidden());
    EXPECT_TRUE(page->TranResultArray().isEmpty());
    screenshot("photo-page-failed");
    // A failed run stores no list file, so the failure cannot be taken for a cached empty result
    // later.
    EXPECT_TRUE(QDir(ZLPhotoPickerBrowserPhotoScrollView::cacheFolder()).entryList({"*.list"}).isEmpty());
    TOShowLoding::sharedInstance().hiddenLoading();
}

TEST_F(PhotoRecognition, ListTurnedOnEarlyFillsWhenTheResultComesAndAPhotoWithoutTextListsNothing)
{
    UserDefaults::standard().setObject("zh-Hans", "appLanguage");
    Config::setOverride("translationKit/kitBase", s_server->baseUrl());
    s_server->control("POST", "kit/ocr", QJsonObject{{"pieces", QJsonArray{piece("Hello", 20, 20, 120, 24),
                                                                          piece("Thank you", 20, 140, 160, 24)}}});
    // A photo of its own, so no earlier result is cached for it.
    QImage photo = signPhoto();
    // The patch lies clear of both pieces. The temporary painter ends with this statement, so the
    // photo is no longer being painted on when the page takes it.
    QPainter(&photo).fillRect(QRect(250, 10, 60, 60), QColor(200, 60, 40));
    ZLPhotoPickerBrowserPhotoScrollView* page = openPage(photo);

    // The switch turned on before the reply: an empty list over the photo.
    page->recongize();
    ASSERT_FALSE(page->swith()->isHidden());
    // The state is set first and the handler called by hand after it, since switchBtn() shows the
    // list for a switch that is on.
    page->swith()->setOn(true);
    page->switchBtn();
    EXPECT_TRUE(isShown(page->mytableView()));
    EXPECT_EQ(page->tableViewNumberOfRowsInSection(page->mytableView(), 0), 0);
    // The reply fills it in the recognizer's order.
    ASSERT_TRUE(waitUntil([&] { return page->TranResultArray().size() == 2; }, 15000));
    settle();
    EXPECT_EQ(page->TranResultArray()[0].srcText, "Hello");
    EXPECT_EQ(page->TranResultArray()[1].srcText, "Thank you");
    EXPECT_TRUE(findByText(QString::fromUtf8("你好")));
    EXPECT_TRUE(findByText(QString::fromUtf8("谢谢")));

    // No text in the photo: the result picture all the same, and an empty list.
    s_server->control("POST", "kit/ocr", QJsonObject{{"pieces", QJsonArray{}}});
    QImage plain(320, 200, QImage::Format_RGB32);
    plain.fill(QColor(30, 160, 90));
    ZLPhotoPickerBrowserPhotoScrollView* empty = openPage(plain);
    tap(empty->recongizeBtn());
    // The result list is empty before and after, so the picture tells when the reply has come: it
    // changes from the photo's 320 by 200 pixels to 640 by 400.
    ASSERT_TRUE(waitUntil([&] { return empty->shownImage().size() == QSize(640, 400); }, 15000));
    EXPECT_TRUE(empty->TranResultArray().isEmpty());
    EXPECT_TRUE(empty->recongizeBtn()->isHidden());
    EXPECT_FALSE(empty->swith()->isHidden());
}

TEST_F(PhotoRecognition, ListRowsStandOnBlackOverThePhoto)
{
    // A tall bright photo behind the rows.
    QImage photo(200, 700, QImage::Format_RGB32);
    // Bright, so that a row that lets the photo through is easy to tell from a black one.
    photo.fill(QColor(230, 220, 60));
    ZLPhotoPickerBrowserPhotoScrollView* page = openPage(photo);
    // The results are put in by hand, and the button and switch are then set as they stand after a
    // recognition, so this test of the rows' looks needs no reply from the server.
    page->setTranResultArray({TKTranslationModel("Hello", "ENG", QString::fromUtf8("你好"), "CHS"),
                              TKTranslationModel("Thank you", "ENG", QString::fromUtf8("谢谢"), "CHS")});
    page->recongizeBtn()->setHidden(true);
    page->swith()->setHidden(false);
    page->swith()->setOn(true);
    page->switchBtn();
    settle();
    screenshot("photo-page-list-rows");
    for (int row = 0; row < 2; ++row) {
        TableViewCell* cell = page->mytableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell) << row;
        const QRectF area = screenArea(cell);
        const QColor seen = colourAt(QPointF(Screen::bounds().width() / 2 + 60, area.center().y()));
        // The brightest channel decides. If only a tenth of the photo showed through, its red of
        // 230 would already add 23, well above the limit of 12.
        EXPECT_LT(std::max({seen.red(), seen.green(), seen.blue()}), 12) << row << " " << seen.name().toStdString();
        EXPECT_TRUE(standsOut(cell->textLabel())) << row;
    }
    // Below the rows the plain list covers the photo.
    EXPECT_EQ(colourAt(Screen::bounds().center()), QColor(Qt::white));
}
