#include "app/AppDelegate.h"

#include "app/AppLocalizedString.h"
#include "app/AppNetIntegration.h"
#include "app/AppUiIntegration.h"
#include "app/BRHelper.h"
#include "app/BRLanguageUtil.h"
#include "app/BRViewController.h"
#include "app/BundleAppLanguageSwitch.h"
#include "app/RCDNavigationViewController.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "app/TOShowMessage.h"
#include "app/TOSplashScreenViewControllerMV.h"
#include "app/VersionCheck.h"
#include "app/ViewControllerSwizzling.h"
#include "calls/BRMediaNotification.h"
#include "calls/BRVideoTalkManager.h"
#include "net/TOBusinessManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/MapServices.h"
#include "platform/sdk/StickerCenter.h"
#include "platform/sdk/UserNotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "storage/SQLiteStore.h"
#include "storage/TOSQDBStorageDataModel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace {

QString sdkSetting(const char* key)
{
    return Config::string(QStringLiteral("sdk/") + QString::fromLatin1(key));
}

// A message store found damaged was set aside and a new one started: the user is told, once for
// each file set aside. The other stores are filled again from the server and are only logged.
void tellOfDamagedMessageStore(const Notification& notification)
{
    const QString file = QFileInfo(notification.userInfo.value(QStringLiteral("path")).toString()).fileName();
    if (!file.startsWith(QLatin1String("MessageData_")))
        return;
    TOShowMessage::showOnKeyWindowWithMessage(AppLocalizedString(QStringLiteral("聊天记录已损坏，已另存并重新开始")), 3.0);
}

// Received messages wait in memory while the disk refuses them: the user learns why they are late.
void tellOfMessagesNotSaved(const Notification&)
{
    TOShowMessage::showOnKeyWindowWithMessage(AppLocalizedString(QStringLiteral("新消息无法保存，请检查设备存储空间")), 3.0);
}

}  // namespace

AppDelegate::AppDelegate()
    : m_terminate([](int status) { QCoreApplication::exit(status); }),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
}

AppDelegate& AppDelegate::sharedInstance()
{
    static AppDelegate* delegate = new AppDelegate;
    return *delegate;
}

void AppDelegate::installIntegrations()
{
    BundleAppLanguageSwitch::installMainBundle();
    AppUiIntegration::install();
    ViewControllerSwizzling::install();
    RCDNavigationViewController::initialize();
    static bool netInstalled = false;
    if (!netInstalled) {
        NetIntegration::install(std::make_unique<AppNetIntegration>());
        netInstalled = true;
    }
    const QString setAside = QString::fromLatin1(SQLiteStore::kSetAsideNotification);
    NotificationCenter::defaultCenter().removeObserver(&sharedInstance(), setAside);
    NotificationCenter::defaultCenter().addObserver(&sharedInstance(), setAside, tellOfDamagedMessageStore);
    const QString notSaved = QString::fromLatin1(TOSocketManager::kMessagesNotSavedNotification);
    NotificationCenter::defaultCenter().removeObserver(&sharedInstance(), notSaved);
    NotificationCenter::defaultCenter().addObserver(&sharedInstance(), notSaved, tellOfMessagesNotSaved);
}

Window* AppDelegate::ensureWindow()
{
    if (!m_window)
        m_window = new Window(Screen::bounds());
    return m_window;
}

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap& launchOptions)
{
    installIntegrations();
    m_launchSteps.clear();

    BRLanguageUtil::setupLanguage();
    BRLanguageUtil::setCurrentLanguage();
    step("language");
    BRHelper::recordAppOpenTimes();
    step("openTimes");
    registerPushService();
    judgeNetStatusChange();
    TOSQDBStorageDataModel::sharedInstance();
    step("olderConversationStore");
    addObservers();
    setWindowRootViewController();
    BRMediaNotification::sharedInstance().addNotifacation();
    step("callDispatcher");
    BaiduMapManager::sharedInstance().start(sdkSetting("baiduMapKey"));
    step("baiduMap");
    setPushApplication(launchOptions);
    StickerCenter& stickers = StickerCenter::sharedCenter();
    stickers.setAppId(sdkSetting("stickerAppId"), sdkSetting("stickerAppSecret"));
    stickers.setSdkLanguage(StickerCenter::LanguageChinese);
    stickers.setSdkRegion(StickerCenter::RegionChina);
    step("stickers");
    sycnServerTime();
    AMapServices::sharedServices().setApiKey(sdkSetting("amapKey"));
    step("amap");
    return true;
}

