/*
 * Builds the login screen, sends the login and carries a successful reply through to the main
 * interface. The entered text is validated, a progress HUD goes on the window, and the reply is
 * stored in the user defaults and the account database; an empty mobile number then leads to the
 * binding screen, any other to the main interface. The network callbacks can arrive after the
 * screen is gone, so the steps that must still finish are free or static functions that get their
 * data as arguments. Alongside this, a version check started on load can put an update prompt on
 * the window, and a bar button lets the user pick the server address kept in the defaults.
 */
#include "login/RCDLoginViewController.h"

#include "app/AppLocalizedString.h"
#include "app/BRSideViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/BRHelper.h"
#include "app/TOShowLoding.h"
#include "app/TOTabBarController.h"
#include "login/BRBindingSuccessViewController.h"
#include "login/SmsCountdownLabel.h"
#include "login/BRBindingPhoneNumberViewController.h"
#include "login/ChangeCodeStepOneVC.h"
#include "login/RCDRegisterViewController.h"
#include "login/RCDTextFieldValidate.h"
#include "login/RCUnderlineTextField.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOAccountModel.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/sdk/PushService.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/overlays/AlertAction.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "storage/TOSQDBAccountDataModel.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace {

// Every alias request goes out with this same sequence number, which is enough because the
// callback passed with it ignores its arguments.
constexpr int kAliasSequence = 1;
// Shared by the logo fade and the page move, so that both end together.
constexpr int kKeyboardFadeMs = 250;

const QColor kPlaceholderColor(0xC1, 0xC1, 0xC1);
const QColor kFieldBackground(0xF3, 0xF6, 0xF7);
const QColor kLinkColor(0x9D, 0x9D, 0x9D);
const QColor kFootColor(0xBC, 0xBC, 0xBC);

// The handler lives in a function-local static, built on first use, so it can be set at any point
// of start-up. Returning a reference lets the setter replace it in place.
std::function<void(int)>& terminateHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

std::function<bool(const QUrl&)>& urlOpener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

// Without a handler this asks the event loop to quit. QCoreApplication::exit() returns to its
// caller, so code after a call to this function still runs.
void terminateApp(int status)
{
    if (terminateHandler())
        terminateHandler()(status);
    else
        QCoreApplication::exit(status);
}

// Only web addresses leave the app: anything else in a version reply is not opened.
bool openDownloadAddress(const QVariant& address)
{
    // Strict parsing makes malformed text invalid instead of repairing it. The host test is needed
    // as well, since text without a scheme can parse as a valid relative URL that has only a path.
    const QUrl url(Values::string(address).trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    // An opener that has been set replaces the desktop service entirely, and its result is passed
    // on as this function's result.
    return urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url);
}

// What a tap on one of the prompt's buttons does. It uses only the prompt and the reply
// it was built from, so it works after the login screen has gone.
void handleUpdateButton(int tag, QWidget* prompt, const QVariantMap& result)
{
    // The tap comes from a button inside the prompt, so the prompt is hidden at once but deleted
    // only when control is back in the event loop. A direct delete would destroy the button while
    // its handler is still running.
    if (prompt) {
        prompt->hide();
        prompt->deleteLater();
    }
    // The later button only closes the prompt unless the reply carries a non-zero "isForce"; then
    // the app ends. A missing flag counts as not forced.
    if (tag == RCDLoginViewController::kLaterButtonTag) {
        const auto force = VersionCheck::flagValue(result.value(QStringLiteral("isForce")));
        if (force && *force != 0)
            terminateApp(0);
        return;
    }
    // Every tag other than the later button's ends up here.
    openDownloadAddress(result.value(QStringLiteral("downloadAddress")));
}

// The title and font must be set before sizeToFit(), because buildView() reads the resulting frame
// size to place the links.
Button* makeLink(const QString& title, QWidget* parent)
{
    auto* link = new Button(ButtonType::Custom, parent);
    link->setTitle(title);
    link->setTitleColor(kLinkColor);
    link->titleLabel()->setFont(Fonts::font(QStringLiteral("Heiti SC"), 14));
    link->sizeToFit();
    return link;
}

}  // namespace

RCDLoginViewController::RCDLoginViewController(QObject* parent)
    : BaseViewController(parent)
{
}

RCDLoginViewController::~RCDLoginViewController()
{
    // The keyboard observers registered in buildView() capture a bare this, so they must be gone
    // before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// The handler is shared by the whole process, not kept per screen. Passing an empty function
// restores the default quit.
void RCDLoginViewController::setTerminateHandler(std::function<void(int)> handler)
{
    terminateHandler() = std::move(handler);
}

// Also process-wide; an empty function brings back the desktop service.
void RCDLoginViewController::setUrlOpener(std::function<bool(const QUrl&)> opener)
{
    urlOpener() = std::move(opener);
}

QColor RCDLoginViewController::idleButtonColor()
{
    return Color::lightGrey();
}

QColor RCDLoginViewController::readyButtonColor()
{
    return QColor(0, 175, 240);
}

void RCDLoginViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The view is built before the version check is sent, so the screen is complete whenever the
    // reply arrives.
    buildView();
    checkVersion();
    Screen::main().setStatusBarStyle(Screen::StatusBarStyle::Default);
}

