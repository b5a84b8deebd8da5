// Test main: an offscreen QApplication, a fresh sandbox home and animations off for every test.
#include "app/AppUiIntegration.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TrustStore.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Screen.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// A crash names its test and thread and prints its stack before the process dies, so that a
// crash seen once in a CI log can be followed (`addr2line -f -e <binary> <offset>`).
char g_currentTest[512] = "(between tests)";

void writeText(const char* text)
{
    const ssize_t written = write(STDERR_FILENO, text, strlen(text));
    (void)written;
}

void reportCrash(int signal)
{
    char thread[17] = {};
    prctl(PR_GET_NAME, thread, 0, 0, 0);
    writeText("\n*** crash: ");
    writeText(strsignal(signal));
    writeText(" in ");
    writeText(g_currentTest);
    writeText(", thread \"");
    writeText(thread);
    writeText("\"\n");
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void reportCrashes()
{
    void* warmUp[1];
    backtrace(warmUp, 1);  // loads the unwinder now, not inside the handler
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(signal, reportCrash);
}

// Work a test left on the shared worker pool finishes before its sandbox goes: run on into the
// next test, it would use that test's stores while they are being replaced. A task may wait for
// the main thread, which keeps handling events meanwhile.
void finishWorkerTasks()
{
    QDeadlineTimer deadline(30000);
    while (!Dispatch::globalPool().waitForDone(5)) {
        QCoreApplication::processEvents();
        if (deadline.hasExpired()) {
            fprintf(stderr, "%s: worker tasks still running after 30 s\n", g_currentTest);
            return;
        }
    }
}

class FreshSandbox final : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override
    {
        snprintf(g_currentTest, sizeof g_currentTest, "%s.%s", test.test_suite_name(), test.name());
        m_dir = std::make_unique<QTemporaryDir>();
        Sandbox::setHome(m_dir->path());
        Config::clearOverrides();
        // Transitions complete at once; a test that wants motion turns them back on.
        Animation::setEnabled(false);
        // The kit's own words come from the app's tables, as in the app.
        AppUiIntegration::install();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        // Every window goes with the test; the next one starts on an empty screen.
        Screen::tearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        finishWorkerTasks();
        UserDefaults::standard().synchronize();
        m_dir.reset();
        snprintf(g_currentTest, sizeof g_currentTest, "%s", "(between tests)");
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // In-app web pages (Qt WebEngine) run headless: no GPU and no sandbox (tests may run
    // as root); the GL contexts are shared before the application exists.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrendo"));
    TrustStore::apply();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshSandbox);
    reportCrashes();
    return RUN_ALL_TESTS();
}