void AppDelegate::registerPushService()
{
    UserNotificationCenter& center = UserNotificationCenter::current();
    center.setRemoteRegistrationHandlers(
        [this](const QByteArray& token) { didRegisterForRemoteNotificationsWithDeviceToken(token); },
        [this](const QString& error) { didFailToRegisterForRemoteNotificationsWithError(error); });
    center.requestAuthorization(UserNotificationCenter::OptionBadge | UserNotificationCenter::OptionSound |
                                    UserNotificationCenter::OptionAlert,
                                [](bool granted) {
                                    if (granted)
                                        return;
                                    Dispatch::asyncMain([] {
                                        TOShowLoding::sharedInstance().showMessage(
                                            QStringLiteral("请开启推送功能否则无法收到推送通知"));
                                    });
                                });
    center.registerForRemoteNotifications();
    BRVideoTalkManager::sharedClinet().initWithSever();
    step("pushPermission");
}

void AppDelegate::judgeNetStatusChange()
{
    Reachability& reachability = Reachability::sharedManager();
    reachability.setReachabilityStatusChangeBlock([](Reachability::Status status) {
        TOSocketManager& socket = TOSocketManager::sharedInstance();
        switch (status) {
        case Reachability::NotReachable:
            socket.setIsConnect(false);
            socket.setIsNetworkReachable(false);
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("当前网络异常")));
            break;
        case Reachability::ReachableViaWWAN:
        case Reachability::ReachableViaWiFi:
            socket.setIsNetworkReachable(true);
            break;
        default:
            break;
        }
    });
    reachability.startMonitoring();
    step("reachability");
}

void AppDelegate::addObservers()
{
    NotificationCenter::defaultCenter().removeObserver(this, QStringLiteral("FinishMV"));
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("FinishMV"),
                                                    [this](const Notification&) { setWindowRootViewController(); });
    step("observers");
}

void AppDelegate::setWindowRootViewController()
{
    Window* old = m_window;
    m_window = new Window(Screen::bounds());
    // The phone screen's top-level widget reports minimising.
    if (QWidget* top = m_window->window())
        top->installEventFilter(this);
    m_window->setRootViewController(new BRViewController);
    m_window->makeKeyAndVisible();
    if (old) {
        old->hide();
        old->deleteLater();
    }
    step("window");
}

void AppDelegate::setSplashScreenMV()
{
    Window* old = m_window;
    m_window = new Window(Screen::bounds());
    m_window->setRootViewController(new TOSplashScreenViewControllerMV);
    m_window->makeKeyAndVisible();
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

void AppDelegate::languages()
{
    UserDefaults& defaults = UserDefaults::standard();
    if (defaults.contains(QStringLiteral("language")))
        return;
    const QString first = BRLanguageUtil::preferredLanguages().value(0);
    for (const char* code : {"zh-Hans", "en", "zh-Hant", "ja", "ko"}) {
        if (first.startsWith(QLatin1String(code))) {
            defaults.setString(QString::fromLatin1(code), QString::fromLatin1(BRLanguageUtil::kAppLanguage));
            return;
        }
    }
}

void AppDelegate::saveUrl()
{
    UserDefaults& defaults = UserDefaults::standard();
    if (Values::string(defaults.objectForKey(QStringLiteral("requrtUrl"))).isEmpty()) {
        const QString base = Config::string(QStringLiteral("server/developmentBase"), QStringLiteral("http://127.0.0.1:8080"));
        defaults.setString(base, QStringLiteral("requrtUrl"));
        defaults.setString(QUrl(base).host(), QStringLiteral("UrlIP"));
    }
    defaults.setString(Config::string(QStringLiteral("server/imServerHost"), QStringLiteral("127.0.0.1")),
                       QStringLiteral("imServerUrl"));
    defaults.synchronize();
}

QVariantMap AppDelegate::logDic(const QVariantMap& dic)
{
    if (dic.isEmpty())
        return {};
    QString printed = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(dic)).toJson(QJsonDocument::Indented));
    // Escaped characters ("\u4e2d") back to themselves.
    static const QRegularExpression escaped(QStringLiteral("\\\\u([0-9a-fA-F]{4})"));
    QString readable;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : escaped.globalMatch(printed)) {
        readable += printed.mid(last, match.capturedStart() - last);
        readable += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
        last = match.capturedEnd();
    }
    readable += printed.mid(last);
    const QJsonDocument rebuilt = QJsonDocument::fromJson(readable.toUtf8());
    return rebuilt.isObject() ? rebuilt.object().toVariantMap() : dic;
}

