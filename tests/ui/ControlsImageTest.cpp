// Images (named resources, colour, rounded, blurred, JPEG, stretchable), image views
// (content modes, circles, masks, frame animation) and the remote image cache.
#include "DevServer.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Resources.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageCache.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The top-left and bottom-right quadrants are black, the other two white. The second black
// rectangle takes w - w / 2 rather than w / 2, so an odd size is covered to its last pixel: at
// width 5 the left part is 2 wide and the right part 3.
QImage checker(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(0, 0, w, h, Qt::white);
    p.fillRect(0, 0, w / 2, h / 2, Qt::black);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::black);
    return image;
}

// The shot has two pixels to a point, so pixel (40, 40) is the middle of a view 40 points wide.
// The transparent background makes alpha 0 mean that the widget drew nothing there.
QImage render(QWidget* widget)
{
    return testsupport::renderAt2x(widget, Qt::transparent);
}

// A JPEG photo of size in the sandbox's documents: its address.
QUrl photoFile(const QString& name, const QSize& size)
{
    // The top-left quadrant is a warm colour with red at 240, the rest a blue with red at 30. A
    // test can thus tell from one pixel, at a quarter of the width and height, that the right part
    // of the picture was decoded at whatever size.
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(QColor(30, 90, 200));
    QPainter painter(&photo);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), QColor(240, 180, 60));
    // The painter has to let go of the image before it is saved, so that all drawing is finished.
    painter.end();
    const QString path = Sandbox::documentsPath() + QLatin1Char('/') + name;
    // Saving an image does not create missing folders, so the documents folder is made first.
    QDir().mkpath(Sandbox::documentsPath());
    EXPECT_TRUE(photo.save(path, "JPEG", 85));
    return QUrl::fromLocalFile(path);
}

// Turns the callback of loadImage into a plain return value by running the event loop until the
// answer comes. The optional keeps "no answer yet" apart from "answered with a null image"; a load
// that is never answered fails the test and gives a null image.
QImage loadNow(const QUrl& url, const QSize& pixels = {}, Qt::AspectRatioMode mode = Qt::KeepAspectRatioByExpanding)
{
    std::optional<QImage> loaded;
    ImageCache::sharedInstance().loadImage(url, [&](const QImage& image, const QString&) { loaded = image; }, nullptr,
                                           pixels, mode);
    EXPECT_TRUE(waitUntil([&] { return loaded.has_value(); }));
    return loaded.value_or(QImage());
}

}  // namespace

