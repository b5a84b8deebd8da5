/*
 * Builds the sign-in form, keeps the chosen country and code beside the text fields, and moves all
 * four values to and from UserDefaults. Construction lays out the subviews first and fills them
 * second, since filling writes into the fields that build() creates. A tap on login checks the
 * fields and sends one request; result 1 saves the login and then tells the delegate, while other
 * results only show a text. The country button and the two links just pass the tap on to the
 * delegate.
 */
#include "login/TOLoginView.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "login/TOCountryGroupModel.h"
#include "net/TOAboutLoginManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/TextField.h"

namespace {

const QColor kLineColor(0, 175, 240);
const QColor kLinkColor(152, 152, 152);
const QColor kDividerColor(180, 180, 180);

// TORegisterViewController::saveUserDefault writes the same four keys, so a new registration fills
// this form the next time userDefaultAssignment runs. A key renamed here must be renamed there
// too.
const QString kCountryNameKey = QStringLiteral("USERLogin_countryName");
const QString kPhoneCodeKey = QStringLiteral("USERLogin_phoneCode");
const QString kPhoneNumberKey = QStringLiteral("USERLogin_phoneNumber");
const QString kPasswordKey = QStringLiteral("USERLogin_phonePwd");

// A saved value formatted as "%@" does; missing (or "(null)" itself) gives fallback.
QString savedText(const QString& key, const QString& fallback = QString(QLatin1String("")))
{
    const QString text = Values::describe(UserDefaults::standard().objectForKey(key));
    return text == QLatin1String("(null)") ? fallback : text;
}

// "中国" and "86" give "中国   +86". The plus sign is added here, so codes are held and saved without
// it. Both values go into one arg() call, so a "%2" inside a name is not replaced.
QString countryTitle(const QString& name, const QString& code)
{
    return QStringLiteral("%1   +%2").arg(name, code);
}

// A copy of the values to save, so that a reply handler can store them after the form and its
// fields are gone.
struct SavedLogin {
    QString countryName;
    QString phoneCode;
    QString phoneNumber;
    QString password;
};

void saveLogin(const SavedLogin& login)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject(login.countryName, kCountryNameKey);
    defaults.setObject(login.phoneCode, kPhoneCodeKey);
    // A null text, which is what saveUserDefault passes when a text field no longer exists, is
    // stored as an empty string.
    defaults.setObject(login.phoneNumber.isNull() ? QString(QLatin1String("")) : login.phoneNumber, kPhoneNumberKey);
    defaults.setObject(login.password.isNull() ? QString(QLatin1String("")) : login.password, kPasswordKey);
    defaults.synchronize();
}

}  // namespace

TOLoginView::TOLoginView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    build();
    userDefaultAssignment();
}

TOLoginView::~TOLoginView() = default;

// The raw pointer is given out only while its guard lives: once a QObject delegate is destroyed
// the guard turns null and callers get nullptr. A delegate that is not a QObject cannot be watched
// and is returned as set, so its owner has to call setDelegate(nullptr) before destroying it.
TOLoginViewDelegate* TOLoginView::delegate() const
{
    if (m_delegateIsObject && !m_delegateGuard)
        return nullptr;
    return m_delegate;
}

void TOLoginView::setDelegate(TOLoginViewDelegate* delegate)
{
    m_delegate = delegate;
    // TOLoginViewDelegate does not derive from QObject, so this casts across to the other base of
    // a class that inherits both. A null delegate gives a null object and a false flag, and
    // delegate() then returns null.
    auto* object = dynamic_cast<QObject*>(delegate);
    m_delegateIsObject = object != nullptr;
    m_delegateGuard = object;
}