void AppDelegate::setPushApplication(const QVariantMap& launchOptions)
{
    PushService& push = PushService::sharedInstance();
    push.registerForRemoteNotificationConfig(PushService::TypeBadge | PushService::TypeSound | PushService::TypeAlert,
                                             this);
    push.setupWithOption(launchOptions, sdkSetting("pushAppKey"), QStringLiteral("App Store"), true);
    push.registrationIDCompletionHandler([](int, const QString&) {});
    step("pushService");
}

void AppDelegate::sycnServerTime()
{
    TOBusinessManager::syncServerTimeToLocalTime();
    step("serverTime");
}

void AppDelegate::applicationWillEnterForeground()
{
    if (!StringExtension::acquireUserId().isEmpty())
        TOSocketManager::sharedInstance().connect();
    sycnServerTime();
    UserNotificationCenter::current().setApplicationIconBadgeNumber(0);
    UserNotificationCenter::current().cancelAllLocalNotifications();
    NotificationCenter::defaultCenter().post(QStringLiteral("二维码"));
    checkVersion();
}

void AppDelegate::applicationDidBecomeActive()
{
    UserNotificationCenter::current().setApplicationIconBadgeNumber(0);
    PushService::sharedInstance().setBadge(0);
}

void AppDelegate::applicationDidEnterBackground()
{
    TOSocketManager::sharedInstance().disconnect();
}

void AppDelegate::applicationWillTerminate()
{
    TOSocketManager::sharedInstance().disconnect();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken)
{
    PushService::sharedInstance().registerDeviceToken(deviceToken);
}

void AppDelegate::didRegisterUserNotificationSettings()
{
    UserNotificationCenter::current().registerForRemoteNotifications();
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap& userInfo)
{
    PushService::sharedInstance().handleRemoteNotification(userInfo);
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap& userInfo,
                                               const std::function<void(int result)>& completion)
{
    PushService::sharedInstance().handleRemoteNotification(userInfo);
    if (completion)
        completion(0);
}

void AppDelegate::didReceiveLocalNotification(const QVariantMap& notification)
{
    PushService::sharedInstance().showLocalNotificationAtFront(notification);
}

void AppDelegate::willPresentNotification(const QVariantMap& userInfo, bool remoteTrigger,
                                          const std::function<void(int options)>& completion)
{
    if (remoteTrigger)
        PushService::sharedInstance().handleRemoteNotification(userInfo);
    if (completion)
        completion(PushService::TypeBadge | PushService::TypeSound | PushService::TypeAlert);
}

void AppDelegate::didReceiveNotificationResponse(const QVariantMap& userInfo, bool remoteTrigger,
                                                 const std::function<void()>& completion)
{
    if (remoteTrigger)
        PushService::sharedInstance().handleRemoteNotification(userInfo);
    if (completion)
        completion();
}

