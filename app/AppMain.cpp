#include "app/AppMain.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Window.h"

#include <QApplication>

namespace {

// Developer aid for scripts/run: TAVRENDO_DEMO_LOGIN="<phone or account>:<password>" remembers
// those login fields before the launch, as a previous sign-in would, and skips the guide.
void rememberDemoLogin()
{
    const QString demo = qEnvironmentVariable("TAVRENDO_DEMO_LOGIN");
    const qsizetype colon = demo.indexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == demo.size() - 1)
        return;
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(demo.left(colon), QStringLiteral("USERLogin_phoneNumber"));
    defaults.setString(demo.mid(colon + 1), QStringLiteral("USERLogin_phonePwd"));
    if (defaults.integerForKey(QStringLiteral("opentimes")) < 1)
        defaults.setInteger(1, QStringLiteral("opentimes"));
    defaults.synchronize();
}

// Developer aid: TAVRENDO_SCREENSHOT="<file.png>" saves the screen after
// TAVRENDO_SCREENSHOT_AFTER seconds (default 10) and quits.
void scheduleScreenshot()
{
    const QString file = qEnvironmentVariable("TAVRENDO_SCREENSHOT");
    if (file.isEmpty())
        return;
    bool ok = false;
    int seconds = qEnvironmentVariableIntValue("TAVRENDO_SCREENSHOT_AFTER", &ok);
    if (!ok || seconds <= 0)
        seconds = 10;
    Dispatch::after(seconds * 1000, [file] {
        Window* window = Window::keyWindow();
        const bool saved = window && window->screenshot().save(file);
        if (!saved)
            qWarning("screenshot: could not save %s", qPrintable(file));
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

}  // namespace

int tavrendoMain(int argc, char** argv)
{
    // The web engine is loaded with the first web page, after the application exists; it
    // needs the GL contexts shared from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrendo"));
    QApplication::setOrganizationName(QStringLiteral("Tavrendo"));
    rememberDemoLogin();
    AppDelegate& delegate = AppDelegate::sharedInstance();
    delegate.followApplicationState();
    delegate.didFinishLaunchingWithOptions({});
    scheduleScreenshot();
    return app.exec();
}