// Creates all widgets first and lays them out afterwards, because each row is placed from the
// frame of the one above it. Only the two lines at the foot are placed again when the view is
// resized; the other frames keep the width measured here.
void RCDLoginViewController::buildView()
{
    QWidget* root = view();
    const double width = Geometry::bounds(root).width();

    // The bar item's action holds a guarded pointer, so a tap does nothing once the controller is
    // deleted.
    QPointer<RCDLoginViewController> self(this);
    auto* server = new BarButtonItem(QStringLiteral("选择服务器"), BarButtonItem::Style::Plain,
                                     [self](BarButtonItem&) {
                                         if (self)
                                             self->onSelectServer();
                                     });
    server->setObjectName(QStringLiteral("serverChooserItem"));
    navigationItem()->setLeftBarButtonItem(server);
    setTitle(QStringLiteral("登录"));

    auto* logo = new ImageView(Images::named(QStringLiteral("logo")), root);
    logo->setObjectName(QStringLiteral("loginLogo"));
    logo->setContentMode(ContentMode::ScaleAspectFit);
    // The logo keeps its natural size and is centred: on a 375-point view, an image 100 wide
    // starts at x = 137.5.
    const QSizeF logoSize = Images::size(logo->image());
    Geometry::setFrame(logo, QRectF((width - logoSize.width()) / 2, 39, logoSize.width(), logoSize.height()));
    m_logo = logo;

    // Settings common to both text fields. The tag matters most: fieldText() and setFieldText()
    // find a field by its tag and not through the member pointers.
    const auto setUpField = [&](RCUnderlineTextField* field, int tag, const QString& placeholder) {
        Geometry::setTag(field, tag);
        field->setDelegate(this);
        field->setPlaceholder(placeholder);
        field->setPlaceholderColor(kPlaceholderColor);
        field->setPlaceholderFont(Fonts::systemFont(14));
        field->setTextColor(kPlaceholderColor);
        field->setFont(Fonts::systemFont(14));
        Geometry::setBackgroundColor(field, kFieldBackground);
        field->setClearButtonMode(TextField::ViewMode::WhileEditing);
        // Passing this as the connection's context makes Qt drop the connection when the
        // controller is destroyed, which keeps the captured pointer valid.
        QObject::connect(field, &TextField::editingChanged, this, [this] { textfieldDidChanges(); });
        Geometry::setCornerRadius(field, 23);
    };

    auto* userName = new RCUnderlineTextField(root);
    userName->setObjectName(QStringLiteral("loginUserName"));
    setUpField(userName, kUserNameTag, AppLocalizedString(QStringLiteral("用户名")));
    userName->setReturnKeyType(KeyInput::ReturnKeyType::Next);
    userName->setKeyboardType(KeyInput::KeyboardType::Default);
    // Prefills the name stored by the last successful login; viewWillAppear() may clear it again.
    userName->setText(getDefaultUserName());
    userName->setAdjustsFontSizeToFitWidth(true);
    m_userNameTextField = userName;

    auto* password = new RCUnderlineTextField(root);
    password->setObjectName(QStringLiteral("loginPassword"));
    setUpField(password, kPasswordTag, AppLocalizedString(QStringLiteral("请输入密码")));
    password->setReturnKeyType(KeyInput::ReturnKeyType::Done);
    password->setSecureTextEntry(true);
    m_passwordTextField = password;

    auto* loginButton = new Button(ButtonType::Custom, root);
    loginButton->setObjectName(QStringLiteral("loginButton"));
    loginButton->setTitle(AppLocalizedString(QStringLiteral("登录")));
    loginButton->setTitleColor(Qt::white);
    // The button starts in the idle colour and changes only through textfieldDidChanges(). The
    // colour is a hint: the button is not disabled.
    Geometry::setBackgroundColor(loginButton, idleButtonColor());
    loginButton->setCornerRadius(26);
    loginButton->setClipsToBounds(true);
    loginButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { actionLogin(); }, this);
    m_loginButton = loginButton;

    Button* registerLink = makeLink(AppLocalizedString(QStringLiteral("注册")), root);
    registerLink->setObjectName(QStringLiteral("loginRegisterLink"));
    registerLink->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { registerEvent(); }, this);
    Button* forgetLink = makeLink(AppLocalizedString(QStringLiteral("忘记密码")), root);
    forgetLink->setObjectName(QStringLiteral("loginForgetLink"));
    forgetLink->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { forgetPswEvent(); }, this);

    // These callbacks hold a bare this and rely on the destructor to unregister them.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("UIKeyboardWillShowNotification"),
                                                    [this](const Notification&) { keyboardWillShow(); });
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("UIKeyboardWillHideNotification"),
                                                    [this](const Notification&) { keyboardWillHide(); });

    // Layout: three 46-point rows 28 points in from both sides, under the logo.
    const double rowWidth = width - 56;
    // With a logo 80 high its bottom is at 119, so the user name row starts at 164, the password
    // at 225 and the button at 286. The button ends at 332 and the links start at 342.
    const double userTop = Geometry::frame(logo).bottom() + 45;
    Geometry::setFrame(userName, QRectF(28, userTop, rowWidth, 46));
    Geometry::setFrame(password, QRectF(28, userTop + 46 + 15, rowWidth, 46));
    Geometry::setFrame(loginButton, QRectF(28, userTop + 2 * (46 + 15), rowWidth, 46));
    const double linksTop = Geometry::frame(loginButton).bottom() + 10;
    const QSizeF registerSize = Geometry::frame(registerLink).size();
    const QSizeF forgetSize = Geometry::frame(forgetLink).size();
    Geometry::setFrame(registerLink, QRectF(28, linksTop, registerSize.width(), registerSize.height()));
    // Aligned to the right margin by its own width: on a 375-point view a link 56 wide starts at x
    // = 291.
    Geometry::setFrame(forgetLink,
                       QRectF(width - 28 - forgetSize.width(), linksTop, forgetSize.width(), forgetSize.height()));

    // Two grey lines at the bottom, the products line lowest.
    const QFont footFont = Fonts::font(QStringLiteral("Heiti SC"), 12);
    auto* products = new Label(root);
    products->setObjectName(QStringLiteral("loginProductsLine"));
    products->setText(AppLocalizedString(QStringLiteral("Brisel · Norvane钱包 · Norvane翻译")));
    auto* oneAccount = new Label(root);
    oneAccount->setObjectName(QStringLiteral("loginOneAccountLine"));
    oneAccount->setText(AppLocalizedString(QStringLiteral("一个账号，可登录Norvane旗下所有产品")));
    for (Label* line : {products, oneAccount}) {
        line->setFont(footFont);
        line->setTextColor(kFootColor);
        line->setTextAlignment(TextAlignment::Center);
    }
    // The captured pointers are root and two of its children. The function is later held by
    // FootKeeper, itself a child of root, so it doesn't outlive root.
    auto placeFoot = [root, products, oneAccount, footFont] {
        const QRectF b = Geometry::bounds(root);
        // The line height is measured on a sample with a capital and a descender, so it doesn't
        // depend on the translated text. In a view 600 high with 14-point lines, the products line
        // starts at 571 and the other at 557.
        const double lineHeight = Fonts::boundingSize(QStringLiteral("Ag"), footFont, b.width()).height();
        Geometry::setFrame(products, QRectF(0, b.height() - 15 - lineHeight, b.width(), lineHeight));
        Geometry::setFrame(oneAccount, QRectF(0, b.height() - 15 - 2 * lineHeight, b.width(), lineHeight));
    };
    placeFoot();
    // The container sizes the view after loading: keep the foot on its bottom edge.
    class FootKeeper final : public QObject {
    public:
        // Making root the parent ties the filter's lifetime to the view it watches, so nobody has
        // to delete it.
        FootKeeper(QWidget* root, std::function<void()> place) : QObject(root), m_place(std::move(place))
        {
            root->installEventFilter(this);
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Qt sends the resize event after the widget has taken its new geometry, so the bounds
            // read by m_place are already the new ones.
            if (event->type() == QEvent::Resize)
                m_place();
            // Returning false passes the event on; true would keep root from handling its own
            // resize.
            return false;
        }

    private:
        std::function<void()> m_place;
    };
    // The pointer is not stored because root owns the object.
    new FootKeeper(root, placeFoot);

    Geometry::setBackgroundColor(root, Qt::white);
}

