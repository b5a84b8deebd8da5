#include "platform/foundation/Dispatch.h"

#include "platform/foundation/ClockTimer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

namespace Dispatch {

namespace {
// As on the phone, work that blocks on a global queue does not hold the rest back: the pool grows
// past the number of cores up to the phone's own bound on the threads of its global queues.
constexpr int kMaxGlobalThreads = 64;
}  // namespace

bool isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void asyncMain(Block block)
{
    auto* app = QCoreApplication::instance();
    if (!app || !block)
        return;
    QMetaObject::invokeMethod(app, std::move(block), Qt::QueuedConnection);
}

void onMain(Block block)
{
    if (!block)
        return;
    if (isMainThread())
        block();
    else
        asyncMain(std::move(block));
}

void after(int delayMs, Block block, const QObject* context)
{
    if (!block)
        return;
    // A delay runs on the UI clock (a test may hold it); none runs on the next turn of the loop.
    auto start = [delayMs, block = std::move(block), guard = QPointer<const QObject>(context),
                  hasContext = context != nullptr]() mutable {
        auto run = [block = std::move(block), guard, hasContext] {
            if (hasContext && !guard)
                return;
            block();
        };
        if (delayMs <= 0) {
            QTimer::singleShot(0, QCoreApplication::instance(), std::move(run));
            return;
        }
        auto* timer = new ClockTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &ClockTimer::timeout, timer, [timer, run = std::move(run)] {
            timer->deleteLater();
            run();
        });
        timer->start(delayMs);
    };
    onMain(std::move(start));
}

QThreadPool& globalPool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setObjectName(QStringLiteral("Dispatch global"));
        pool.setMaxThreadCount(std::max(kMaxGlobalThreads, QThread::idealThreadCount()));
        // Its work ends while the application goes away, as Qt's own pool's does, not later
        // among the program's static objects that it may still use.
        qAddPostRoutine([] { pool.waitForDone(); });
        return true;
    }();
    (void)sized;
    return pool;
}

void asyncGlobal(Block block)
{
    if (block)
        globalPool().start(std::move(block));
}

}  // namespace Dispatch

OperationQueue::OperationQueue(int maxConcurrentOperationCount)
    : m_pool(new QThreadPool)
{
    setMaxConcurrentOperationCount(maxConcurrentOperationCount);
}

OperationQueue::~OperationQueue()
{
    m_pool->clear();
    m_pool->waitForDone();
    delete m_pool;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    m_pool->setMaxThreadCount(std::max(1, count));
}

int OperationQueue::maxConcurrentOperationCount() const
{
    return m_pool->maxThreadCount();
}

void OperationQueue::addOperation(Dispatch::Block block)
{
    if (block)
        m_pool->start(std::move(block));
}

void OperationQueue::cancelAllOperations()
{
    m_pool->clear();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    m_pool->waitForDone();
}

int OperationQueue::operationCount() const
{
    return m_pool->activeThreadCount();
}