void AppDelegate::followApplicationState()
{
    if (m_followingState || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    m_followingState = true;
    auto* app = static_cast<QGuiApplication*>(QCoreApplication::instance());
    QObject::connect(app, &QGuiApplication::applicationStateChanged, this,
                     [this](Qt::ApplicationState state) { applicationStateChanged(state); });
    QObject::connect(app, &QCoreApplication::aboutToQuit, this, [this] { applicationWillTerminate(); });
}

void AppDelegate::applicationStateChanged(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        if (m_inBackground) {
            m_inBackground = false;
            applicationWillEnterForeground();
        }
        applicationDidBecomeActive();
        break;
    case Qt::ApplicationInactive:
        applicationWillResignActive();
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        if (!m_inBackground) {
            m_inBackground = true;
            applicationDidEnterBackground();
        }
        break;
    }
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // A minimised phone window is the desktop's way of sending the app to the background.
    if (event->type() == QEvent::WindowStateChange) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            if (widget->isMinimized())
                applicationStateChanged(Qt::ApplicationHidden);
            else if (m_inBackground)
                applicationStateChanged(Qt::ApplicationActive);
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::checkVersion()
{
    QPointer<AppDelegate> self(this);
    VersionCheck::send([self](const QVariant& reply) {
        if (!self || reply.typeId() != QMetaType::QVariantMap)
            return;
        const QVariant result = reply.toMap().value(QStringLiteral("resultObject"));
        if (result.typeId() != QMetaType::QVariantMap)
            return;
        self->m_resultObject = result.toMap();
        // Only an offer that says so shows the overlay: a reply without "isNew" is no offer.
        const auto isNew = VersionCheck::flagValue(self->m_resultObject.value(QStringLiteral("isNew")));
        if (isNew && *isNew == 0)
            self->showVersionView();
    });
}

void AppDelegate::showVersionView()
{
    Window* key = Window::keyWindow();
    if (!key)
        key = m_window;
    if (!key)
        return;
    // One overlay at a time: a newer offer replaces one still on screen.
    if (m_versionView)
        m_versionView->deleteLater();

    const QRectF bounds = Geometry::bounds(key);
    auto* overlay = new QWidget(key);
    overlay->setObjectName(QStringLiteral("versionView"));
    Geometry::setFrame(overlay, bounds);
    Geometry::setBackgroundColor(overlay, QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.4f));

    auto* rocket = new ImageView(Images::named(QStringLiteral("rocket")), overlay);
    rocket->setObjectName(QStringLiteral("versionRocket"));
    Geometry::setUserInteractionEnabled(rocket, true);
    const QRectF rocketFrame(20, 100, bounds.width() - 40, bounds.height() - 200);
    Geometry::setFrame(rocket, rocketFrame);

    Geometry::setFrame(VersionCheck::addTitle(rocket), QRectF(0, 100, rocketFrame.width(), 40));

    Label* notes = VersionCheck::addContent(rocket, Values::string(m_resultObject.value(QStringLiteral("content"))));
    const double notesWidth = rocketFrame.width() - 40;
    const double notesHeight =
        std::min(rocketFrame.height() - 260, Fonts::boundingSize(notes->text(), notes->font(), notesWidth).height());
    Geometry::setFrame(notes, QRectF(20, (rocketFrame.height() - notesHeight) / 2, notesWidth, std::max(0.0, notesHeight)));

    Button* later = nullptr;
    Button* now = nullptr;
    std::tie(later, now) = VersionCheck::addButtons(rocket, rocketFrame);
    later->addTarget(ControlEventFlag::TouchUpInside, [this, later](Control*) { updateClick(later); }, later);
    now->addTarget(ControlEventFlag::TouchUpInside, [this, now](Control*) { updateClick(now); }, now);

    overlay->show();
    overlay->raise();
    m_versionView = overlay;
}

void AppDelegate::updateClick(Button* sender)
{
    const int tag = sender ? sender->tag() : 0;
    QWidget* overlay = m_versionView;
    if (overlay) {
        overlay->hide();
        overlay->deleteLater();
    }
    if (tag == VersionCheck::kLaterButtonTag) {
        const auto force = VersionCheck::flagValue(m_resultObject.value(QStringLiteral("isForce")));
        if (force && *force != 0 && m_terminate)
            m_terminate(0);
        return;
    }
    // Only web addresses are opened; anything else in the reply is ignored.
    const QUrl url(Values::string(m_resultObject.value(QStringLiteral("downloadAddress"))).trimmed());
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && m_openUrl)
        m_openUrl(url);
}