// Runs on each appearance, so a name containing "@" is removed, together with the password, also
// on return from a pushed screen.
void RCDLoginViewController::viewWillAppear(bool animated)
{
    const QString userName = fieldText(kUserNameTag);
    if (userName.contains(QLatin1Char('@'), Qt::CaseInsensitive)) {
        setFieldText(kUserNameTag, QString());
        setFieldText(kPasswordTag, QString());
    }
    // Tests the text read before the clearing above. A name with "@" therefore still switches the
    // now empty field to the larger font.
    if (!userName.isEmpty() && m_userNameTextField)
        m_userNameTextField->setFont(Fonts::font(QStringLiteral("Heiti SC"), 17));
    BaseViewController::viewWillAppear(animated);
    if (RCAnimatedImagesView* background = animatedImagesView())
        background->startAnimating();
}

void RCDLoginViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    if (RCAnimatedImagesView* background = animatedImagesView())
        background->stopAnimating();
}

// The downcast holds because setAnimatedImagesView() stores only objects of this type. A deleted
// view gives null.
RCAnimatedImagesView* RCDLoginViewController::animatedImagesView() const
{
    return static_cast<RCAnimatedImagesView*>(m_animatedImagesView.data());
}

// The screen becomes the view's delegate and supplies its images. Null is accepted and just
// removes the background from this screen's control.
void RCDLoginViewController::setAnimatedImagesView(RCAnimatedImagesView* view)
{
    m_animatedImagesView = view;
    if (view)
        view->setDelegate(this);
}