// On a screen of 400 by 800 the logo ends at y 244, the field block spans 340 to 505, the login
// button 550 to 597, and the links start at 814, just below the first screenful.
void TOLoginView::build()
{
    const QRectF screen = Screen::bounds();
    const double W = screen.width();
    const double H = screen.height();
    setBackgroundColor(QColor(247, 247, 247));

    auto* logo = new ImageView(Images::named(QStringLiteral("icon")), this);
    logo->setObjectName(QStringLiteral("loginFormLogo"));
    Geometry::setFrame(logo, QRectF((W - 120) / 2, 124, 120, 120));
    logo->setCornerRadius(60);
    logo->setClipsToBounds(true);

    auto* block = new View(QRectF(0, H / 2 - 60, W, 165), this);
    block->setObjectName(QStringLiteral("loginFormFields"));
    const QStringList icons{QStringLiteral("login_countryImg"), QStringLiteral("login_accountImg"),
                            QStringLiteral("login_passwordImg")};
    for (int row = 0; row < 3; ++row) {
        // The line under each row, at y 55, 110 and 165 of the block. The last lies just below
        // the block, which clips its subviews, so the lines sit on the form.
        auto* line = new View(QRectF(15, block->frame().y() + 55.0 * (row + 1), W - 30, 1), this);
        line->setObjectName(QStringLiteral("loginFormLine"));
        line->setBackgroundColor(kLineColor);
        // Icons are children of the block, unlike the lines, so their y counts from its top: 20,
        // 75 and 130, each icon ending 10 above its line.
        auto* icon = new ImageView(Images::named(icons.at(row)), block);
        Geometry::setFrame(icon, QRectF(20, 55.0 * (row + 1) - 35, 25, 25));
    }
    // The inputs start at x 53: the icon's inset of 20, its width of 25 and a gap of 8.
    const double left = 20 + 25 + 8;

    auto* country = new Button(ButtonType::Custom, block);
    country->setObjectName(QStringLiteral("loginFormCountry"));
    country->setTitleColor(Qt::black);
    country->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    // Each input is 44 high and ends exactly on its row's line, which puts the three tops at 11,
    // 66 and 121.
    Geometry::setFrame(country, QRectF(left, 55 - 44, W - left, 44));
    country->addTarget(ControlEventFlag::TouchUpInside,
                       [this](Control* sender) { tapCountryDistanceBtn(static_cast<Button*>(sender)); }, this);
    m_countryChooseBtn = country;

    auto* phone = new TextField(block);
    phone->setObjectName(QStringLiteral("loginFormPhone"));
    Geometry::setFrame(phone, QRectF(left, 110 - 44, W - 50, 44));
    phone->setKeyboardType(KeyInput::KeyboardType::PhonePad);
    phone->setPlaceholder(AppLocalizedString(QStringLiteral("手机号码")));
    m_phoneNumberFiled = phone;

    auto* password = new TextField(block);
    password->setObjectName(QStringLiteral("loginFormPassword"));
    Geometry::setFrame(password, QRectF(left, 165 - 44, W - 50, 44));
    password->setSecureTextEntry(true);
    password->setPlaceholder(AppLocalizedString(QStringLiteral("密码")));
    m_passWordFiled = password;

    auto* login = new Button(ButtonType::Custom, this);
    login->setObjectName(QStringLiteral("loginFormButton"));
    Geometry::setFrame(login, QRectF(15, H / 2 + 150, W - 30, 47));
    login->setBackgroundImage(Images::named(QStringLiteral("btn_login")));
    login->setTitle(AppLocalizedString(QStringLiteral("登录")));
    login->setTitleColor(Qt::white);
    login->titleLabel()->setFont(Fonts::systemFont(20));
    login->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { clickToSure(); }, this);

    const QFont linkFont = Fonts::systemFont(15);
    const auto makeLink = [&](const QString& title, const QString& name) {
        auto* link = new Button(ButtonType::Custom, this);
        link->setObjectName(name);
        link->setTitle(title);
        link->setTitleColor(kLinkColor);
        link->titleLabel()->setFont(linkFont);
        // The title is measured after translation with a line width too large to wrap at, so a
        // longer translation makes a wider link. The width has to be set before the register link
        // is placed, because its origin is worked out from it.
        const double width = Fonts::boundingSize(title, linkFont, 1e6).width();
        Geometry::setSize(link, QSizeF(width, 40));
        return link;
    };
    Button* registerLink = makeLink(AppLocalizedString(QStringLiteral("注册账号")), QStringLiteral("loginFormRegister"));
    registerLink->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    // The register link ends 12 left of the centre and the lost-password link starts 12 right of
    // it, with the divider in the middle of the 24 wide gap.
    Geometry::setOrigin(registerLink, QPointF(W / 2 - 12 - Geometry::frame(registerLink).width(), H + 14));
    registerLink->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { clickToRegister(); }, this);
    Button* lostLink = makeLink(AppLocalizedString(QStringLiteral("忘记密码")), QStringLiteral("loginFormLostPwd"));
    lostLink->setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
    Geometry::setOrigin(lostLink, QPointF(W / 2 + 12, H + 14));
    lostLink->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { clickToLostPwd(); }, this);
    auto* divider = new View(QRectF(W / 2 - 0.5, H + 19, 1, 30), this);
    divider->setBackgroundColor(kDividerColor);

    // Built hidden; nothing shows it (the app-wide loading indicator covers sign-in).
    auto* activity = new View(QRectF(0, 0, 100, 100), this);
    activity->setObjectName(QStringLiteral("loginFormActivity"));
    activity->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.6f));
    Geometry::setCornerRadius(activity, 5);
    Geometry::setCenter(activity, QPointF(Geometry::bounds(this).width() / 2, Geometry::bounds(this).height() / 2 + 90));
    auto* spinner = new ActivityIndicator(ActivityIndicatorStyle::WhiteLarge, activity);
    Geometry::setCenter(spinner, QPointF(50, 50));
    spinner->startAnimating();
    activity->hide();
    m_activityView = activity;
}

