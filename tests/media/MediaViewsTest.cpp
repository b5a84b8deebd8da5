// The GIF view and the image carousel.
#include "TestSupport.h"
#include "UiDriver.h"

#include "media/GifView.h"
#include "media/TOImageCycleScrollView.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Geometry.h"

#include <QColor>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A 4 × 4 GIF whose frame i is one flat colour of the table (LZW codes of 3 bits, each pixel
// after a clear code, so the code table never grows).
QByteArray solidGif(const QList<QColor>& frames)
{
    QByteArray gif("GIF89a");
    auto le16 = [&gif](int v) {
        gif.append(char(v & 0xff));
        gif.append(char((v >> 8) & 0xff));
    };
    le16(4);
    le16(4);
    gif.append(char(0x91));  // a table of 4 colours
    gif.append(char(0));
    gif.append(char(0));
    for (int i = 0; i < 4; ++i) {
        const QColor c = i < frames.size() ? frames.at(i) : QColor(Qt::black);
        gif.append(char(c.red()));
        gif.append(char(c.green()));
        gif.append(char(c.blue()));
    }
    gif.append(QByteArray::fromHex("21FF0B4E45545343415045322E300301000000"));
    for (int f = 0; f < frames.size(); ++f) {
        gif.append(QByteArray::fromHex("21F904000A000000"));  // 0.1 s in the file
        gif.append(char(0x2C));
        le16(0);
        le16(0);
        le16(4);
        le16(4);
        gif.append(char(0));
        gif.append(char(2));  // minimum code size
        QList<int> codes;
        for (int p = 0; p < 16; ++p)
            codes << 4 << f;
        codes << 5;
        QByteArray bytes;
        quint32 acc = 0;
        int bits = 0;
        for (int code : codes) {
            acc |= quint32(code) << bits;
            bits += 3;
            while (bits >= 8) {
                bytes.append(char(acc & 0xff));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0)
            bytes.append(char(acc & 0xff));
        gif.append(char(bytes.size()));
        gif.append(bytes);
        gif.append(char(0));
    }
    gif.append(char(0x3B));
    return gif;
}

QColor centre(const QImage& image)
{
    return image.isNull() ? QColor() : QColor(image.pixel(image.width() / 2, image.height() / 2));
}

TEST(GifViewTest, FramesComeInTheirOrderAtItsOwnPace)
{
    ManualClock clock;
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    auto* root = new ViewController;
    showInWindow(root);
    auto* gif = new GifView(QRectF(100, 200, 80, 80), solidGif(colours), root->view());
    gif->show();
    settle();
    EXPECT_EQ(gif->frameCount(), 3);
    EXPECT_TRUE(gif->isPlaying());
    // Frame 1 shows at once, then 2, 0, 1, 2, 0 ...
    QList<int> order{gif->currentFrame()};
    EXPECT_EQ(centre(gif->currentImage()), colours.at(1));
    for (int i = 0; i < 5; ++i) {
        gif->play();
        order << gif->currentFrame();
        EXPECT_EQ(centre(gif->currentImage()), colours.at(gif->currentFrame()));
    }
    EXPECT_EQ(order, (QList<int>{1, 2, 0, 1, 2, 0}));
    screenshot(QStringLiteral("media_gif_view"));
    // Its timer steps every 0.12 s: one frame a period, none in between.
    const int at = gif->currentFrame();
    clock.advance(GifView::kFrameMs);
    EXPECT_EQ(gif->currentFrame(), (at + 1) % 3);
    clock.advance(GifView::kFrameMs - 1);
    EXPECT_EQ(gif->currentFrame(), (at + 1) % 3);
    clock.advance(1);
    EXPECT_EQ(gif->currentFrame(), (at + 2) % 3);
    EXPECT_EQ(centre(gif->currentImage()), colours.at(gif->currentFrame()));

    // Hidden but still in its superview it keeps decoding, a frame a period; shown again it goes on.
    gif->hide();
    EXPECT_TRUE(gif->isPlaying());
    const int hidden = gif->currentFrame();
    clock.advance(GifView::kFrameMs);
    EXPECT_EQ(gif->currentFrame(), (hidden + 1) % 3);
    EXPECT_EQ(centre(gif->currentImage()), colours.at(gif->currentFrame()));
    gif->show();
    EXPECT_TRUE(gif->isPlaying());
    clock.advance(GifView::kFrameMs);
    EXPECT_EQ(gif->currentFrame(), (hidden + 2) % 3);

    QPointer<GifView> watched(gif);
    gif->removeFromSuperview();
    EXPECT_FALSE(watched->isPlaying());
    pump(50);
    EXPECT_TRUE(watched.isNull());
}

TEST(GifViewTest, OneFrameRepeatsAndBadDataShowsNothingUntilRemoved)
{
    ManualClock clock;
    auto* root = new ViewController;
    showInWindow(root);
    auto* single = new GifView(QRectF(0, 100, 40, 40), solidGif({Qt::yellow}), root->view());
    single->show();
    settle();
    EXPECT_EQ(single->frameCount(), 1);
    single->play();
    EXPECT_EQ(single->currentFrame(), 0);
    EXPECT_EQ(centre(single->currentImage()), QColor(Qt::yellow));

    // No frames: nothing is shown, and the timer runs on until the view is removed.
    QList<GifView*> broken;
    for (const QByteArray& bad : {QByteArray(), QByteArray("GIF89a garbage"), QByteArray(5000, 'x')})
        broken << new GifView(QRectF(0, 200, 40, 40), bad, root->view());
    broken << new GifView(QRectF(0, 300, 40, 40), QStringLiteral("/nonexistent/file.gif"), root->view());
    for (GifView* gif : broken) {
        gif->show();
        settle();
        EXPECT_EQ(gif->frameCount(), 0);
        EXPECT_TRUE(gif->isPlaying());
        clock.advance(3 * GifView::kFrameMs);
        EXPECT_TRUE(gif->isPlaying());
        EXPECT_TRUE(gif->currentImage().isNull());
        QPointer<GifView> watched(gif);
        gif->removeFromSuperview();
        EXPECT_FALSE(watched->isPlaying());
    }
}

TEST(ImageCycleTest, CyclesBothWaysOverThreeViews)
{
    ManualClock clock;
    auto* root = new ViewController;
    showInWindow(root);
    QWidget* host = root->view();
    // The player's white pictures read on a dark page.
    Geometry::setBackgroundColor(host, QColor(45, 45, 48));
    // Another view's indicator in the same superview goes when the carousel adds its own.
    auto* other = new PageControl(host);
    other->setObjectName(QStringLiteral("otherIndicator"));
    other->setNumberOfPages(2);
    auto* cycle = new TOImageCycleScrollView(QRectF(0, 0, 375, 180), host);
    cycle->show();
    // The names come a second after creation; the advance still counts from creation.
    clock.advance(1000);
    cycle->setImageArray({QStringLiteral("playBtn"), QStringLiteral("pauseBtn"), QStringLiteral("nextPlayer")});
    EXPECT_EQ(cycle->shownNames(), (QStringList{"nextPlayer", "playBtn", "pauseBtn"}));
    EXPECT_EQ(cycle->msUntilNextAdvance(), TOImageCycleScrollView::kAdvanceMs - 1000);
    ASSERT_NE(cycle->pageControl(), nullptr);
    // The indicator moves into the superview a tenth of a second later.
    clock.advance(100);
    EXPECT_EQ(cycle->pageControl()->parentWidget(), host);
    pump(20);
    EXPECT_EQ(host->findChild<PageControl*>(QStringLiteral("otherIndicator")), nullptr);
    EXPECT_EQ(cycle->pageControl()->currentPage(), 0);
    EXPECT_NEAR(Geometry::center(cycle->pageControl()).y(), 160, 0.5);
    EXPECT_TRUE(cycle->isAdvancing());
    settle();
    screenshot(QStringLiteral("media_image_cycle"));

    // The first advance, 4 s after creation; the page lands 0.4 s after the scroll starts.
    clock.advance(TOImageCycleScrollView::kAdvanceMs - 1000 - 100 - 1);
    EXPECT_DOUBLE_EQ(cycle->contentOffset().x(), 375);
    clock.advance(1);
    EXPECT_EQ(cycle->msUntilNextAdvance(), TOImageCycleScrollView::kAdvanceMs);
    clock.advance(399);
    EXPECT_EQ(cycle->pageControl()->currentPage(), 0);
    clock.advance(1);
    EXPECT_EQ(cycle->shownNames(), (QStringList{"playBtn", "pauseBtn", "nextPlayer"}));
    EXPECT_EQ(cycle->pageControl()->currentPage(), 1);
    EXPECT_DOUBLE_EQ(cycle->contentOffset().x(), 375);

    // A swipe back: page 0 again, and the next advance is put off to 3 s.
    cycle->setContentOffset(QPointF(0, 0));
    cycle->scrollViewDidEndDecelerating(cycle);
    EXPECT_EQ(cycle->shownNames(), (QStringList{"nextPlayer", "playBtn", "pauseBtn"}));
    EXPECT_EQ(cycle->pageControl()->currentPage(), 0);
    EXPECT_LE(cycle->msUntilNextAdvance(), TOImageCycleScrollView::kAfterSwipeMs);
    EXPECT_GT(cycle->msUntilNextAdvance(), TOImageCycleScrollView::kAfterSwipeMs - 500);
    // Back past the first: the last.
    cycle->setContentOffset(QPointF(0, 0));
    cycle->scrollViewDidEndDecelerating(cycle);
    EXPECT_EQ(cycle->currentImageNum(), 2);
    EXPECT_EQ(cycle->pageControl()->currentPage(), 2);
    // Released in the middle: nothing changes.
    cycle->setContentOffset(QPointF(375, 0));
    cycle->scrollViewDidEndDecelerating(cycle);
    EXPECT_EQ(cycle->currentImageNum(), 2);

    // The postponed advance comes 3 s after the last swipe, then the period is 4 s again.
    clock.advance(TOImageCycleScrollView::kAfterSwipeMs - 1);
    EXPECT_EQ(cycle->currentImageNum(), 2);
    clock.advance(1);
    EXPECT_EQ(cycle->msUntilNextAdvance(), TOImageCycleScrollView::kAdvanceMs);
    clock.advance(400);
    EXPECT_EQ(cycle->currentImageNum(), 0);
    EXPECT_EQ(cycle->pageControl()->currentPage(), 0);

    // Names set again: one indicator, its own.
    cycle->setImageArray({QStringLiteral("playBtn"), QStringLiteral("pauseBtn")});
    clock.advance(100);
    EXPECT_EQ(cycle->pageControl()->parentWidget(), host);
    pump(0);  // the former indicator's deferred delete
    int own = 0;
    for (auto* control : host->findChildren<PageControl*>(QString(), Qt::FindDirectChildrenOnly))
        own += control->objectName() == QStringLiteral("cyclePageControl") ? 1 : 0;
    EXPECT_EQ(own, 1);
    EXPECT_EQ(host->findChildren<PageControl*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    // Off screen it stops; fewer than two names never advance and never divide by zero.
    cycle->hide();
    EXPECT_FALSE(cycle->isAdvancing());
    cycle->show();
    EXPECT_TRUE(cycle->isAdvancing());
    for (const QStringList& few : {QStringList{}, QStringList{QStringLiteral("playBtn")}}) {
        cycle->setImageArray(few);
        const double offset = cycle->contentOffset().x();
        clock.advance(TOImageCycleScrollView::kAdvanceMs + 400);
        EXPECT_EQ(cycle->currentImageNum(), 0);
        EXPECT_DOUBLE_EQ(cycle->contentOffset().x(), offset);
        cycle->cycleScrollImage();
        cycle->setContentOffset(QPointF(0, 0));
        cycle->scrollViewDidEndDecelerating(cycle);
        EXPECT_EQ(cycle->currentImageNum(), 0);
    }
}

}  // namespace
