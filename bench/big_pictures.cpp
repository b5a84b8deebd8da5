// Big photos in a chat: five photos of 6000 × 5000 pixels (30 megapixels, JPEG, as a camera
// makes them), already downloaded into the image cache, as the five messages of a one-to-one
// chat. The chat is opened and walked from its first row to its last, each bubble drawn with its
// photo. Counters: "peak_mb", the most resident memory of the process from the opening on (the
// photos' making comes before and is not counted); "end_mb", resident at the end with the chat
// still open; "base_mb", resident before the opening. Goal: peak under 300 MB.
// TAVRENDO_BENCH_SMALL=1 takes photos of 1200 × 1000.
#include "BenchSize.h"
#include "FriendSeed.h"
#include "ScreenBench.h"
#include "StoredChat.h"

#include "app/RCDNavigationViewController.h"
#include "chat/TOSingleChatViewController.h"
#include "chatdisplay/TOMessageContentButton.h"
#include "chatdisplay/TOSingleChatCell.h"
#include "messaging/TOMessageListModel.h"
#include "platform/ui/images/ImageCache.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/lists/TableView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPhotos = 5;
const QString kPeer = QStringLiteral("100001");

// A field of /proc/self/status in megabytes (-1 when absent).
double statusMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Starts the peak resident memory afresh from now.
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A camera-like photo: gradients and shapes, written as JPEG.
QString writePhoto(const QString& folder, QSize size)
{
    const QString path = QDir(folder).filePath(QStringLiteral("photo.jpg"));
    QImage photo(size, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(30, 90, 200));
    sky.setColorAt(1, QColor(240, 180, 60));
    painter.fillRect(photo.rect(), sky);
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 180, 220));
        painter.setPen(Qt::NoPen);
        const int side = size.width() / 10;
        painter.drawEllipse(QRect((i * 997) % size.width(), (i * 613) % size.height(), side, side));
    }
    painter.end();
    photo.save(path, "JPEG", 90);
    return path;
}

QString photoAddress(int i)
{
    return QStringLiteral("http://127.0.0.1:1/big-photo-%1.jpg").arg(i);
}

QVariantMap photoMessage(int i)
{
    return {{QStringLiteral("msgId"), QStringLiteral("BIG-%1").arg(i)},
            {QStringLiteral("fromId"), i % 2 ? QStringLiteral("1") : kPeer},
            {QStringLiteral("destId"), i % 2 ? kPeer : QStringLiteral("1")},
            {QStringLiteral("fromType"), QStringLiteral("1")},
            {QStringLiteral("messageType"), QStringLiteral("3")},
            {QStringLiteral("content"), photoAddress(i)},
            {QStringLiteral("sendTime"), QString::number(1700000000000LL + qint64(i) * 5000)},
            {QStringLiteral("status"), QStringLiteral("2")},
            {QStringLiteral("version"), QStringLiteral("1")},
            {QStringLiteral("sendStatus"), 1}};
}

// The bubble of row shows a picture, not its placeholder.
bool showsPhoto(TableView* table, int row)
{
    auto* cell = dynamic_cast<TOSingleChatCell*>(table->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    if (!cell || !cell->contentButton || !cell->contentButton->photoImageView)
        return false;
    const QImage shown = cell->contentButton->photoImageView->image();
    return !shown.isNull() && shown.cacheKey() != Images::named(QStringLiteral("my_placeholder_image")).cacheKey();
}

void BM_FivePhotosInAChat(benchmark::State& state)
{
    const QSize size = BenchSize::small() ? QSize(1200, 1000) : QSize(6000, 5000);
    QTemporaryDir folder;
    const QString photo = writePhoto(folder.path(), size);
    ImageCache& cache = ImageCache::sharedInstance();
    QList<QVariantMap> messages;
    for (int i = 0; i < kPhotos; ++i) {
        const QString cached = cache.cachePathForKey(ImageCache::keyForURL(QUrl(photoAddress(i))));
        QDir().mkpath(QFileInfo(cached).absolutePath());
        QFile::remove(cached);
        QFile::copy(photo, cached);
        messages.append(photoMessage(i));
    }
    replaceStoredMessages(QStringLiteral("100000") + kPeer, messages);

    for (auto _ : state) {
        cache.clearMemory();
        const double base = statusMb("VmRSS");
        const bool peakReset = resetPeak();
        double sampledPeak = base;
        QElapsedTimer clock;
        clock.start();

        auto* chat = new TOSingleChatViewController;
        chat->setFromType(1);
        chat->setDestId(kPeer.toLongLong());
        chat->setName(FriendSeed::nameOf(1));
        auto row = std::make_shared<TOMessageListModel>();
        row->fromType = QStringLiteral("1");
        row->destId = kPeer;
        row->sessionId = QStringLiteral("100000") + kPeer;
        chat->setPreSession(row);
        auto window = std::make_unique<Window>();
        window->setRootViewController(new RCDNavigationViewController(chat));
        window->makeKeyAndVisible();
        TableView* table = chat->tableView();
        bool allShown = true;
        for (int i = 0; i < kPhotos && allShown; ++i) {
            QCoreApplication::sendPostedEvents();
            table->scrollToRowAtIndexPath(IndexPath::forRow(i, 0), TableViewScrollPosition::Middle, false);
            table->layoutIfNeeded();
            QElapsedTimer wait;
            wait.start();
            while (!showsPhoto(table, i) && wait.elapsed() < 60000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QThread::msleep(2);
                sampledPeak = std::max(sampledPeak, statusMb("VmRSS"));
            }
            QImage frame = window->screenshot();
            benchmark::DoNotOptimize(frame.constBits());
            sampledPeak = std::max(sampledPeak, statusMb("VmRSS"));
            allShown = showsPhoto(table, i);
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        const double end = statusMb("VmRSS");
        state.counters["base_mb"] = base;
        state.counters["end_mb"] = end;
        state.counters["peak_mb"] = peakReset ? std::max(statusMb("VmHWM"), sampledPeak) : sampledPeak;
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!allShown) {
            state.SkipWithError("a photo was not drawn in its bubble");
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    ScreenBench bench(argc, argv);
    FriendSeed::seed(10);
    benchmark::RegisterBenchmark("BM_FivePhotosInAChat", BM_FivePhotosInAChat)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    return ScreenBench::run(argc, argv);
}