// Overwrites both text fields, so anything typed but not saved is lost. A form that was never
// saved starts with "中国", 86 and empty fields.
void TOLoginView::userDefaultAssignment()
{
    m_countryNameStr = savedText(kCountryNameKey, AppLocalizedString(QStringLiteral("中国")));
    m_phoneCodeStr = savedText(kPhoneCodeKey, QStringLiteral("86"));
    if (m_phoneNumberFiled)
        m_phoneNumberFiled->setText(savedText(kPhoneNumberKey));
    if (m_passWordFiled)
        m_passWordFiled->setText(savedText(kPasswordKey));

    if (!m_countryChooseBtn)
        return;
    // This name means that no country was picked, so the title appears without a code, although
    // m_phoneCodeStr keeps the value loaded above.
    if (m_countryNameStr == QStringLiteral("选择国家")) {
        m_countryChooseBtn->setTitle(AppLocalizedString(QStringLiteral("选择国家")));
        return;
    }
    // The code decides the name: the name listed for it replaces the saved one, which survives
    // only when the code is not in the list. Translation happens afterwards and for the title
    // only.
    const QString listed = TOCountryGroupModel::searchDataFromDataSourceWithPhoneCode(m_phoneCodeStr);
    if (!listed.isEmpty())
        m_countryNameStr = listed;
    m_countryChooseBtn->setTitle(countryTitle(AppLocalizedString(m_countryNameStr), m_phoneCodeStr));
}

void TOLoginView::resetView()
{
    userDefaultAssignment();
}

// Shows the name as passed, without a lookup or translation. Only the code is stored at once,
// under "countryCode"; the keys that userDefaultAssignment reads change in saveUserDefault, so a
// resetView before that brings back the earlier country.
void TOLoginView::loginViewCreatCountry(const QString& countryName, const QString& phoneCode)
{
    m_countryNameStr = countryName;
    m_phoneCodeStr = phoneCode;
    if (m_countryChooseBtn)
        m_countryChooseBtn->setTitle(countryTitle(countryName, phoneCode));
    UserDefaults::standard().setObject(phoneCode, QStringLiteral("countryCode"));
    UserDefaults::standard().synchronize();
}

void TOLoginView::saveUserDefault()
{
    saveLogin({m_countryNameStr, m_phoneCodeStr, m_phoneNumberFiled ? m_phoneNumberFiled->text() : QString(),
               m_passWordFiled ? m_passWordFiled->text() : QString()});
}

// The first check that fails shows its text and ends the call, so no request leaves with an empty
// number or password.
void TOLoginView::clickToSure()
{
    endEditing(true);
    const QString phone = m_phoneNumberFiled ? m_phoneNumberFiled->text() : QString();
    const QString password = m_passWordFiled ? m_passWordFiled->text() : QString();
    if (phone.isEmpty()) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("手机号码不能为空")));
        return;
    }
    if (password.isEmpty()) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("密码不能为空")));
        return;
    }
    // Must be matched by hiddenLoading, which the reply handler calls before it looks at the
    // result. An early return added between here and the request would leave the indicator
    // showing.
    TOShowLoding::sharedInstance().showLoading();

    // What was entered is saved, and the delegate told, even when the form goes away before
    // the reply. A delegate that is not a QObject is told only while the form lives: without
    // the form nothing says whether it still exists.
    const SavedLogin entered{m_countryNameStr, m_phoneCodeStr, phone, password};
    // Code 86 and number 123 are sent as "+86123".
    const QString mobile = QStringLiteral("+%1%2").arg(m_phoneCodeStr, phone);
    QPointer<TOLoginView> self(this);
    // The raw pointer is kept for making the call and the guard for checking it, since a class
    // that is not a QObject cannot be held in a QPointer itself.
    TOLoginViewDelegate* const delegateAtTap = m_delegateIsObject ? delegate() : nullptr;
    const QPointer<QObject> delegateGuard = delegateAtTap ? m_delegateGuard : QPointer<QObject>();
    TOAboutLoginManager::loginWithMobile(mobile, password, [self, entered, delegateAtTap, delegateGuard](
                                                               int result, const QVariant&) {
        TOShowLoding::sharedInstance().hiddenLoading();
        switch (result) {
        case 1:
            // While the form lives, its present delegate is told, which may be another one than at
            // the tap. Both branches save before they notify, as TOLoginViewDelegate::clickToSure
            // promises.
            if (self) {
                self->saveUserDefault();
                if (TOLoginViewDelegate* d = self->delegate())
                    d->clickToSure();
            } else {
                saveLogin(entered);
                if (delegateAtTap && delegateGuard)
                    delegateAtTap->clickToSure();
            }
            return;
        case 2:
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("用户不存在")));
            return;
        case 3:
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("密码错误")));
            return;
        // Every result other than 1, 2 and 3 is reported as a busy network.
        default:
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("网络繁忙，请稍后重试~")));
            return;
        }
    });
}

// This and the two link handlers below ask delegate() at the moment of the tap, so they do nothing
// when none is set or a QObject delegate has been destroyed.
void TOLoginView::tapCountryDistanceBtn(Button*)
{
    if (TOLoginViewDelegate* d = delegate())
        d->clickToChooseCountry();
}

void TOLoginView::clickToRegister()
{
    if (TOLoginViewDelegate* d = delegate())
        d->clickToRegister();
}

void TOLoginView::clickToLostPwd()
{
    if (TOLoginViewDelegate* d = delegate())
        d->clickToLostPwd();
}
