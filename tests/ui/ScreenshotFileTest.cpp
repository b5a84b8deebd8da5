// Screenshots checked by the tests: the checks read the picture taken, never the file, which a
// run of the same suite side by side may be writing at that moment.
#include "PixelCheck.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace testsupport;

TEST(ScreenshotFile, ChecksReadThePictureTakenWhileAnotherWriterTearsTheFile)
{
    Window* window = showWhiteScreen();
    auto* square = new QWidget(window->rootViewController()->view());
    Geometry::setFrame(square, QRectF(40, 200, 120, 120));
    Geometry::setBackgroundColor(square, QColor(200, 40, 40));
    square->show();
    settle();

    // The first bytes of a whole screenshot: what a reader finds while another run writes it.
    QByteArray torn;
    {
        QBuffer buffer(&torn);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Screen::main().screenshot().save(&buffer, "PNG"));
    }
    torn.truncate(torn.size() / 3);
    const QString name = QStringLiteral("ui-screenshot-torn-by-another-run");
    const QString path = QDir(screensDir()).filePath(name + QStringLiteral(".png"));
    std::atomic<bool> stop{false};
    std::thread other([&] {
        while (!stop) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(torn);
        }
    });
    for (int i = 0; i < 10; ++i) {
        const QImage shot = takeScreenshot(name);
        EXPECT_GT(shareUnlike(shot, screenArea(square), Qt::white), 0.95) << i;
    }
    stop = true;
    other.join();

    // Written alone, the file holds the whole picture.
    takeScreenshot(name);
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), Screen::main().screenshot().size());
    EXPECT_EQ(QColor(saved.pixel(int(100 * Screen::kScale), int(260 * Screen::kScale))), QColor(200, 40, 40));
}
