#pragma once

#include <functional>

class QObject;
class QThreadPool;

// Queues in the manner of the phone platform: the main queue runs on the GUI thread's
// event loop; global queues and operation queues run on worker threads.
namespace Dispatch {

using Block = std::function<void()>;

[[nodiscard]] bool isMainThread();

// Runs block on the main queue, after the current event. Safe from any thread.
void asyncMain(Block block);
// Runs block on the main queue now when already there, otherwise asynchronously.
void onMain(Block block);
// Runs block on the main queue after delayMs on the UI clock (see ClockTimer). When context is
// given and has gone by then, the block is dropped.
void after(int delayMs, Block block, const QObject* context = nullptr);
// Runs block on the app's shared worker pool (globalPool()).
void asyncGlobal(Block block);
// The app's shared worker pool, for work that may block (a web request, a file, a decoder). It
// is not Qt's global pool: Qt scales and converts images on that one while the UI thread waits,
// so work that blocks there would freeze the window.
[[nodiscard]] QThreadPool& globalPool();

}  // namespace Dispatch

// A queue of operations that runs at most maxConcurrentOperationCount at once.
class OperationQueue final {
public:
    explicit OperationQueue(int maxConcurrentOperationCount = 1);
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void setMaxConcurrentOperationCount(int count);
    [[nodiscard]] int maxConcurrentOperationCount() const;
    void addOperation(Dispatch::Block block);
    // Drops operations that have not started yet.
    void cancelAllOperations();
    void waitUntilAllOperationsAreFinished();
    [[nodiscard]] int operationCount() const;

private:
    QThreadPool* m_pool;
};