// Uses viewIfLoaded() so that reading a field never triggers loading the view. A view that isn't
// loaded, an unknown tag or a widget of another type all give a null string, which
// saveLoginFields() turns into empty text.
QString RCDLoginViewController::fieldText(int tag) const
{
    QWidget* root = viewIfLoaded();
    auto* field = root ? dynamic_cast<TextField*>(Geometry::viewWithTag(root, tag)) : nullptr;
    return field ? field->text() : QString();
}

// Does nothing when the view isn't loaded or the tag belongs to no text field.
void RCDLoginViewController::setFieldText(int tag, const QString& text)
{
    QWidget* root = viewIfLoaded();
    if (auto* field = root ? dynamic_cast<TextField*>(Geometry::viewWithTag(root, tag)) : nullptr)
        field->setText(text);
}

void RCDLoginViewController::actionLogin()
{
    login(fieldText(kUserNameTag), fieldText(kPasswordTag));
}

// The user name only has to be non-empty; the format rules apply to the password.
bool RCDLoginViewController::validateUserName(const QString& userName, const QString& password)
{
    if (userName.isEmpty() || password.isEmpty())
        return false;
    // Accepts 6 to 16 characters: 5 and 17 fail, 6 and 16 pass.
    if (password.length() >= 17 || password.length() <= 5)
        return false;
    return RCDTextFieldValidate::validatePassword(password);
}

// Validates, shows the HUD and sends the request; everything else happens in the completion. Input
// that fails validation ends with a message, before any stored state is touched.
void RCDLoginViewController::login(const QString& userName, const QString& password)
{
    if (!validateUserName(userName, password)) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("请输入正确的手机号和密码")));
        return;
    }
    // The stored cookies are dropped before the request goes out, but only once the input has
    // passed, so a rejected entry leaves them in place.
    UserDefaults::standard().removeObjectForKey(QStringLiteral("UserCookies"));

    // The HUD sits on the window and not on this view, so it doesn't go away with the screen and
    // has to be hidden explicitly on every path. Without a key window the login goes ahead with no
    // new HUD.
    if (Window* window = Window::keyWindow()) {
        auto* hud = ProgressHUD::showAddedTo(window, true);
        hud->setObjectName(QStringLiteral("loginHud"));
        hud->setLabelText(AppLocalizedString(QStringLiteral("正在登录...")));
        hud->setMask(ProgressHUD::Mask::Black);
        hud->setRemoveFromSuperviewOnHide(true);
        m_hud = hud;
    }

    // The completion keeps the screen alive until the reply arrives; should the screen still be
    // deleted outright, the login it started finishes without it.
    Retained self(this);
    // Copies of the field texts and the HUD pointer travel with the request, because a deleted
    // screen could supply neither when the reply arrives.
    const EnteredLogin entered{fieldText(kUserNameTag), fieldText(kPasswordTag)};
    const QPointer<QWidget> hud = m_hud;
    TOAboutLoginManager::loginWithMobile(userName, password, [self, entered, hud](int result, const QVariant& data) {
        // Success needs both code 1 and a map as data. Code 1 with anything else falls through to
        // the error texts below.
        if (result == 1 && Values::isMap(data)) {
            if (self)
                self->loginSuccess(data);
            else
                finishLoginWithoutScreen(entered, hud, data);
            return;
        }
        // The known result codes are tested first, then the certificate failure carried in the
        // data; the busy-network text covers whatever is left.
        QString text;
        if (result == 3)
            text = AppLocalizedString(QStringLiteral("用户不存在或者密码错误"));
        else if (result == 7)
            text = AppLocalizedString(QStringLiteral("不是VIP用户"));
        else if (TOAboutLoginManager::isUntrustedCertificate(data))
            text = TOAboutLoginManager::untrustedCertificateText();
        else
            text = AppLocalizedString(QStringLiteral("网络繁忙，请稍后重试~"));
        TOShowLoding::sharedInstance().showText(text);
        // Works on the captured pointer, so the HUD also goes when the screen no longer exists.
        hideHud(hud);
        if (self)
            self->m_hud = nullptr;
    });
}

