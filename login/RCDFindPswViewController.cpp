/*
 * Runs the form that sets a new password from user name, phone, SMS code and password. viewDidLoad
 * builds everything by hand and gives each field a tag; the later steps read the fields through
 * those tags with fieldText. Each edit goes through textFieldDidChange, which switches the code
 * and confirm buttons. The confirm button then runs checkContent before the request is sent, and
 * success returns to the root controller. Keyboard notifications raise and lower the whole page,
 * with m_restY and m_raised remembering where it belongs.
 */
#include "login/RCDFindPswViewController.h"

#include "app/ViewAnimations.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "login/LoginScreenKit.h"
#include "login/RCDLoginViewController.h"
#include "login/RCDRegisterViewController.h"
#include "login/RCUnderlineTextField.h"
#include "login/SmsCountdownLabel.h"
#include "net/TOAboutLoginManager.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Responder.h"

namespace {

constexpr int kKeyboardMs = 250;
// Points the page moves up for the keyboard; also how far above the page's top the head bar is
// parked.
constexpr double kKeyboardShift = 100;
constexpr double kBottomBarOverhang = 20;
// The exact length a number needs before a code is requested for it.
constexpr int kPhoneLength = 11;
const QColor kCodeGrey(133, 133, 133);
const QColor kCodeBlue(23, 136, 213);
const QColor kLightGrey(211, 211, 211);
const QColor kErrorRed(204, 51, 51);

Label* smallHint(const QString& text, QWidget* parent)
{
    auto* label = new Label(text, parent);
    label->setFont(Fonts::systemFont(10));
    label->setTextColor(Qt::white);
    label->setTextAlignment(TextAlignment::Right);
    // A hint overlaps the lower part of its field, so it lets touches pass; otherwise a tap there
    // would miss the field.
    label->setUserInteractionEnabled(false);
    return label;
}

Button* linkButton(const QString& name, const QString& title, QWidget* parent)
{
    auto* button = new Button(ButtonType::Custom, parent);
    button->setObjectName(name);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->titleLabel()->setFont(Fonts::systemFont(14));
    return button;
}

}  // namespace

RCDFindPswViewController::RCDFindPswViewController(QObject* parent) : BaseViewController(parent) {}

RCDFindPswViewController::~RCDFindPswViewController()
{
    // The observers registered in viewDidLoad capture this, so they must not outlive the
    // controller.
    NotificationCenter::defaultCenter().removeObserver(this);
}

int RCDFindPswViewController::Seconds() const
{
    // The label exists from viewDidLoad on; until then the count reads 0 and the timer null.
    return m_countDownLable ? m_countDownLable->Seconds() : 0;
}

Timer* RCDFindPswViewController::CountDownTimer() const
{
    return m_countDownLable ? m_countDownLable->CountDownTimer() : nullptr;
}

void RCDFindPswViewController::setAnimatedImagesView(RCAnimatedImagesView* view)
{
    m_animatedImagesView = view;
    // Becoming the delegate makes the view ask for the image count immediately.
    if (view)
        view->setDelegate(this);
}

void RCDFindPswViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("找回密码")));
    setLeftBarButtonItemArrow();
    Geometry::setBackgroundColor(view(), Qt::red);
    const double width = Geometry::bounds(view()).width();
    const double height = Geometry::bounds(view()).height();

    m_rongLogo = new ImageView(Images::named(QStringLiteral("login_logo")), view());
    m_rongLogo->setObjectName(QStringLiteral("rongLogo"));
    m_rongLogo->setContentMode(ContentMode::ScaleAspectFit);
    Geometry::setFrame(m_rongLogo, QRectF((width - 170) / 2, 70, 170, 100));

    m_errorMsgLb = new Label(view());
    m_errorMsgLb->setObjectName(QStringLiteral("errorMsgLb"));
    m_errorMsgLb->setFont(Fonts::font(QStringLiteral("Heiti SC"), 12));
    m_errorMsgLb->setTextColor(kErrorRed);
    m_errorMsgLb->setTextAlignment(TextAlignment::Center);
    // The message line ends at 190, four points above the form.
    Geometry::setFrame(m_errorMsgLb, QRectF(41, 178, width - 82, 12));

    m_inputBackground = new QWidget(view());
    m_inputBackground->setObjectName(QStringLiteral("inputBackground"));
    // Margins of 41 on both sides: a 375-point view gives a form 293 wide. All positions inside
    // the form are relative to its own origin.
    const double formWidth = width - 82;
    Geometry::setFrame(m_inputBackground, QRectF(41, 194, formWidth, 315));

    // Builds a field with the traits all four share. The tag is what fieldText and
    // textFieldDidChange go by, so it has to be unique within the view.
    const auto makeField = [&](int tag, const QString& name, const QString& placeholder, double top, double fieldHeight,
                               double fieldWidth) {
        auto* field = new RCUnderlineTextField(m_inputBackground);
        field->setObjectName(name);
        Geometry::setTag(field, tag);
        field->setDelegate(this);
        field->setPlaceholder(placeholder);
        field->setPlaceholderFont(Fonts::systemFont(14));
        field->setPlaceholderColor(Color::grey());
        field->setClearButtonMode(TextField::ViewMode::WhileEditing);
        field->setFont(Fonts::font(QStringLiteral("Heiti SC"), 18));
        Geometry::setFrame(field, QRectF(0, top, fieldWidth, fieldHeight));
        // The signal is bound to this particular field, so the handler knows which one changed.
        connect(field, &TextField::editingChanged, this, [this, field] { textFieldDidChange(field); });
        return field;
    };

    // User name (tag 1002), with its rule as a small hint under the field.
    m_rePasswordTextField = makeField(kUserNameTag, QStringLiteral("userNameField"),
                                      AppLocalizedString(QStringLiteral("用户名（登录使用的账号）")), 0, 50, formWidth);
    // This member holds the user name, while m_userNameTextField below holds the phone number. Go
    // by the tags rather than the member names.
    m_rePasswordTextField->setTextColor(Qt::white);
    m_rePasswordTextField->setAdjustsFontSizeToFitWidth(true);
    m_rePasswordTextField->setReturnKeyType(KeyInput::ReturnKeyType::Done);
    Label* nameHint = smallHint(AppLocalizedString(QStringLiteral("用户名第一个字符必须是字母，其他的只能是数字和字母")),
                                m_inputBackground);
    // Starts two points above the field's lower edge, which lies at 50.
    Geometry::setFrame(nameHint, QRectF(0, 50 - 2, formWidth, 12));

    // Phone (tag 1000).
    m_userNameTextField = makeField(kPhoneTag, QStringLiteral("phoneField"), AppLocalizedString(QStringLiteral("手机号")),
                                    64, 60, formWidth);
    m_userNameTextField->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    m_userNameTextField->setTextColor(Color::grey());
    m_userNameTextField->setAdjustsFontSizeToFitWidth(true);
    Geometry::setBackgroundColor(m_userNameTextField, LoginScreenKit::kFieldBackground);
    Label* phoneHint = smallHint(AppLocalizedString(QStringLiteral("手机号码")), m_inputBackground);
    phoneHint->setTextColor(Color::grey());
    // The text is right-aligned, so the width less 8 keeps it 8 points off the field's edge.
    Geometry::setFrame(phoneHint, QRectF(0, 64 + 46, formWidth - 8, 12));

    // SMS code (tag 1004) with the code button at its right.
    m_verificationCodeField = makeField(kCodeTag, QStringLiteral("codeField"),
                                        AppLocalizedString(QStringLiteral("短信验证码")), 132, 60, formWidth - 108);
    m_verificationCodeField->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    // The field is 108 narrower than the form: 100 for the button and 8 for the gap. In a form 293
    // wide it ends at 185 and the button starts at 193.
    Geometry::setBackgroundColor(m_verificationCodeField, LoginScreenKit::kFieldBackground);
    Label* codeHint = smallHint(AppLocalizedString(QStringLiteral("验证码")), m_inputBackground);
    codeHint->setObjectName(QStringLiteral("codeHint"));
    codeHint->setTextColor(Color::grey());
    Geometry::setFrame(codeHint, QRectF(0, 132 + 46, formWidth - 116, 12));
    codeHint->hide();
    // 12.5 centres the 35-point button on the 60-point field: (60 - 35) / 2.
    const QRectF codeButtonFrame(formWidth - 100, 132 + 12.5, 100, 35);
    m_getVerificationCodeBt = new Button(ButtonType::Custom, m_inputBackground);
    m_getVerificationCodeBt->setObjectName(QStringLiteral("getVerificationCodeBt"));
    m_getVerificationCodeBt->setTitle(AppLocalizedString(QStringLiteral("发送验证码")));
    m_getVerificationCodeBt->setTitleColor(Qt::white);
    m_getVerificationCodeBt->setTitleColor(Qt::white, ControlStateFlag::Disabled);
    m_getVerificationCodeBt->titleLabel()->setFont(Fonts::font(QStringLiteral("Heiti SC"), 13));
    m_getVerificationCodeBt->setCornerRadius(6);
    m_getVerificationCodeBt->setClipsToBounds(true);
    // Off until the phone field has text; textFieldDidChange turns it on and recolours it.
    m_getVerificationCodeBt->setEnabled(false);
    Geometry::setBackgroundColor(m_getVerificationCodeBt, kCodeGrey);
    Geometry::setFrame(m_getVerificationCodeBt, codeButtonFrame);
    m_getVerificationCodeBt->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { getVerficationCode(); },
                                       this);
    // Shares the button's frame and is created after it, so it covers the button exactly.
    m_countDownLable = new SmsCountdownLabel(m_getVerificationCodeBt, m_inputBackground);
    m_countDownLable->setFont(Fonts::systemFont(13));
    Geometry::setBackgroundColor(m_countDownLable, kCodeGrey);
    Geometry::setFrame(m_countDownLable, codeButtonFrame);

    // New password (tag 1001).
    m_passwordTextField = makeField(kPasswordTag, QStringLiteral("passwordField"),
                                    AppLocalizedString(QStringLiteral("新密码")), 200, 60, formWidth);
    m_passwordTextField->setSecureTextEntry(true);
    m_passwordTextField->setTextColor(Qt::white);
    m_passwordTextField->setReturnKeyType(KeyInput::ReturnKeyType::Done);
    Label* passwordHint = smallHint(AppLocalizedString(QStringLiteral("6-16位字符区分大小写")), m_inputBackground);
    Geometry::setFrame(passwordHint, QRectF(0, 200 + 46, formWidth - 8, 12));

    m_loginButton = new Button(ButtonType::Custom, m_inputBackground);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setTitle(AppLocalizedString(QStringLiteral("确认")));
    m_loginButton->setTitleColor(Qt::white);
    m_loginButton->setCornerRadius(22);
    m_loginButton->setClipsToBounds(true);
    // Only the colour is set here; the enabled state is first decided by textFieldDidChange.
    Geometry::setBackgroundColor(m_loginButton, kLightGrey);
    // 271 + 44 = 315, so the button ends flush with the form's lower edge.
    Geometry::setFrame(m_loginButton, QRectF(0, 271, formWidth, 44));
    // The cast holds because this handler is attached to a Button and nothing else.
    m_loginButton->addTarget(ControlEventFlag::TouchUpInside,
                             [this](Control* sender) { btnDoneClicked(static_cast<Button*>(sender)); }, this);

    m_licenseLb = new Label(view());
    m_licenseLb->setObjectName(QStringLiteral("licenseLb"));
    Geometry::setFrame(m_licenseLb, QRectF(0, height - 80, width, 20));

    // Bottom bar: "新用户" at the left, "登录" at the right.
    auto* bottom = new QWidget(view());
    bottom->setObjectName(QStringLiteral("bottomBar"));
    Geometry::setFrame(bottom, QRectF(10, height - 50 + kBottomBarOverhang, width - 20, 50));
    Button* newUser = linkButton(QStringLiteral("bottomNewUser"), AppLocalizedString(QStringLiteral("新用户")), bottom);
    Geometry::setFrame(newUser, QRectF(0, 0, 80, 30));
    newUser->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { forgetPswEvent(); }, this);
    Button* login = linkButton(QStringLiteral("bottomLogin"), AppLocalizedString(QStringLiteral("登录")), bottom);
    // The bar is width - 20 wide, so this puts the link against its right end.
    Geometry::setFrame(login, QRectF(width - 20 - 80, 0, 80, 30));
    login->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { loginPageEvent(); }, this);

    // The top bar that slides in while the keyboard is up.
    m_headBackground = new QWidget(view());
    m_headBackground->setObjectName(QStringLiteral("headBackground"));
    Geometry::setBackgroundColor(m_headBackground, QColor(0, 0, 0, 51));
    // Parked above the page's top, from -100 to -50, until keyboardWillShow brings it down.
    Geometry::setFrame(m_headBackground, QRectF(0, -100, width, 50));
    Button* headNewUser = linkButton(QStringLiteral("headNewUser"), AppLocalizedString(QStringLiteral("新用户")),
                                     m_headBackground);
    Geometry::setFrame(headNewUser, QRectF(0, 10, 80, 30));
    headNewUser->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { forgetPswEvent(); }, this);
    auto* smallLogo = new ImageView(Images::named(QStringLiteral("title_logo_small")), m_headBackground);
    smallLogo->setContentMode(ContentMode::ScaleAspectFit);
    Geometry::setFrame(smallLogo, QRectF((width - 100) / 2, 5, 100, 40));
    Button* headLogin = linkButton(QStringLiteral("headLogin"), AppLocalizedString(QStringLiteral("登录")),
                                   m_headBackground);
    Geometry::setFrame(headLogin, QRectF(width - 80, 10, 80, 30));
    headLogin->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { loginPageEvent(); }, this);

    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Notifications are matched by these strings, so they must equal the names used by whoever
    // posts them.
    center.addObserver(this, QStringLiteral("UIKeyboardWillShowNotification"),
                       [this](const Notification& n) { keyboardWillShow(n); });
    center.addObserver(this, QStringLiteral("UIKeyboardWillHideNotification"),
                       [this](const Notification& n) { keyboardWillHide(n); });
}

