#include "app/AppMain.h"

#include "app/AppDelegate.h"
#include "app/StringExtension.h"
#include "messaging/TOChatMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/TrustStore.h"
#include "platform/ui/kernel/Window.h"

#include <QApplication>
#include <QTimer>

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

// Developer aid for two windows on one server: TAVRENDO_DEMO_SEND="<user id>:<text>" sends that
// text to that user once the app is signed in and its socket is up, as typing it in the chat would.
void scheduleDemoSend()
{
    const QString demo = qEnvironmentVariable("TAVRENDO_DEMO_SEND");
    const qsizetype colon = demo.indexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == demo.size() - 1)
        return;
    bool numeric = false;
    const QString peer = demo.left(colon);
    peer.toLongLong(&numeric);
    if (!numeric)
        return;
    const QString text = demo.mid(colon + 1);
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, peer, text] {
        if (!TOSocketManager::sharedInstance().isConnect() || StringExtension::acquireUserId().isEmpty())
            return;
        poll->stop();
        poll->deleteLater();
        static std::shared_ptr<TOChatMessageManager> engine;
        engine = TOChatMessageManager::initWithConversationKey(peer, QStringLiteral("1"));
        engine->creatMessageMdodelWithmessageType(2, text, nullptr, [](const std::shared_ptr<TOMessageModel>& sent) {
            qInfo("demo send: message %s %s", qPrintable(sent->msgId), sent->sendStatus == 1 ? "acknowledged" : "not acknowledged");
        });
    });
    poll->start(500);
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
    TrustStore::apply();
    rememberDemoLogin();
    AppDelegate& delegate = AppDelegate::sharedInstance();
    delegate.followApplicationState();
    delegate.didFinishLaunchingWithOptions({});
    scheduleScreenshot();
    scheduleDemoSend();
    return app.exec();
}
