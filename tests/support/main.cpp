// Test main: an offscreen QApplication, a fresh sandbox home and animations off for every test.
#include "app/AppUiIntegration.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TrustStore.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Screen.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FreshSandbox final : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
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
        UserDefaults::standard().synchronize();
        m_dir.reset();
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
    return RUN_ALL_TESTS();
}