void RCDFindPswViewController::viewDidLayoutSubviews()
{
    // viewDidLoad placed the bar using the height the view had then; it is placed again whenever
    // layout runs. The bar has no member and is found by its object name, so renaming it there
    // would stop this.
    BaseViewController::viewDidLayoutSubviews();
    // The bottom bar reaches 20 below the view's bottom edge; its buttons fill its top 30.
    if (auto* bottom = view()->findChild<QWidget*>(QStringLiteral("bottomBar"), Qt::FindDirectChildrenOnly)) {
        const QRectF bounds = Geometry::bounds(view());
        Geometry::setFrame(bottom, QRectF(10, bounds.height() - 50 + kBottomBarOverhang, bounds.width() - 20, 50));
    }
}

void RCDFindPswViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The background is optional: it comes in through setAnimatedImagesView and may be absent.
    if (m_animatedImagesView)
        m_animatedImagesView->startAnimating();
}

void RCDFindPswViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    if (m_animatedImagesView)
        m_animatedImagesView->stopAnimating();
}

quint64 RCDFindPswViewController::animatedImagesNumberOfImages(RCAnimatedImagesView&)
{
    // Two is the least the view will alternate between. Both indexes give the same picture, so
    // what the user sees change is the drift.
    return 2;
}

QImage RCDFindPswViewController::animatedImagesView(RCAnimatedImagesView&, quint64)
{
    return Images::named(QStringLiteral("login_background.png"));
}

