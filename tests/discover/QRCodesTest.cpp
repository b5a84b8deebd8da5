/*
 * Draws QR codes through QRCodeGenerator and BRQRcodeManager and reads the pictures back with
 * CodeReader, so drawing and reading check each other. The capture tests feed the same kind of
 * picture to a CaptureSession through a file that stands for the camera, and wait for its
 * delegate. The camera source and the authorization override are shared by the whole process, so
 * the source has to be set before a device is asked for, and the override is put back at the end.
 */
#include "CodeImages.h"
#include "TestSupport.h"

#include "discover/BRQRcodeManager.h"
#include "discover/QRCodeGenerator.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/CodeReader.h"
#include "platform/foundation/Config.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Flattens the code onto white first, because the generator leaves light modules transparent and
// the reader needs contrast. A code that cannot be read gives a null string, which fails a
// comparison with a non-empty payload.
QString readQR(const QImage& image)
{
    QImage white(image.size(), QImage::Format_ARGB32);
    white.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so the picture is complete
    // before the reader gets it.
    QPainter(&white).drawImage(0, 0, image);
    const QList<MetadataObject> found = CodeReader::detectQRCodes(white);
    return found.isEmpty() ? QString() : found.first().stringValue;
}

// The numbers follow from 21 modules plus 3 quiet ones on both sides: 270 / 27 = 10 pixels a
// module, so the code starts at 3 × 10 = 30 and ends before 240.
TEST(QRCodeGenerator, DrawsModulesOnATransparentSquareWithAThreeModuleQuietZone)
{
    // "a_58": version 1 (21 modules) at side 270 gives 10-pixel modules from 30 to 240.
    const QImage image = QRCodeGenerator::qrImageForString(QStringLiteral("a_58"), 270);
    ASSERT_EQ(image.size(), QSize(270, 270));
    EXPECT_EQ(qAlpha(image.pixel(29, 29)), 0);
    EXPECT_EQ(image.pixel(30, 30), qRgba(0, 0, 0, 255));       // finder pattern's corner
    // Column 20 covers x 230 to 239 and row 0 covers y 30 to 39, so this is the last pixel of the
    // top-right module.
    EXPECT_EQ(image.pixel(239, 39), qRgba(0, 0, 0, 255));      // top-right finder
    EXPECT_EQ(qAlpha(image.pixel(240, 240)), 0);
    // (45 - 30) / 10 puts this pixel in module 1, just inside the finder's dark border.
    EXPECT_EQ(qAlpha(image.pixel(45, 45)), 0);                  // light ring of the finder
    for (int y = 0; y < 270; ++y)
        for (int x : {0, 15, 29, 240, 269})
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
    EXPECT_EQ(readQR(image), QStringLiteral("a_58"));
}

TEST(QRCodeGenerator, RefusesWhatItCannotHold)
{
    EXPECT_TRUE(QRCodeGenerator::qrImageForString(QString(), 100).isNull());
    EXPECT_TRUE(QRCodeGenerator::qrImageForString(QStringLiteral("x"), 0).isNull());
    // Version 40 at level L holds 2953 bytes in 8-bit mode.
    const QString full(2953, QLatin1Char('a'));
    // 177 modules plus 6 quiet ones make 183, so a side of 400 still leaves about two pixels for a
    // module.
    EXPECT_FALSE(QRCodeGenerator::qrImageForString(full, 400).isNull());
    EXPECT_TRUE(QRCodeGenerator::qrImageForString(full + QLatin1Char('a'), 400).isNull());
    // Case and non-ASCII text survive the round trip.
    const QString payload = QStringLiteral("c_{\"money\":\"12.50\",\"name\":\"陈安娜\",\"Id\":\"Ab\"}");
    EXPECT_EQ(readQR(QRCodeGenerator::qrImageForString(payload, 500)), payload);
}

TEST(BRQRcodeManager, ScalesRecoloursAndCentresAnIcon)
{
    const QImage code = BRQRcodeManager::createQRImageWithString(QStringLiteral("https://example.org/x"), {400, 400});
    ASSERT_EQ(code.size(), QSize(400, 400));
    EXPECT_EQ(readQR(code), QStringLiteral("https://example.org/x"));
    // Unlike the generator, which answers an empty text with a null image, the manager returns a
    // transparent picture of the size asked for.
    const QImage blank = BRQRcodeManager::createQRImageWithString(QString(), {64, 32});
    EXPECT_EQ(blank.size(), QSize(64, 32));
    EXPECT_EQ(qAlpha(blank.pixel(10, 10)), 0);

    // The first colour goes to the background and the second to the modules. Pixel (1, 1) lies in
    // the quiet zone, so it must turn yellow.
    const QImage recoloured = BRQRcodeManager::changeColorForQRImage(code, Qt::yellow, Qt::blue);
    EXPECT_EQ(recoloured.size(), code.size());
    EXPECT_EQ(QColor(recoloured.pixel(1, 1)), QColor(Qt::yellow));
    // Looks along the middle row for one pixel of exactly the foreground colour and stops at the
    // first.
    bool anyBlue = false;
    for (int x = 0; x < 400 && !anyBlue; ++x)
        anyBlue = QColor(recoloured.pixel(x, 200)) == QColor(Qt::blue);
    EXPECT_TRUE(anyBlue);

    // Divisor 4 makes the icon 400 / 4 = 100 pixels wide, whatever its own size. Centred, it
    // covers 150 to 249, so 149 and 250 are the nearest pixels outside it.
    QImage icon(10, 10, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    const QImage withIcon = BRQRcodeManager::addIconToCodeImage(code, icon, 4);
    EXPECT_EQ(withIcon.pixel(150, 150), qRgb(255, 0, 0));
    EXPECT_EQ(withIcon.pixel(249, 249), qRgb(255, 0, 0));
    EXPECT_NE(withIcon.pixel(149, 149), qRgb(255, 0, 0));
    EXPECT_NE(withIcon.pixel(250, 250), qRgb(255, 0, 0));
    // A divisor of 0 returns the code unchanged.
    EXPECT_EQ(BRQRcodeManager::addIconToCodeImage(code, icon, 0), code);
}

TEST(CodeReader, ReadsTheFourKindsInTheirRegion)
{
    const QImage qr = discovertest::qrFrame(QStringLiteral("b_20001"));
    const QList<MetadataObject> found = CodeReader::read(qr);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().type, CodeReader::kTypeQRCode);
    EXPECT_EQ(found.first().stringValue, QStringLiteral("b_20001"));
    EXPECT_TRUE(found.first().hasText);
    // Outside the region, or of a type not asked for: nothing.
    EXPECT_TRUE(CodeReader::read(qr, {}, QRectF(0, 0, 0.3, 0.3)).isEmpty());
    EXPECT_TRUE(CodeReader::read(qr, {CodeReader::kTypeEAN13}).isEmpty());

    // The last digit is a valid EAN-13 check digit: 26 + 3 × 34 = 128, and 2 more reach 130. A
    // wrong digit would make the frame unreadable as this type.
    const QList<MetadataObject> bar = CodeReader::read(discovertest::ean13Frame(QStringLiteral("6901234567892")));
    ASSERT_EQ(bar.size(), 1);
    EXPECT_EQ(bar.first().type, CodeReader::kTypeEAN13);
    EXPECT_EQ(bar.first().stringValue, QStringLiteral("6901234567892"));
    // A null image yields an empty list.
    EXPECT_TRUE(CodeReader::read(QImage()).isEmpty());
}

