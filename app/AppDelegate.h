#pragma once

#include "platform/sdk/PushService.h"
#include "platform/ui/kernel/Window.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class Button;

// The application delegate: owns the app window, runs the launch sequence, ties the
// realtime socket to the app's life cycle (open in front, closed in the background and at
// termination), clears the badges, hands notifications to the push service client and runs
// the version check with its update overlay.
class AppDelegate final : public QObject, public PushServiceDelegate {
    Q_OBJECT
public:
    static AppDelegate& sharedInstance();

    // Installs the app's hooks into the UI kit and the session layer (once).
    static void installIntegrations();

    [[nodiscard]] Window* window() const { return m_window; }
    // The app window, made when there is none yet.
    Window* ensureWindow();

    // Platform callbacks.
    bool didFinishLaunchingWithOptions(const QVariantMap& launchOptions = {});
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillTerminate();
    void applicationWillResignActive() {}
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken);
    void didFailToRegisterForRemoteNotificationsWithError(const QString&) {}
    void didRegisterUserNotificationSettings();
    void didReceiveRemoteNotification(const QVariantMap& userInfo);
    // completion gets the fetch result (0: new data).
    void didReceiveRemoteNotification(const QVariantMap& userInfo, const std::function<void(int result)>& completion);
    void didReceiveLocalNotification(const QVariantMap& notification);
    void willPresentNotification(const QVariantMap& userInfo, bool remoteTrigger,
                                 const std::function<void(int options)>& completion) override;
    void didReceiveNotificationResponse(const QVariantMap& userInfo, bool remoteTrigger,
                                        const std::function<void()>& completion) override;

    // Follows the Qt application's state: active is the foreground, hidden or suspended
    // (or the phone window minimised) the background; quitting is termination.
    void followApplicationState();
    void applicationStateChanged(Qt::ApplicationState state);

    // Own steps.
    void registerPushService();
    void judgeNetStatusChange();
    void addObservers();
    void setWindowRootViewController();
    void setPushApplication(const QVariantMap& launchOptions);
    void sycnServerTime();
    void checkVersion();
    void showVersionView();
    void updateClick(Button* sender);

    // Nothing calls these.
    // A new window with the first-launch movie as its root, made key and visible.
    void setSplashScreenMV();
    // When "language" is unset: the first preferred language, when it begins with one of the
    // shell's codes, becomes "appLanguage".
    static void languages();
    // Records the development server ("requrtUrl", "UrlIP") when none is recorded yet, and
    // always the message server's host ("imServerUrl"); the addresses are settings.
    static void saveUrl();
    static void setNavigationBar() {}
    // A copy of a dictionary for diagnostic printing, with escaped characters made readable;
    // empty for an empty one.
    [[nodiscard]] static QVariantMap logDic(const QVariantMap& dic);

    [[nodiscard]] QWidget* versionView() const { return m_versionView; }
    [[nodiscard]] QVariantMap resultObject() const { return m_resultObject; }
    // The launch steps as they ran, by name (for diagnostics and tests).
    [[nodiscard]] QStringList launchSteps() const { return m_launchSteps; }

    // How the app ends (forced update refused) and opens the download address; tests
    // replace them.
    void setTerminateHandler(std::function<void(int status)> handler) { m_terminate = std::move(handler); }
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }
    // Opens a link with the opener above; false when there is none or it refuses.
    bool openURL(const QUrl& url) { return m_openUrl ? m_openUrl(url) : false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppDelegate();
    void step(const char* name) { m_launchSteps.append(QString::fromLatin1(name)); }

    QPointer<Window> m_window;
    QPointer<QWidget> m_versionView;
    QVariantMap m_resultObject;
    QStringList m_launchSteps;
    bool m_inBackground = false;
    bool m_followingState = false;
    std::function<void(int)> m_terminate;
    std::function<bool(const QUrl&)> m_openUrl;
};