QString RCDFindPswViewController::fieldText(int tag) const
{
    // When the tag finds no text field the cast gives null and the result is the empty text, which
    // callers treat like an empty field.
    auto* field = dynamic_cast<TextField*>(Geometry::viewWithTag(viewIfLoaded(), tag));
    return field ? field->text() : QString();
}

void RCDFindPswViewController::textFieldDidChange(TextField* field)
{
    const int tag = Geometry::tag(field);
    // The code button follows the phone field alone, whatever the other fields hold.
    if (tag == kPhoneTag) {
        const bool hasText = !field->text().isEmpty();
        m_getVerificationCodeBt->setEnabled(hasText);
        Geometry::setBackgroundColor(m_getVerificationCodeBt, hasText ? kCodeBlue : kCodeGrey);
    }
    if (!field->text().isEmpty()) {
        // Only a non-empty number is stored. Clearing the field leaves the last one in
        // m_phoneNumber, while the code button has just been turned off.
        if (tag == kPhoneTag)
            m_phoneNumber = field->text();
        // Typed text is larger, at 25 points; an emptied field returns to 18, the size it was
        // built with.
        field->setFont(Fonts::font(QStringLiteral("Heiti SC"), 25));
    } else {
        field->setFont(Fonts::font(QStringLiteral("Heiti SC"), 18));
    }
    // Tests only that all four fields have text; lengths and spaces are left to checkContent. This
    // is also the one place that asks for a code to be present.
    const bool complete = !fieldText(kPhoneTag).isEmpty() && !fieldText(kCodeTag).isEmpty()
                          && !fieldText(kPasswordTag).isEmpty() && !fieldText(kUserNameTag).isEmpty();
    m_loginButton->setEnabled(complete);
    Geometry::setBackgroundColor(m_loginButton, complete ? LoginScreenKit::kEnabledBlue : kLightGrey);
}