// For paths where the screen is alive: hides the HUD and forgets it, so a later login starts
// without a stale pointer.
void RCDLoginViewController::dismissHud()
{
    hideHud(m_hud);
    m_hud = nullptr;
}

// Saves the typed login, stores the user, then chooses the next screen by the mobile number. An
// empty number means the main interface isn't opened yet and the binding screen is pushed instead.
void RCDLoginViewController::loginSuccess(const QVariant& data)
{
    saveUserDefault();
    const QString mobile = storeSignedInUser(data);
    if (mobile.isEmpty()) {
        dismissHud();
        goToBindingCellPhoneNumber();
        return;
    }
    // The screen's own window is preferred; the key window serves when the screen isn't attached
    // to one.
    Window* window = this->window() ? this->window() : Window::keyWindow();
    openMainInterface(window, m_hud);
    // openMainInterface() receives m_hud by reference and hides it at its end, so the member may
    // be cleared only after the call.
    m_hud = nullptr;
}

// The counterpart of loginSuccess() for a deleted screen: the same storage steps, fed from the
// copies taken when the request was sent. With no mobile number it stops after hiding the HUD.
void RCDLoginViewController::finishLoginWithoutScreen(const EnteredLogin& entered, const QPointer<QWidget>& hud,
                                                      const QVariant& data)
{
    saveLoginFields(entered);
    const QString mobile = storeSignedInUser(data);
    // The binding screen goes on the login screen's own stack, which went with it.
    if (mobile.isEmpty()) {
        hideHud(hud);
        return;
    }
    openMainInterface(Window::keyWindow(), hud);
}

// Connects the socket, sets the push alias, and writes the user to the defaults and the database.
// Returns the mobile number, whose emptiness the callers use to decide on the next screen, so both
// login paths share one rule.
QString RCDLoginViewController::storeSignedInUser(const QVariant& data)
{
    TOSocketManager::sharedInstance().connect();

    QVariantMap ready = data.toMap();
    // A missing payment entry becomes empty text, so the copy made below always has a value to
    // insert.
    if (!ready.contains(QStringLiteral("payInfo")) || Values::isMissing(ready.value(QStringLiteral("payInfo"))))
        ready.insert(QStringLiteral("payInfo"), QString(QLatin1String("")));
    // Remembered separately because toMap() returns an empty map for a value that isn't one, which
    // would look the same as an empty user record.
    const bool hasMyInfo = Values::isMap(ready.value(QStringLiteral("myInfo")));
    QVariantMap myInfo = ready.value(QStringLiteral("myInfo")).toMap();
    // The payment entry stands beside "myInfo" in the reply but is stored inside it, replacing any
    // entry of that name already there.
    if (hasMyInfo)
        myInfo.insert(QStringLiteral("payInfo"), ready.value(QStringLiteral("payInfo")));

    const QString id = Values::string(myInfo.value(QStringLiteral("id")));
    // Without an id no alias is requested, and the one set before stays as it is.
    if (!id.isEmpty())
        PushService::sharedInstance().setAlias(id, [](int, const QString&, int) {}, kAliasSequence);

    // Built after the payment entry was merged in, so the model and the stored record come from
    // the same map.
    const TOAccountModel account = TOAccountModel::initWithDic(myInfo);
    UserDefaults& defaults = UserDefaults::standard();
    // A reply without user data removes the old record, so that the previous user's data isn't
    // read as that of the new login.
    if (hasMyInfo)
        defaults.setObject(TOAboutLoginManager::storableValue(myInfo), QStringLiteral("myInfo"));
    else
        defaults.removeObjectForKey(QStringLiteral("myInfo"));
    defaults.synchronize();
    TOSQDBAccountDataModel::sharedInstance().updataStatusToDataBaseWithModel(account);
    return Values::string(myInfo.value(QStringLiteral("mobile")));
}

// Picks the main interface by the stored app language. The five listed codes get the tab bar
// controller, and anything else, including an unset language, goes to the side bar page. The match
// is exact, so a plain "zh" counts as not listed.
void RCDLoginViewController::openMainInterface(Window* window, const QPointer<QWidget>& hud)
{
    const QString language = UserDefaults::standard().stringForKey(QStringLiteral("appLanguage"));
    const QStringList tabLanguages{QStringLiteral("zh-Hans"), QStringLiteral("ko"), QStringLiteral("zh-Hant-HK"),
                                   QStringLiteral("zh-Hant"), QStringLiteral("ja")};
    if (tabLanguages.contains(language)) {
        // The cast is valid because the pointer is only ever filled from
        // ProgressHUD::showAddedTo().
        if (auto* shown = static_cast<ProgressHUD*>(hud.data())) {
            shown->setMode(ProgressHUD::Mode::Success);
            shown->setLabelText(AppLocalizedString(QStringLiteral("登录成功!")));
        }
        hideHud(hud);
        NavigationBar::appearance().translucent = false;
        if (window)
            window->setRootViewController(new TOTabBarController);
        // The tab route ends here; going on would open the side bar page over it.
        return;
    }
    BRHelper::goToSideBarPage();
    hideHud(hud);
}