TEST(CaptureSession, ReportsCodesOfTheFileCameraOnTheMainQueueUntilStopped)
{
    discovertest::useCameraSource(discovertest::writeFrame(discovertest::qrFrame(QStringLiteral("a_10002")), "a"));
    const auto device = VideoCaptureDevice::defaultDevice();
    ASSERT_TRUE(device);
    CaptureSession session;
    ASSERT_TRUE(session.addInput(device));
    session.setMetadataObjectTypes({CodeReader::kTypeQRCode});
    // The middle 300 × 300 points of a 375 × 667 view, height first.
    session.setRectOfInterest(QRectF((1 - 300.0 / 667) / 2, (1 - 300.0 / 375) / 2, 300.0 / 667, 300.0 / 375));
    QStringList texts;
    // Stopping from inside the callback has to work, and no further delivery may follow it.
    session.setMetadataDelegate([&](const QList<MetadataObject>& objects) {
        texts << objects.first().stringValue;
        session.stopRunning();
    });
    session.startRunning();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !texts.isEmpty(); }, 5000));
    // Keeps the event loop running after the stop, so that a late second delivery would show up as
    // a second entry in the list.
    testsupport::pump(300);
    EXPECT_EQ(texts, QStringList{QStringLiteral("a_10002")});
    EXPECT_FALSE(session.isRunning());

    // Zoom stays within the device's range and needs the lock.
    device->setVideoZoomFactor(3);
    // Without the lock the request for 3 is ignored and the factor stays 1.
    EXPECT_EQ(device->videoZoomFactor(), 1);
    ASSERT_TRUE(device->lockForConfiguration());
    device->setVideoZoomFactor(100);
    EXPECT_EQ(device->videoZoomFactor(), device->maxAvailableVideoZoomFactor());
    device->unlockForConfiguration();
}

// The high-quality preset takes the camera's largest picture.
TEST(CaptureSession, TheHighPresetTakesTheLargestPicture)
{
    // Each row gives the sizes a camera offers and the index expected, -1 when none is usable. A
    // default QSize is -1 by -1, whose product is 1, so invalid sizes must be ruled out before
    // areas are compared.
    const struct {
        QList<QSize> sizes;
        int chosen;
    } cases[] = {
        {{}, -1},
        {{QSize(640, 480)}, 0},
        {{QSize(640, 480), QSize(1920, 1080), QSize(1280, 720)}, 1},
        {{QSize(1280, 720), QSize(720, 1280)}, 0},          // equal areas: the first
        {{QSize(), QSize(0, 0), QSize(320, 240)}, 2},
        {{QSize()}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptureSession::highQualityFormatIndex(c.sizes), c.chosen) << c.sizes.size();
    CaptureSession session;
    EXPECT_EQ(session.sessionPreset(), CaptureSession::Preset::Default);
}

TEST(CaptureSession, WithoutASourceThereIsNoCameraAndTheInputSaysWhy)
{
    discovertest::useCameraSource(QString());
    EXPECT_FALSE(VideoCaptureDevice::defaultDevice());
    CaptureSession session;
    QString error;
    // A missing device is refused with a reason in the error text, not by a crash.
    EXPECT_FALSE(session.addInput(nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    // Starting a session that has no input leaves it stopped.
    session.startRunning();
    EXPECT_FALSE(session.isRunning());

    // With a source in place again, the denied authorization is what makes the input fail.
    discovertest::useCameraSource(discovertest::writeFrame(discovertest::qrFrame(QStringLiteral("x1")), "x"));
    Config::setOverride(QStringLiteral("camera/authorization"), QStringLiteral("denied"));
    EXPECT_FALSE(session.addInput(VideoCaptureDevice::defaultDevice(), &error));
    Config::setOverride(QStringLiteral("camera/authorization"), QStringLiteral("authorized"));
}

}  // namespace