// Each file has its own colour or size, so the result tells which file was picked: red is the
// plain chat image, blue its double-scale one, and the 30-pixel image exists only at triple scale.
TEST(ControlsImages, NamedImagesPreferTheirDoubleScaleFile)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/icons"));
    Images::withColor(Qt::red, {10, 10}).save(dir.path() + QStringLiteral("/icons/chat.png"));
    Images::withColor(Qt::blue, {20, 20}).save(dir.path() + QStringLiteral("/icons/chat@2x.png"));
    Images::withColor(Qt::green, {30, 30}).save(dir.path() + QStringLiteral("/only@3x.png"));
    // A name that only ends in an image extension before a line break is no image file.
    Images::withColor(Qt::green, {30, 30}).save(dir.path() + QStringLiteral("/lined.png\n"), "PNG");
    // Without this check the null result for "lined" below could simply mean that the file was
    // never written.
    ASSERT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/lined.png\n")));
    Images::addSearchPath(dir.path());

    // The search path is the directory above "icons", so a bare name is also found in a subfolder.
    // The blue 20-pixel file wins, and at scale 2 it measures 10 points.
    const QImage chat = Images::named(QStringLiteral("chat"));
    ASSERT_FALSE(chat.isNull());
    EXPECT_EQ(Images::scale(chat), 2);
    EXPECT_EQ(Images::size(chat), QSizeF(10, 10));
    EXPECT_EQ(chat.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(Images::size(Images::named(QStringLiteral("only"))), QSizeF(10, 10));
    // A name with its folder and extension picks exactly that file, the red one. The bare
    // "chat.png" on the next line still goes to the double-scale file.
    EXPECT_EQ(Images::named(QStringLiteral("icons/chat.png")).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(Images::named(QStringLiteral("chat.png")).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(Images::size(Images::named(QStringLiteral("only.png"))), QSizeF(10, 10));
    EXPECT_TRUE(Images::named(QStringLiteral("chat@3x.png")).isNull());
    EXPECT_TRUE(Images::named(QStringLiteral("missing")).isNull());
    EXPECT_TRUE(Images::named(QStringLiteral("lined")).isNull());
    EXPECT_TRUE(Images::named(QStringLiteral("chat@2x.png\n")).isNull());
    // A name that climbs out of the search path gives a null image, as does the empty name below.
    EXPECT_TRUE(Images::named(QStringLiteral("../etc/passwd")).isNull());
    EXPECT_TRUE(Images::named(QString()).isNull());
    // The temporary directory goes away with this test, so images remembered by name should not be
    // left for the tests after it.
    Images::clearNamedCache();
}

TEST(ControlsImages, ColourRoundedBlurredAndEncoded)
{
    const QImage dot = Images::withColor(QColor(1, 2, 3));
    EXPECT_EQ(dot.size(), QSize(1, 1));
    EXPECT_EQ(dot.pixelColor(0, 0), QColor(1, 2, 3));

    // 40 points at scale 2 make 80 x 80 pixels, so (40, 40) below is the centre, well inside the
    // rounded shape.
    const QImage square = Images::withColor(Qt::red, {40, 40}, 2);
    const QImage rounded = Images::rounded(square, 10);
    EXPECT_EQ(rounded.size(), square.size());
    EXPECT_EQ(qAlpha(rounded.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(rounded.pixel(40, 40)), 255);
    // The circle has a radius of 40 pixels around (40, 40). Pixel (8, 8) is about 44.5 pixels from
    // that centre, hence outside, although a corner radius of 10 points would still have kept it.
    EXPECT_EQ(qAlpha(Images::circular(square).pixel(8, 8)), 0);

    // A sharp edge gets soft; the expanded form grows by the blur's reach.
    QImage edge(40, 20, QImage::Format_ARGB32_Premultiplied);
    edge.fill(Qt::white);
    QPainter(&edge).fillRect(0, 0, 20, 20, Qt::black);
    const QImage soft = Images::blurred(edge, 3);
    EXPECT_EQ(soft.size(), edge.size());
    // Column 20 is the first white one, right beside the edge. A value well away from both 0 and
    // 255 shows that black and white were mixed there.
    const int mid = qGray(soft.pixel(20, 10));
    EXPECT_GT(mid, 40);
    EXPECT_LT(mid, 215);
    // Column 2 is 18 pixels from the edge. The blur of 3 reaches 9 pixels, as the expanded size
    // below shows, so this column has to stay pure black.
    EXPECT_EQ(qGray(soft.pixel(2, 10)), 0);
    // The blur reaches three times its radius, 9 pixels, on each side, which adds 18 to both width
    // and height.
    EXPECT_EQ(Images::blurred(edge, 3, true).size(), QSize(40 + 18, 20 + 18));
    // Equal cache keys mean that a radius of 0 hands back the same shared pixel data instead of a
    // processed copy.
    EXPECT_EQ(Images::blurred(edge, 0).cacheKey(), edge.cacheKey());

    // Lower quality, fewer bytes; both decode to the same size.
    const QImage photo = Images::blurred(checker(200, 200), 1);
    const QByteArray high = Images::jpegData(photo, 0.9);
    const QByteArray low = Images::jpegData(photo, 0.1);
    ASSERT_FALSE(high.isEmpty());
    EXPECT_LT(low.size(), high.size());
    // A JPEG stream starts with the bytes FF D8, so this checks the format itself and not just
    // that some bytes came out.
    EXPECT_TRUE(high.startsWith("\xff\xd8"));
    EXPECT_EQ(Images::fromData(low).size(), QSize(200, 200));
    EXPECT_TRUE(Images::jpegData(QImage(), 0.5).isEmpty());
    EXPECT_TRUE(Images::fromData("not an image").isNull());
}

TEST(ControlsImages, StretchableImagesKeepTheirCaps)
{
    // A 20 x 20 image at scale 1: red 5-point border, blue middle.
    QImage bubble(20, 20, QImage::Format_ARGB32_Premultiplied);
    bubble.fill(Qt::red);
    QPainter(&bubble).fillRect(5, 5, 10, 10, Qt::blue);
    const QImage stretchable = Images::resizable(bubble, QMarginsF(5, 5, 5, 5));
    EXPECT_TRUE(Images::isResizable(stretchable));
    EXPECT_EQ(Images::capInsets(stretchable), QMarginsF(5, 5, 5, 5));
    // The caps belong to the returned image; the source passed to resizable stays an ordinary
    // image.
    EXPECT_FALSE(Images::isResizable(bubble));
    // The older form: left 9, top 9, so right and bottom 20 - 9 - 1.
    EXPECT_EQ(Images::capInsets(Images::stretchable(bubble, 9, 9)), QMarginsF(9, 9, 10, 10));

    QImage canvas(100, 60, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the canvas is read below.
        QPainter p(&canvas);
        Images::draw(p, QRectF(0, 0, 100, 60), stretchable);
    }
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(97, 57), QColor(Qt::red));
    // The canvas is five times as wide as the image. Plain scaling would make the border 25 pixels
    // wide and column 7 red; with the caps kept at 5, column 7 already lies in the stretched blue
    // middle.
    EXPECT_EQ(canvas.pixelColor(7, 30), QColor(Qt::blue)) << "the border stays 5 wide";
    EXPECT_EQ(canvas.pixelColor(50, 30), QColor(Qt::blue));
    // Copies and tints carry the caps along.
    EXPECT_TRUE(Images::isResizable(QImage(stretchable)));
    EXPECT_TRUE(Images::isResizable(Images::tinted(stretchable, Qt::green)));
}

TEST(ControlsImages, DrawingCopiesPixelsLandingOneToOneAndFiltersTheRest)
{
    // Stripes one pixel wide: a copy keeps them sharp; a resampled draw blends them.
    QImage stripes(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            stripes.setPixelColor(x, y, x % 2 ? Qt::white : Qt::black);
    // The target is in points, so the pixels it covers are target times canvasScale. The draw is a
    // copy when that comes to the 8 pixels of the image, and a resampling otherwise.
    struct Case {
        qreal imageScale;
        qreal canvasScale;
        QSizeF target;  // points
        bool copied;
    };
    // The first three land one to one: 4 points at scale 2, 8 at scale 1 and 8/3 at scale 3 are
    // all 8 pixels. The last two enlarge the 8 pixels: 6 points at scale 2 give 12, and 8 points
    // at scale 2 give 16.
    const QList<Case> cases{
        {2, 2, {4, 4}, true},
        {1, 1, {8, 8}, true},
        {3, 3, {8.0 / 3, 8.0 / 3}, true},
        {2, 2, {6, 6}, false},
        {1, 2, {8, 8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.width());
        QImage image = stripes;
        image.setDevicePixelRatio(c.imageScale);
        // Two extra pixels each way leave a border one pixel wide around the target, so 4 points
        // at scale 2 get a canvas of 10 pixels. toSize rounds, which also brings 8/3 times 3 to a
        // whole 8.
        const QSize canvasPixels = (c.target * c.canvasScale).toSize() + QSize(2, 2);
        QImage canvas(canvasPixels, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(c.canvasScale);
        canvas.fill(Qt::red);
        {
            QPainter p(&canvas);
            // The offset is given in points, so 1 / canvasScale is exactly one device pixel at
            // each scale. An offset that fell between pixels would force resampling even in the
            // cases meant to be copies.
            Images::draw(p, QRectF(QPointF(1 / c.canvasScale, 1 / c.canvasScale), c.target), image);
        }
        bool sharp = true;
        for (int x = 1; x < canvasPixels.width() - 1; ++x) {
            // The canvas starts out red, so a column that was left undrawn counts as not sharp,
            // just like a blended grey one.
            const QColor colour = canvas.pixelColor(x, canvasPixels.height() / 2);
            sharp = sharp && (colour == QColor(Qt::white) || colour == QColor(Qt::black));
        }
        EXPECT_EQ(sharp, c.copied);
        if (c.copied) {
            // Sharp columns could still be shifted or repeated, so each one is compared with its
            // source. The stripes run vertically, so it does not matter that row 4 of the canvas
            // shows another row of the image.
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(canvas.pixelColor(x + 1, 4), stripes.pixelColor(x, 4));
        }
    }
}

TEST(ControlsImageView, ContentModesPlaceTheImage)
{
    const QRectF bounds(0, 0, 100, 50);
    // The image has the same 2:1 shape as the bounds, so filling and fitting give the same
    // rectangle here. Centring leaves (100 - 20) / 2 = 40 on the left and (50 - 10) / 2 = 20 on
    // top.
    const QSizeF image(20, 10);
    struct Case {
        ContentMode mode;
        QRectF rect;
    };
    const Case cases[] = {
        {ContentMode::ScaleToFill, QRectF(0, 0, 100, 50)},
        {ContentMode::ScaleAspectFit, QRectF(0, 0, 100, 50)},
        {ContentMode::Center, QRectF(40, 20, 20, 10)},
        {ContentMode::TopLeft, QRectF(0, 0, 20, 10)},
        {ContentMode::BottomRight, QRectF(80, 40, 20, 10)},
        {ContentMode::Top, QRectF(40, 0, 20, 10)},
        {ContentMode::Left, QRectF(0, 20, 20, 10)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageView::imageRect(image, bounds, c.mode), c.rect) << int(c.mode);
    // A square image separates the two aspect modes. Fitting takes the smaller factor, 50 / 10 =
    // 5, giving 50 x 50 with 25 free on each side; filling takes the larger, 100 / 10 = 10, giving
    // 100 x 100 that spills over by 25 above and below.
    EXPECT_EQ(ImageView::imageRect({10, 10}, bounds, ContentMode::ScaleAspectFit), QRectF(25, 0, 50, 50));
    EXPECT_EQ(ImageView::imageRect({10, 10}, bounds, ContentMode::ScaleAspectFill), QRectF(0, -25, 100, 100));
}

TEST(ControlsImageView, CirclesMasksAndFrames)
{
    ImageView view(Images::withColor(Qt::red, {40, 40}, 2));
    EXPECT_EQ(Geometry::frame(&view).size(), QSizeF(40, 40)) << "sized to the image in points";
    view.setCircular(true);
    QImage shot = render(&view);
    EXPECT_EQ(qAlpha(shot.pixel(1, 1)), 0);
    EXPECT_EQ(shot.pixelColor(40, 40), QColor(Qt::red));

    // A mask shows the image only where the mask is opaque.
    view.setCircular(false);
    // The mask is 40 pixels at scale 1 and covers the view's 40 points. Its opaque left half
    // therefore ends at column 40 of the double-scale shot: column 10 shows the image and column
    // 70 nothing.
    QImage mask(40, 40, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter(&mask).fillRect(0, 0, 20, 40, Qt::black);
    view.setMaskImage(mask);
    shot = render(&view);
    EXPECT_EQ(shot.pixelColor(10, 40), QColor(Qt::red));
    EXPECT_EQ(qAlpha(shot.pixel(70, 40)), 0);

    // Frames turn over and the animation stops after its repeats.
    view.setMaskImage({});
    view.setAnimationImages({Images::withColor(Qt::red, {4, 4}), Images::withColor(Qt::green, {4, 4}),
                             Images::withColor(Qt::blue, {4, 4})});
    // The duration is that of one pass over all frames, not of one frame, and the repeat count is
    // the number of passes, so the whole animation takes 120 ms.
    view.setAnimationDuration(60);
    view.setAnimationRepeatCount(2);
    // The manual clock is set up before the animation starts, so that frames change only when the
    // test advances it.
    ManualClock clock;
    view.startAnimating();
    EXPECT_TRUE(view.isAnimating());
    EXPECT_EQ(view.currentAnimationFrame(), 0);
    // Three frames in 60 ms: one each 20 ms, twice over.
    clock.advance(19);
    EXPECT_EQ(view.currentAnimationFrame(), 0);
    clock.advance(1);
    EXPECT_EQ(view.currentAnimationFrame(), 1);
    clock.advance(20);
    EXPECT_EQ(view.currentAnimationFrame(), 2);
    clock.advance(20);
    EXPECT_EQ(view.currentAnimationFrame(), 0);
    // 60 ms have gone by at this point and the second pass has just begun. 59 more make 119, still
    // inside the last frame; the next millisecond completes both passes.
    clock.advance(59);
    EXPECT_TRUE(view.isAnimating());
    EXPECT_EQ(view.currentAnimationFrame(), 2);
    clock.advance(1);
    EXPECT_FALSE(view.isAnimating());
    EXPECT_EQ(view.currentAnimationFrame(), -1) << "the still image shows again";
}

namespace {

// A small HTTP server on 127.0.0.1 for image downloads: "/<name>" answers with the body
// registered for it (after its delay), anything else with 404.
class ImageServer : public QObject {
public:
    ImageServer()
    {
        // Port 0 lets the system choose a free port, so tests do not collide over a fixed one.
        // url() reads the chosen port back and is of use only once the server listens.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // The request line reads like "GET /a.png HTTP/1.1", so the second word is the
                    // path. A request without one gives an empty path, which ends in a 404 unless
                    // a body is registered for it.
                    const QByteArray path = request.split(' ').value(1);
                    // Counted before the delay and for unknown paths too. The tests read this
                    // number to tell a real fetch from an answer out of the cache.
                    ++requests[QString::fromUtf8(path)];
                    const auto it = bodies.find(QString::fromUtf8(path));
                    const int delay = delays.value(QString::fromUtf8(path));
                    // The socket is the timer's context: if the client hangs up during the delay,
                    // the socket is deleted and the reply is dropped with it. The body is copied
                    // into the lambda, so the reply does not depend on the map when the timer
                    // fires.
                    QTimer::singleShot(delay, socket, [socket, found = it != bodies.end(), body = it != bodies.end() ? it->second : QByteArray()] {
                        QByteArray reply = found ? QByteArray("HTTP/1.1 200 OK\r\n") : QByteArray("HTTP/1.1 404 Not Found\r\n");
                        reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                        socket->write(reply);
                        // Closes only after the written bytes have gone out, so the reply is not
                        // cut short.
                        socket->disconnectFromHost();
                    });
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // Keys are paths with their leading slash, as they stand in the request line. A test registers
    // a body before it asks for the address.
    std::map<QString, QByteArray> bodies;
    // In milliseconds; a path without an entry is answered with no delay.
    QHash<QString, int> delays;
    QHash<QString, int> requests;

private:
    QTcpServer m_server;
};

}  // namespace

TEST(ControlsImageCache, DownloadsOnceAndKeepsImagesInMemoryAndOnDisk)
{
    ImageServer server;
    server.bodies[QStringLiteral("/a.png")] = Images::pngData(Images::withColor(Qt::green, {8, 8}));
    server.bodies[QStringLiteral("/text")] = "hello";
    // The cache is shared by the whole test program, so whatever earlier tests left in memory is
    // dropped first.
    ImageCache& cache = ImageCache::sharedInstance();
    cache.clearMemory();

    // Two requests for one address share one download.
    QImage first;
    QImage second;
    // No events are handled between the two calls, so the second one finds the first download
    // still under way and joins it. Both callbacks are answered from the single request.
    cache.loadImage(server.url(QStringLiteral("/a.png")), [&](const QImage& image, const QString&) { first = image; });
    cache.loadImage(server.url(QStringLiteral("/a.png")), [&](const QImage& image, const QString&) { second = image; });
    ASSERT_TRUE(waitUntil([&] { return !first.isNull() && !second.isNull(); }));
    EXPECT_EQ(server.requests.value(QStringLiteral("/a.png")), 1);
    EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(cache.diskPath().startsWith(Sandbox::cachesPath()));
    // This counts everything on disk, so it holds only if the disk cache was empty when the test
    // began.
    EXPECT_EQ(cache.diskCount(), 1);

    // In memory: answered at once.
    bool answered = false;
    cache.loadImage(server.url(QStringLiteral("/a.png")), [&](const QImage& image, const QString&) { answered = !image.isNull(); });
    // Checked without running the event loop: an image in memory is handed over inside the
    // loadImage call itself.
    EXPECT_TRUE(answered);

    // From disk once memory is cleared, without the network.
    cache.clearMemory();
    QImage fromDisk;
    cache.loadImage(server.url(QStringLiteral("/a.png")), [&](const QImage& image, const QString&) { fromDisk = image; });
    ASSERT_TRUE(waitUntil([&] { return !fromDisk.isNull(); }));
    EXPECT_EQ(server.requests.value(QStringLiteral("/a.png")), 1);

    // Failures report an error and store nothing.
    QString notFound;
    QString notImage;
    QString badScheme;
    cache.loadImage(server.url(QStringLiteral("/missing.png")), [&](const QImage& image, const QString& error) {
        notFound = image.isNull() ? error : QString();
    });
    cache.loadImage(server.url(QStringLiteral("/text")), [&](const QImage&, const QString& error) { notImage = error; });
    cache.loadImage(QUrl(QStringLiteral("ftp://127.0.0.1/x.png")), [&](const QImage&, const QString& error) { badScheme = error; });
    ASSERT_TRUE(waitUntil([&] { return !notFound.isEmpty() && !notImage.isEmpty(); }));
    // The address with a scheme that cannot be loaded has no wait of its own; its error must be
    // there by the time the two server answers are.
    EXPECT_FALSE(badScheme.isEmpty());
    EXPECT_EQ(cache.diskCount(), 1);

    cache.clearDisk();
    EXPECT_EQ(cache.diskCount(), 0);
    EXPECT_EQ(cache.diskSize(), 0);
    cache.clearMemory();
}

// A row that shows again asks again for its picture: an address whose server sent none is not
// fetched each time, but only once the failure is old; a transfer that failed is tried again.
TEST(ControlsImageCache, AnAddressThatGaveNoPictureIsFetchedAgainOnlyAfterAWhile)
{
    // Failures age by this clock, so the test can step right up to the limit without waiting for
    // it.
    ManualClock clock;
    ImageServer server;
    server.bodies[QStringLiteral("/page.png")] = "<html>not a picture</html>";
    ImageCache& cache = ImageCache::sharedInstance();
    cache.clearMemory();
    // Gives the error text of one load, or an empty string if a picture came.
    const auto load = [&](const QUrl& url) {
        std::optional<QString> error;
        cache.loadImage(url, [&](const QImage& image, const QString& e) { error = image.isNull() ? e : QString(); });
        EXPECT_TRUE(waitUntil([&] { return error.has_value(); })) << url.toString().toStdString();
        return error.value_or(QString());
    };
    // Two ways for a server to give no picture: a successful reply whose body is no image, and a
    // 404. Both are remembered alike.
    for (const QString& path : {QStringLiteral("/page.png"), QStringLiteral("/missing.png")}) {
        SCOPED_TRACE(path.toStdString());
        const QUrl url = server.url(path);
        const QString error = load(url);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(server.requests.value(path), 1);
        // The row shows again and again: the same failure at once, without the network.
        for (int i = 0; i < 5; ++i) {
            // No events are handled before the check, so the remembered failure has to be reported
            // inside the call, with the same text.
            bool answered = false;
            cache.loadImage(url, [&](const QImage& image, const QString& e) { answered = image.isNull() && e == error; });
            EXPECT_TRUE(answered);
        }
        // One millisecond short of the limit the failure still holds. The load made here does not
        // renew it either: the age runs from the failure itself, as the second request after one
        // more millisecond shows.
        clock.advance(ImageCache::kFailureMemoryMs - 1);
        EXPECT_EQ(load(url), error);
        EXPECT_EQ(server.requests.value(path), 1);
        // Once the failure is old, the server is asked again.
        clock.advance(1);
        EXPECT_EQ(load(url), error);
        EXPECT_EQ(server.requests.value(path), 2);
    }

    // No server at all: each load tries again.
    QTcpServer closed;
    // Listening and closing again yields a port on which nobody answers, so the connection itself
    // fails.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl gone(QStringLiteral("http://127.0.0.1:%1/a.png").arg(closed.serverPort()));
    closed.close();
    EXPECT_FALSE(load(gone).isEmpty());
    std::optional<QString> again;
    cache.loadImage(gone, [&](const QImage&, const QString& e) { again = e; });
    // A remembered failure would have been reported inside the call. No answer yet means that a
    // new transfer was started.
    EXPECT_FALSE(again.has_value()) << "a failed transfer is not remembered";
    ASSERT_TRUE(waitUntil([&] { return again.has_value(); }));

    // A picture stored under the address replaces its failure.
    const QUrl page = server.url(QStringLiteral("/page.png"));
    // The loop above left a fresh failure for this address. Storing under the key made from the
    // URL must win over it at once, with no clock step in between.
    cache.storeImage(Images::withColor(Qt::green, {4, 4}), ImageCache::keyForURL(page), {}, false);
    bool shown = false;
    cache.loadImage(page, [&](const QImage& image, const QString&) { shown = !image.isNull(); });
    EXPECT_TRUE(shown);
    cache.clearMemory();
    cache.clearDisk();
}

// A picture address that never ends, coming in while the UI is busy: given up past the cap,
// having let through no more than the cap and the sockets' buffers.
TEST(ControlsImageCache, ADownloadWithoutEndStopsAtTheCap)
{
    DevServer server;
    ASSERT_TRUE(server.start());
    ImageCache& cache = ImageCache::sharedInstance();
    cache.setMaximumDownloadSize(1024 * 1024);
    // The cap belongs to the shared cache, so it has to be put back for later tests. The guard
    // does so even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { cache.setMaximumDownloadSize(30 * 1024 * 1024); });
    std::optional<QString> error;
    cache.loadImage(QUrl(server.baseUrl() + QStringLiteral("/_control/raw?contentType=image/png&endless=true")),
                    [&](const QImage& image, const QString& e) { error = image.isNull() ? e : QString(); });
    keepBusy(6);
    ASSERT_TRUE(waitUntil([&] { return error.has_value(); }, 30000));
    EXPECT_FALSE(error->isEmpty());
    const double written = server.endlessBytesWritten();
    ASSERT_GE(written, 0) << "the reply is still being written";
    // Far above the 1 MB cap, since the server may have written much that was still sitting in
    // socket buffers when the download was given up. What matters is that the amount stays bounded
    // while the UI is not reading.
    EXPECT_LT(written, 16.0 * 1024 * 1024);
    EXPECT_EQ(cache.activeDownloads(), 0);
}

// A picture whose bytes trickle in never falls silent: it is given up at the time-out, counted
// from the request, and as a failed transfer it is fetched again at the next load.
TEST(ControlsImageCache, APictureThatTricklesInIsGivenUpAtTheTimeOut)
{
    DevServer server;
    ASSERT_TRUE(server.start());
    ManualClock clock;
    ImageCache& cache = ImageCache::sharedInstance();
    cache.clearMemory();
    const QUrl trickling(server.baseUrl() + QStringLiteral("/_control/raw?contentType=image/png&trickleMs=50&endless=true"));
    // The second round uses the same address with no time passing in between, so it reaches the
    // server only because a failed transfer is not remembered.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        std::optional<QString> error;
        cache.loadImage(trickling, [&](const QImage& image, const QString& e) { error = image.isNull() ? e : QString(); });
        // The clock may move only once the reply is open at the server; otherwise the time-out
        // could run out before any bytes had trickled in.
        ASSERT_TRUE(waitUntil([&] { return server.endlessRepliesOpen() == 1; }, 10000)) << "fetched from the server";
        clock.advance(60000 - 1);
        // Lets more bytes arrive at 59 999 ms. If each arrival restarted the time-out, the single
        // millisecond below would not end the download.
        pump(200);
        EXPECT_FALSE(error.has_value());
        clock.advance(1);
        ASSERT_TRUE(waitUntil([&] { return error.has_value(); }, 5000)) << "the download never ended";
        EXPECT_FALSE(error->isEmpty());
        EXPECT_EQ(cache.activeDownloads(), 0);
        // The server reports a count of bytes only when its endless reply has ended, so this shows
        // that the connection was really closed and not just ignored.
        EXPECT_GE(server.endlessBytesWritten(), 0) << "the connection was kept";
    }
}

TEST(ControlsImageCache, ReadsLocalFilesOnlyFromTheSandboxAndTheResources)
{
    ImageCache& cache = ImageCache::sharedInstance();
    cache.clearMemory();
    const QByteArray png = Images::pngData(Images::withColor(Qt::red, {4, 4}));
    // The same valid PNG goes to every place, so only the location can decide whether it loads.
    const auto write = [&png](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(png) == png.size());
        return path;
    };
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString foreign = write(outside.filePath(QStringLiteral("avatar.png")));
    const QString own = write(Sandbox::documentsPath() + QStringLiteral("/avatar.png"));
    const QString prefs = write(Sandbox::preferencesPath() + QStringLiteral("/avatar.png"));
    const QString link = Sandbox::documentsPath() + QStringLiteral("/link.png");
    // The link lies in the documents folder but points outside. It must be refused, so the place
    // that counts is where the file really is, not the path asked for.
    ASSERT_TRUE(QFile::link(foreign, link));
    const QString resource = QDir(Resources::root()).absoluteFilePath(QStringLiteral("images/emoji/emoji_rose@2x.png"));
    ASSERT_TRUE(QFileInfo::exists(resource)) << resource.toStdString();

    struct Case {
        QUrl url;
        bool loads;
    };
    // An own file loads by file URL and also by bare path without a scheme. The preferences folder
    // is refused although Sandbox names it, so being one of its folders is not enough.
    const Case cases[] = {
        {QUrl::fromLocalFile(own), true},
        {QUrl(own), true},
        {QUrl::fromLocalFile(resource), true},
        {QUrl::fromLocalFile(foreign), false},
        {QUrl(foreign), false},
        {QUrl::fromLocalFile(Sandbox::documentsPath() + QStringLiteral("/../../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/avatar.png")), false},
        {QUrl::fromLocalFile(link), false},
        {QUrl::fromLocalFile(prefs), false},
        {QUrl(QStringLiteral("file:///etc/hostname")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        std::optional<bool> loaded;
        cache.loadImage(c.url, [&](const QImage& image, const QString&) { loaded = !image.isNull(); });
        ASSERT_TRUE(waitUntil([&] { return loaded.has_value(); }));
        EXPECT_EQ(*loaded, c.loads);
    }
    cache.clearMemory();
}

TEST(ControlsImageCache, AReusedViewShowsOnlyItsLatestImage)
{
    ImageServer server;
    server.bodies[QStringLiteral("/slow.png")] = Images::pngData(Images::withColor(Qt::red, {4, 4}));
    server.bodies[QStringLiteral("/fast.png")] = Images::pngData(Images::withColor(Qt::blue, {4, 4}));
    // Long enough for the blue picture, asked for second, to arrive before the red one.
    server.delays[QStringLiteral("/slow.png")] = 300;
    ImageCache::sharedInstance().clearMemory();

    ImageView view;
    const QImage placeholder = Images::withColor(Qt::gray, {4, 4});
    view.setImageWithURL(server.url(QStringLiteral("/slow.png")), placeholder);
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::gray)) << "the placeholder shows meanwhile";
    view.setImageWithURL(server.url(QStringLiteral("/fast.png")), placeholder);
    ASSERT_TRUE(waitUntil([&] { return view.image().pixelColor(0, 0) == QColor(Qt::blue); }));
    // Waits past the 300 ms delay, so the red answer has had time to come in. Without this the
    // check below would pass merely because nothing had arrived yet.
    pump(500);
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::blue)) << "the slow, older answer is dropped";

    // A failed load leaves the placeholder.
    QString error;
    view.setImageWithURL(server.url(QStringLiteral("/none.png")), placeholder,
                         [&](const QImage&, const QString& e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return !error.isEmpty(); }));
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::gray));
    ImageCache::sharedInstance().clearMemory();
    ImageCache::sharedInstance().clearDisk();
}

// A picture is decoded no larger than the box it is asked for, keeping its aspect ratio and
// never enlarged; memory keeps each box apart.
TEST(ControlsImageCache, PicturesAreDecodedForTheBoxAskedAndKeptPerBox)
{
    ImageCache& cache = ImageCache::sharedInstance();
    cache.clearMemory();
    const QUrl url = photoFile(QStringLiteral("boxes.jpg"), QSize(1600, 1200));
    struct Case {
        QSize box;
        Qt::AspectRatioMode mode;
        QSize expected;
    };
    // Expanding covers the box: the factor is the larger of 200 / 1600 and 240 / 1200, 0.2, giving
    // 320 x 240. Keeping inside takes the smaller, 0.125, giving 200 x 150. A box beyond the
    // picture leaves it at its own size.
    const Case cases[] = {
        {QSize(200, 240), Qt::KeepAspectRatioByExpanding, QSize(320, 240)},
        {QSize(200, 240), Qt::KeepAspectRatio, QSize(200, 150)},
        {QSize(4000, 4000), Qt::KeepAspectRatioByExpanding, QSize(1600, 1200)},
        {QSize(), Qt::KeepAspectRatio, QSize(750, 562)},  // the screen's 750 × 1334 pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.width() << "x" << c.box.height() << " " << int(c.mode));
        const QImage image = loadNow(url, c.box, c.mode);
        EXPECT_EQ(image.size(), c.expected);
        // This point lies in the middle of the warm quadrant, where red is 240. The margin down to
        // 200 allows for JPEG loss.
        EXPECT_GT(image.pixelColor(image.width() / 4, image.height() / 4).red(), 200);
    }
    // Each box again: from memory, at once, at its own size.
    for (const Case& c : cases) {
        QImage again;
        cache.loadImage(url, [&](const QImage& image, const QString&) { again = image; }, nullptr, c.box, c.mode);
        // Read without waiting, so each box must have its own entry in memory; a shared one would
        // answer all four with the same size.
        EXPECT_EQ(again.size(), c.expected);
    }
    // The picture as it came, whole.
    EXPECT_EQ(cache.originalImage(url).size(), QSize(1600, 1200));
    cache.clearMemory();
}

// A picture the reader refuses to decode whole (past its allocation limit, as a 50-megapixel
// photo is) is still given at the size asked, and halved until under the limit when asked whole.
TEST(ControlsImageCache, APicturePastTheReadersLimitIsStillGiven)
{
    ImageCache& cache = ImageCache::sharedInstance();
    cache.clearMemory();
    const QUrl url = photoFile(QStringLiteral("past-limit.jpg"), QSize(1200, 1000));
    // The limit applies to every image reader in the process, so the old value is kept and put
    // back at the end.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(2);  // MB: the whole picture needs 4.6
    const auto restore = qScopeGuard([&] { QImageReader::setAllocationLimit(limit); });
    // Covering 200 x 240 takes a factor of 240 / 1000 = 0.24, giving 288 x 240. That needs under
    // 0.3 MB, so the limit allows it although the whole picture does not fit.
    EXPECT_EQ(loadNow(url, QSize(200, 240)).size(), QSize(288, 240));
    // One halving is enough: 600 x 500 pixels of 4 bytes are about 1.1 MB, under the limit of 2.
    EXPECT_EQ(cache.originalImage(url).size(), QSize(600, 500));
    ImageView view;
    Geometry::setFrame(&view, QRectF(0, 0, 100, 120));
    view.setImageWithURL(url, Images::withColor(Qt::gray, {4, 4}));
    // The placeholder is 4 pixels wide, so anything wider is the picture itself.
    ASSERT_TRUE(waitUntil([&] { return view.image().width() > 4; }));
    EXPECT_EQ(view.image().size(), QSize(288, 240));
    cache.clearMemory();
}

// An image view asks for the picture at the pixels it draws (the screen's while it has no
// size), and again once it has grown past them; a smaller view keeps what it has.
TEST(ControlsImageView, ARemotePictureIsDecodedForTheViewsSizeAndAgainWhenItGrows)
{
    ImageCache::sharedInstance().clearMemory();
    const QUrl url = photoFile(QStringLiteral("view.jpg"), QSize(2400, 1800));
    auto* root = new ViewController;
    showInWindow(root);
    auto* view = new ImageView(root->view());
    view->setContentMode(ContentMode::ScaleAspectFill);
    // 100 x 120 points at two pixels each ask for 200 x 240. Filling that from 2400 x 1800 takes
    // the factor 240 / 1800, giving 320 x 240.
    Geometry::setFrame(view, QRectF(0, 0, 100, 120));
    view->show();
    view->setImageWithURL(url);
    ASSERT_TRUE(waitUntil([&] { return !view->image().isNull(); }));
    EXPECT_EQ(view->image().size(), QSize(320, 240));

    // Now 600 x 600 pixels are needed, more than the 240 rows at hand, so the picture is decoded
    // anew. The factor 600 / 1800 gives 800 x 600.
    Geometry::setFrame(view, QRectF(0, 0, 300, 300));
    ASSERT_TRUE(waitUntil([&] { return view->image().width() > 320; }));
    EXPECT_EQ(view->image().size(), QSize(800, 600));
    Geometry::setFrame(view, QRectF(0, 0, 50, 50));
    // Gives a possible reload time to finish, so that the unchanged size shows that shrinking the
    // view starts none.
    pump(100);
    EXPECT_EQ(view->image().size(), QSize(800, 600));
    // The whole picture, for those who send or save it.
    EXPECT_EQ(view->originalImage().size(), QSize(2400, 1800));

    auto* unsized = new ImageView(root->view());
    // With an empty frame there is no size to decode for, so the screen's 750 x 1334 pixels are
    // used. Fitting takes 750 / 2400, and 1800 rows shrink to 562.
    Geometry::setFrame(unsized, QRectF());
    unsized->setContentMode(ContentMode::ScaleAspectFit);
    unsized->setImageWithURL(url);
    ASSERT_TRUE(waitUntil([&] { return !unsized->image().isNull(); }));
    EXPECT_EQ(unsized->image().size(), QSize(750, 562));
    ImageCache::sharedInstance().clearMemory();
}