// Accepts a null or already cleared pointer, so callers needn't know whether a HUD was shown.
void RCDLoginViewController::hideHud(const QPointer<QWidget>& hud)
{
    if (hud)
        static_cast<ProgressHUD*>(hud.data())->hide(true);
}

void RCDLoginViewController::saveUserDefault()
{
    saveLoginFields({fieldText(kUserNameTag), fieldText(kPasswordTag)});
}

// Takes the texts as arguments so that it serves both a live screen, through saveUserDefault(),
// and a deleted one. The name stored here is the one getDefaultUserName() offers next time.
void RCDLoginViewController::saveLoginFields(const EnteredLogin& entered)
{
    UserDefaults& defaults = UserDefaults::standard();
    // An empty field stores the empty text, not nothing.
    defaults.setObject(entered.userName.isNull() ? QString(QLatin1String("")) : entered.userName,
                       QStringLiteral("USERLogin_phoneNumber"));
    defaults.setObject(entered.password.isNull() ? QString(QLatin1String("")) : entered.password,
                       QStringLiteral("USERLogin_phonePwd"));
    defaults.synchronize();
}

QString RCDLoginViewController::getDefaultUserName() const
{
    return UserDefaults::standard().stringForKey(QStringLiteral("USERLogin_phoneNumber"));
}

void RCDLoginViewController::goToBindingCellPhoneNumber()
{
    // A screen outside a navigation stack has nothing to push onto, so the request is dropped
    // before a controller is created. The two methods below follow the same rule.
    if (!navigationController())
        return;
    navigationController()->pushViewController(new BRBindingPhoneNumberViewController, true);
}

void RCDLoginViewController::registerEvent()
{
    if (!navigationController())
        return;
    navigationController()->pushViewController(new RCDRegisterViewController, true);
}

void RCDLoginViewController::forgetPswEvent()
{
    if (!navigationController())
        return;
    auto* reset = new ChangeCodeStepOneVC;
    // The title is set before the push, so the screen has it when it appears.
    reset->setNaviTitle(AppLocalizedString(QStringLiteral("忘记密码")));
    navigationController()->pushViewController(reset, true);
}

// Ready means only that both fields hold some text. A one-letter password already turns the button
// blue, while login() still applies the length and format rules.
void RCDLoginViewController::textfieldDidChanges()
{
    const bool ready = !fieldText(kPasswordTag).isEmpty() && !fieldText(kUserNameTag).isEmpty();
    if (m_loginButton)
        Geometry::setBackgroundColor(m_loginButton, ready ? readyButtonColor() : idleButtonColor());
}

// Return closes the keyboard in either field; it doesn't start the login.
bool RCDLoginViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

// Clearing the user name also clears the password, since the two belong together; clearing the
// password leaves the name alone. Returning true lets the field carry out its own clearing.
bool RCDLoginViewController::textFieldShouldClear(TextField& field)
{
    if (Geometry::tag(&field) == kUserNameTag)
        setFieldText(kPasswordTag, QString());
    return true;
}

// Fades the logo out and slides the whole page up. The target is a fixed position and not an
// offset, so repeated notifications don't push the page further.
void RCDLoginViewController::keyboardWillShow()
{
    QWidget* root = viewIfLoaded();
    if (!root)
        return;
    if (m_logo)
        Animation::animateOpacity(m_logo, 0, kKeyboardFadeMs, [logo = QPointer<ImageView>(m_logo)](bool) {
            // The logo is hidden only if it really faded out. If the keyboard went away halfway
            // and the fade back has begun, say at opacity 0.4, hiding it here would make it vanish
            // for good.
            if (logo && Geometry::alpha(logo) < 0.01)
                logo->hide();
        });
    const QRectF frame = Geometry::frame(root);
    Animation::animateGeometry(root, QRectF(0, -50, frame.width(), frame.height()), kKeyboardFadeMs);
}

// Reverses keyboardWillShow(): the page returns to the fixed position y = 64, a move of 114 points
// from -50.
void RCDLoginViewController::keyboardWillHide()
{
    QWidget* root = viewIfLoaded();
    if (!root)
        return;
    if (m_logo) {
        // The logo may have been hidden at the end of the fade, so it must be shown before its
        // opacity can visibly rise.
        m_logo->show();
        Animation::animateOpacity(m_logo, 1, kKeyboardFadeMs);
    }
    const QRectF frame = Geometry::frame(root);
    Animation::animateGeometry(root, QRectF(0, 64, frame.width(), frame.height()), kKeyboardFadeMs);
}