bool RCDFindPswViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

bool RCDFindPswViewController::textFieldShouldEndEditing(TextField&)
{
    return true;
}

void RCDFindPswViewController::touchesBegan(const QList<Touch>&)
{
    // A touch on the page ends editing in whichever field has it.
    Responder::endEditing(view(), true);
}

void RCDFindPswViewController::getVerficationCode()
{
    // Clears the previous message first, so an old error doesn't stay beside a new attempt.
    m_errorMsgLb->setText(QString());
    // Only the length is tested: ten or twelve characters stop here with a message and no request
    // is made.
    if (m_phoneNumber.size() != kPhoneLength) {
        m_errorMsgLb->setText(AppLocalizedString(QStringLiteral("手机号输入有误")));
        return;
    }
    // The reply may come after the page has left its stack; holding the controller keeps the label
    // and the countdown usable until then.
    Retained self(this);
    TOAboutLoginManager::acquireCodeWithMobile(m_phoneNumber, [self](int result, const QVariant& data) {
        if (!self)
            return;
        if (result == 1) {
            // The countdown starts only once the server has accepted the request, so after a
            // refusal no waiting time runs.
            self->CountDown(SmsCountdownLabel::kStartSeconds);
            return;
        }
        // Refusals go to the label on the page, not to a toast.
        self->m_errorMsgLb->setText(LoginScreenKit::messageFromData(data));
    });
}

void RCDFindPswViewController::CountDown(int seconds)
{
    m_countDownLable->CountDown(seconds);
}

void RCDFindPswViewController::timeFireMethod()
{
    m_countDownLable->timeFireMethod();
}

bool RCDFindPswViewController::checkContent()
{
    // Fields are read afresh by tag, so the check sees what is on screen now.
    const QString phone = fieldText(kPhoneTag);
    const QString password = fieldText(kPasswordTag);
    const QString userName = fieldText(kUserNameTag);
    QString failed;
    // The first rule that fails decides the message. Passwords and user names need 6 to 16
    // characters, so 5 and 17 are both refused. A user name such as "ab cd" is reported as too
    // short, because its length is tested before its space.
    if (phone.isEmpty())
        failed = QStringLiteral("手机号不能为空!");
    else if (password.size() >= 17)
        failed = QStringLiteral("密码不能大于16位!");
    else if (password.isEmpty())
        failed = QStringLiteral("密码不能为空!");
    else if (password.size() < 6)
        failed = QStringLiteral("密码不能小于6位!");
    else if (userName.isEmpty())
        failed = QStringLiteral("用户名不能为空!");
    else if (userName.size() >= 17)
        failed = QStringLiteral("用户名不能大于16位!");
    else if (userName.size() < 6)
        failed = QStringLiteral("用户名不能小于6位!");
    else if (userName.contains(QLatin1Char(' ')))
        failed = QStringLiteral("用户名中不能有空格!");
    // An empty text means that every rule passed; otherwise it holds the key, which is localised
    // only for display.
    if (failed.isEmpty())
        return true;
    m_errorMsgLb->setText(AppLocalizedString(failed));
    return false;
}