// Has to agree with animatedImagesView() below, which ignores the index and gives the same picture
// for both images.
quint64 RCDLoginViewController::animatedImagesNumberOfImages(RCAnimatedImagesView&)
{
    return 2;
}

QImage RCDLoginViewController::animatedImagesView(RCAnimatedImagesView&, quint64)
{
    return Images::named(QStringLiteral("login_background"));
}

// ---- Server chooser ----

QList<RCDLoginViewController::ServerEntry> RCDLoginViewController::serverEntries()
{
    // Reads one value of the "serverChooser" group and trims it, so stray blanks in the
    // configuration don't end up in a URL.
    const auto setting = [](const char* key) {
        return Config::string(QStringLiteral("serverChooser/") + QLatin1String(key)).trimmed();
    };
    // For entries whose host serves as title and stored address alike; they differ only in the
    // host and the start of the toast.
    const auto testEntry = [](const QString& host, const QString& toastPrefix) {
        return ServerEntry{host, QStringLiteral("http://%1:8080/tvdMobile").arg(host), host, toastPrefix + host};
    };
    const QString production = setting("production");
    const QString apiHost = setting("apiHost");
    // The order is a contract: the sheet hands over a position, and chooseServer() looks it up in
    // a list built afresh by this function.
    return {
        testEntry(setting("hostA"), QStringLiteral("服务器已设置为")),
        ServerEntry{setting("hostB"), QStringLiteral("http://%1:8080/tvdMobile").arg(setting("hostB")), setting("hostB"),
                    QStringLiteral("服务器已设置为公司测试服务器")},
        ServerEntry{QStringLiteral("正式服务器"), QStringLiteral("http://%1/tvdMobile").arg(production), production,
                    QStringLiteral("服务器已设置为") + production},
        ServerEntry{apiHost, QStringLiteral("http://%1/tvdMobile").arg(apiHost), apiHost,
                    QStringLiteral("服务器已设置为") + apiHost},
        testEntry(setting("hostC"), QStringLiteral("服务器ip已设置为")),
        testEntry(setting("hostD"), QStringLiteral("服务器ip已设置为")),
        testEntry(setting("hostE"), QStringLiteral("服务器ip已设置为")),
    };
}

void RCDLoginViewController::onSelectServer()
{
    const QList<ServerEntry> entries = serverEntries();
    auto* sheet = new AlertController(QString(), QString(), AlertController::Style::ActionSheet);
    sheet->setObjectName(QStringLiteral("serverChooserSheet"));
    sheet->addAction(QStringLiteral("取消"), AlertAction::Style::Cancel);
    // The sheet's actions can outlast the screen, so they go through a guarded pointer.
    QPointer<RCDLoginViewController> self(this);
    for (int i = 0; i < entries.size(); ++i)
        sheet->addAction(entries.at(i).title, AlertAction::Style::Destructive, [self, i](AlertAction&) {
            if (self)
                self->chooseServer(i);
        });
    // The cancel action was added apart from the loop, so the captured positions still match the
    // list from 0.
    presentViewController(sheet, true);
}

// Writes the chosen request URL and host to the defaults and confirms with a toast. The list is
// rebuilt from the configuration, so the position is checked first and one out of range changes
// nothing.
void RCDLoginViewController::chooseServer(int entryIndex)
{
    const QList<ServerEntry> entries = serverEntries();
    if (entryIndex < 0 || entryIndex >= entries.size())
        return;
    // A reference into the local list, valid until the function returns.
    const ServerEntry& entry = entries.at(entryIndex);
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject(entry.requestUrl, QStringLiteral("requrtUrl"));
    defaults.setObject(entry.host, QStringLiteral("UrlIP"));
    defaults.synchronize();
    TOShowLoding::sharedInstance().showMessage(entry.toast);
}

// ---- Update check ----

void RCDLoginViewController::checkVersion()
{
    // Unlike the login completion, this one doesn't keep the screen alive; it only notices whether
    // the screen still exists.
    QPointer<RCDLoginViewController> self(this);
    VersionCheck::send([self](const QVariant& reply) {
        if (!Values::isMap(reply))
            return;
        const QVariant value = reply.toMap().value(QStringLiteral("resultObject"));
        // A result that isn't a map counts as empty. It then has no "isNew" flag, so no prompt
        // appears.
        const QVariantMap result = Values::isMap(value) ? value.toMap() : QVariantMap{};
        if (self)
            self->m_resultObject = result;
        // Only a reply that says "isNew" 0 offers an update; one without it offers none.
        const auto isNew = VersionCheck::flagValue(result.value(QStringLiteral("isNew")));
        if (!isNew || *isNew != 0)
            return;
        // A quick login may have replaced the screen meanwhile: the prompt still goes on the
        // window, and its buttons then work without it.
        if (self)
            self->showVersionView();
        else
            presentVersionView(nullptr, result);
    });
}

// Replaces this screen's earlier prompt, so that at most one of its prompts stays visible. It
// reads m_resultObject, which checkVersion() must have filled before.
void RCDLoginViewController::showVersionView()
{
    if (m_versionView) {
        m_versionView->hide();
        m_versionView->deleteLater();
    }
    if (QWidget* prompt = presentVersionView(this, m_resultObject))
        m_versionView = prompt;
}

// Builds the prompt on the key window and returns it, or null when there is no such window. The
// owner may be null; the buttons then act on the copied reply alone.
QWidget* RCDLoginViewController::presentVersionView(RCDLoginViewController* owner, const QVariantMap& result)
{
    Window* window = Window::keyWindow();
    if (!window)
        return nullptr;
    const QRectF screen = Screen::bounds();
    // Covers the whole screen, so the half-transparent grey lies over everything behind the
    // prompt.
    auto* prompt = new View(QRectF(QPointF(0, 0), screen.size()), window);
    prompt->setObjectName(QStringLiteral("versionView"));
    prompt->setBackgroundColor(QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.4f));

    auto* rocket = new ImageView(Images::named(QStringLiteral("rocket")), prompt);
    rocket->setObjectName(QStringLiteral("versionRocket"));
    // The title, text and buttons are added inside this image view, so it has to take part in
    // input for the buttons to be tapped.
    rocket->setUserInteractionEnabled(true);
    // On a 375 by 667 screen this gives a panel 335 wide and 467 high at (20, 100).
    const QRectF rocketFrame(20, 100, screen.width() - 40, screen.height() - 200);
    Geometry::setFrame(rocket, rocketFrame);

    Label* title = VersionCheck::addTitle(rocket);
    const double titleHeight = Fonts::boundingSize(title->text(), title->font(), rocketFrame.width()).height();
    Geometry::setFrame(title, QRectF(0, 100, rocketFrame.width(), titleHeight));

    Label* content = VersionCheck::addContent(rocket, Values::string(result.value(QStringLiteral("content"))));
    const double contentWidth = rocketFrame.width() - 40;
    // The text height is capped at the panel height less 280. In a panel 467 high, text of 120
    // keeps its height and starts at 173.5, while text of 300 is cut to 187 and starts at 140. The
    // inner max keeps the upper bound from going below zero, because std::clamp needs its bounds
    // in order.
    const double contentHeight =
        std::clamp(Fonts::boundingSize(content->text(), content->font(), contentWidth).height(), 0.0,
                   std::max(0.0, rocketFrame.height() - 280));
    Geometry::setFrame(content,
                       QRectF(20, (rocketFrame.height() - contentHeight) / 2, contentWidth, contentHeight));

    QPointer<QWidget> promptGuard(prompt);
    Button* later = nullptr;
    Button* now = nullptr;
    // std::tie unpacks the returned pair in this order: later first, then now.
    std::tie(later, now) = VersionCheck::addButtons(rocket, rocketFrame);

    // The prompt belongs to the window: its buttons work whether or not this screen is
    // still there (the screen's own handler runs when it is).
    QPointer<RCDLoginViewController> self(owner);
    for (Button* button : {later, now}) {
        // The reply is captured by value, so the buttons keep their own copy after this call
        // returns. At the tap, the screen handles it only if this prompt is still its current one;
        // a prompt it has replaced or never owned goes straight to handleUpdateButton().
        button->addTarget(
            ControlEventFlag::TouchUpInside,
            [self, promptGuard, result](Control* sender) {
                // The cast is valid because the handler is attached only to the two buttons of
                // this loop.
                auto* tapped = static_cast<Button*>(sender);
                if (self && self->m_versionView == promptGuard)
                    self->updateClick(tapped);
                else
                    handleUpdateButton(tapped->tag(), promptGuard, result);
            },
            prompt);
    }

    // Qt doesn't show a child added to an already visible parent by itself, so the call is needed;
    // raise() then puts the prompt above the window's other children.
    prompt->show();
    prompt->raise();
    return prompt;
}

// The member is cleared before the prompt is handed on, so the screen no longer refers to a widget
// about to be deleted. A null sender is treated as tag 0.
void RCDLoginViewController::updateClick(Button* sender)
{
    QWidget* prompt = m_versionView;
    m_versionView = nullptr;
    handleUpdateButton(sender ? sender->tag() : 0, prompt, m_resultObject);
}