void RCDFindPswViewController::btnDoneClicked(Button* sender)
{
    // A failed check has already put its message on the page, so nothing more is shown here.
    if (!checkContent())
        return;
    const QString phone = fieldText(kPhoneTag);
    const QString code = fieldText(kCodeTag);
    const QString password = fieldText(kPasswordTag);
    const QString userName = fieldText(kUserNameTag);
    // A null sender passes this test, so the method can also be called without a button.
    if (sender && !sender->isEnabled())
        return;
    Retained self(this);
    // All four texts have the same type, so a swapped order would still compile: phone, user name,
    // password, code.
    TOAboutLoginManager::userGetLosePwdWithMobile(phone, userName, password, code, [self](int result, const QVariant& data) {
        if (!self)
            return;
        if (result == 1) {
            TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("修改成功")));
            // The page may have left its stack before the reply came; then only the toast is
            // shown.
            if (NavigationController* navigation = self->navigationController())
                navigation->popToRootViewController(true);
            return;
        }
        // On refusal the page stays with its entries in place, so the user can correct them and
        // try again.
        TOShowLoding::sharedInstance().showText(LoginScreenKit::messageFromData(data));
    });
}

void RCDFindPswViewController::loginPageEvent()
{
    NavigationController* navigation = navigationController();
    // Without a navigation controller there is nowhere to push, so the tap has no effect.
    if (!navigation)
        return;
    // Pushed without the standard slide; the new page comes in from the left instead.
    ViewAnimation::pushTransitionFromLeft(navigation->view(), [navigation] {
        navigation->pushViewController(new RCDLoginViewController, false);
    });
}

void RCDFindPswViewController::forgetPswEvent()
{
    // Opens the registration page: both "新用户" links, in the bottom bar and in the head bar, lead
    // here.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(new RCDRegisterViewController, true);
}

void RCDFindPswViewController::keyboardWillShow(const Notification&)
{
    const QRectF frame = Geometry::frame(view());
    // The page moves up from where it rests (below the navigation bar), and comes back there.
    if (!m_raised) {
        // The resting position is stored only on the first notification. If another comes while
        // the page is up, a rest of 64 stays 64 and the page stays at -36; reading the frame again
        // would send it to -136.
        m_restY = frame.y();
        m_raised = true;
    }
    const double raisedY = m_restY - kKeyboardShift;
    Animation::animate(kKeyboardMs, [this, frame, raisedY] {
        Geometry::setFrame(view(), QRectF(QPointF(frame.x(), raisedY), frame.size()));
        // The bar is a child of the raised page: 120 inside it, less the shift of 100, puts it 20
        // points below the page's resting top.
        Geometry::setFrame(m_headBackground, QRectF(0, 120, frame.width(), 50));
    });
    // The bar now covers 120 to 170, where the logo (70 to 170) would show through, so the logo is
    // hidden.
    m_rongLogo->hide();
    m_licenseLb->hide();
}

void RCDFindPswViewController::keyboardWillHide(const Notification&)
{
    const QRectF frame = Geometry::frame(view());
    // A hide with no show before it keeps the page where it is.
    const double restY = m_raised ? m_restY : frame.y();
    // Cleared so that the next show records the resting position anew.
    m_raised = false;
    Animation::animate(kKeyboardMs, [this, frame, restY] {
        Geometry::setFrame(view(), QRectF(QPointF(frame.x(), restY), frame.size()));
        // Returns the bar to -100, the place viewDidLoad gave it.
        Geometry::setFrame(m_headBackground, QRectF(0, -kKeyboardShift, frame.width(), 50));
    });
    // Undoes the hiding done in keyboardWillShow; the two methods have to name the same views.
    m_rongLogo->show();
    m_licenseLb->show();
}
