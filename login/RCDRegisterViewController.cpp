/*
 * Builds the registration form and takes the user from typing to a stored account. Each edit
 * passes through textFieldDidChange, which sets the state of the code button and of the register
 * button; ticking the agreement runs the same register rule. A granted code request swaps the code
 * button for a label that counts down once a second, and then brings the button back. Tapping
 * register checks the fields, sends them, and on success stores the new login, posts a
 * notification and returns to the root screen. Field contents are mostly read through view tags,
 * so the tags set in buildViews must stay in step with fieldText.
 */
#include "login/RCDRegisterViewController.h"

#include "platform/ui/controllers/Retained.h"
#include "platform/ui/kernel/Screen.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "login/LoginScreenKit.h"
#include "login/RCUnderlineTextField.h"
#include "net/TOAboutLoginManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Responder.h"

#include <QRegularExpression>

namespace {

// Side margin of the form. On a view 375 points wide a full-width field is 375 - 2 * 29 = 317
// points.
constexpr double kInset = 29;
constexpr double kFieldHeight = 46;
constexpr double kGap = 15;
constexpr double kCodeButtonSpace = 161;  // the code field stops this far from the right edge
constexpr double kKeyboardLift = 114;     // from below the navigation bar to 50 points above the top
constexpr int kKeyboardMoveMs = 250;

const QColor kFieldBackground = Color::rgb(243, 246, 247);
const QColor kFieldText = Color::rgb(188, 188, 188);
const QColor kBlue = Color::rgb(0, 175, 240);
const QColor kLightGrey = Color::rgb(170, 170, 170);
const QColor kDarkGrey = Color::rgb(133, 133, 133);
const QColor kLinkBlue = Color::rgb(19, 155, 231);

// The literal must end in a null character, as QString::fromUtf16 is given no length and reads up
// to it. The Chinese text itself is what AppLocalizedString receives.
QString L(const char16_t* text)
{
    return AppLocalizedString(QString::fromUtf16(text));
}

// Shows a short message; an empty text shows nothing.
void toast(const QString& text)
{
    if (!text.isEmpty())
        TOShowLoding::sharedInstance().showText(text);
}

// Gives the four fields one look. The tag matters beyond this function: fieldText finds a field by
// it, and the edit handlers choose their behaviour from it.
RCUnderlineTextField* makeField(QWidget* parent, int tag, const QString& placeholder, const QString& name)
{
    auto* field = new RCUnderlineTextField(parent);
    field->setObjectName(name);
    Geometry::setTag(field, tag);
    field->setPlaceholder(placeholder);
    field->setPlaceholderColor(kFieldText);
    field->setPlaceholderFont(Fonts::systemFont(14));
    field->setTextColor(kFieldText);
    field->setFont(Fonts::systemFont(14));
    field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    Geometry::setBackgroundColor(field, kFieldBackground);
    Geometry::setCornerRadius(field, 23);
    return field;
}

// Rounded up to whole points so that a frame made from it is not narrower than the text: a
// measured 125.3 gives 126.
double textWidth(const QString& text, const QFont& font)
{
    return std::ceil(Fonts::boundingSize(text, font, 0).width());
}

}  // namespace

RCDRegisterViewController::RCDRegisterViewController(QObject* parent) : BaseViewController(parent) {}

// The timer and the keyboard observers hold lambdas with a plain this pointer, so both are ended
// before the object goes.
RCDRegisterViewController::~RCDRegisterViewController()
{
    stopCountDown();
    NotificationCenter::defaultCenter().removeObserver(this);
}

// The order counts: buildViews creates the fields, and the loop below connects to them and sets
// their delegate. The keyboard observers come last and stay until the destructor removes them.
void RCDRegisterViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(L(u"注册"));
    Screen::main().setStatusBarStyle(Screen::StatusBarStyle::Default);
    Geometry::setBackgroundColor(view(), Qt::white);
    buildViews();

    for (RCUnderlineTextField* field :
         {m_rePasswordTextField.data(), m_userNameTextField.data(), m_verificationCodeField.data(), m_passwordTextField.data()}) {
        // Each field reports its own edits with itself as the argument, so one handler serves all
        // four and tells them apart by tag.
        connect(field, &TextField::editingChanged, this, [this, field] { textFieldDidChange(field); });
        field->setDelegate(this);
    }
    m_phoneNumber = m_userNameTextField->text();

    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("UIKeyboardWillShowNotification"),
                       [this](const Notification& note) { keyboardWillShow(note.userInfo); });
    center.addObserver(this, QStringLiteral("UIKeyboardWillHideNotification"),
                       [this](const Notification& note) { keyboardWillHide(note.userInfo); });
}

// Lays the form out from top to bottom. y is the running top edge: each block is placed at y and
// then adds its height and the gap below it, so inserting a row moves all that follows. Widths
// come from the root's bounds at the time of the call and are not computed again here.
void RCDRegisterViewController::buildViews()
{
    QWidget* root = view();
    const double width = Geometry::bounds(root).width();
    const double fieldWidth = width - 2 * kInset;

    auto* logo = new ImageView(Images::named(QStringLiteral("Group 2")), root);
    logo->setObjectName(QStringLiteral("registerLogo"));
    Geometry::setFrame(logo, QRectF((width - 140) / 2, 23, 140, 38.8));
    // Bottom edge of the logo, 61.8, from which the banner is placed 15 points lower.
    double y = 23 + 38.8;

    auto* banner = new Label(L(u"一个账号，可登录Norvane旗下所有产品"), root);
    banner->setObjectName(QStringLiteral("registerBanner"));
    banner->setFont(Fonts::font(QStringLiteral("Heiti SC"), 14));
    banner->setTextColor(Qt::black);
    banner->setTextAlignment(TextAlignment::Center);
    banner->setAdjustsFontSizeToFitWidth(true);
    // Text heights depend on the font, so they are measured and rounded up rather than fixed.
    const double bannerHeight = std::ceil(Fonts::lineHeight(banner->font()));
    Geometry::setFrame(banner, QRectF(kInset / 2, y + 15, width - kInset, bannerHeight));
    y += 15 + bannerHeight;

    auto* products = new Label(L(u"Brisel · Norvane钱包 · Norvane翻译"), root);
    products->setObjectName(QStringLiteral("registerProducts"));
    products->setFont(Fonts::font(QStringLiteral("Heiti SC"), 12));
    products->setTextColor(Color::rgb(153, 153, 153));
    products->setTextAlignment(TextAlignment::Center);
    products->setAdjustsFontSizeToFitWidth(true);
    const double productsHeight = std::ceil(Fonts::lineHeight(products->font()));
    Geometry::setFrame(products, QRectF(kInset / 2, y + 5, width - kInset, productsHeight));
    y += 5 + productsHeight;

    y += kGap;
    // The member names do not match the contents: m_rePasswordTextField is the user name field and
    // m_userNameTextField below is the phone field. The tags kUserNameTag and kPhoneTag say what
    // each one holds, so go by those.
    m_rePasswordTextField = makeField(root, kUserNameTag, L(u"用户名 (5-20位字母+数字)"), QStringLiteral("registerUserName"));
    m_rePasswordTextField->setAdjustsFontSizeToFitWidth(true);
    m_rePasswordTextField->setReturnKeyType(KeyInput::ReturnKeyType::Done);
    Geometry::setFrame(m_rePasswordTextField, QRectF(kInset, y, fieldWidth, kFieldHeight));
    y += kFieldHeight + kGap;

    m_userNameTextField = makeField(root, kPhoneTag, L(u"手机号"), QStringLiteral("registerPhone"));
    m_userNameTextField->setAdjustsFontSizeToFitWidth(true);
    m_userNameTextField->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    Geometry::setFrame(m_userNameTextField, QRectF(kInset, y, fieldWidth, kFieldHeight));
    y += kFieldHeight + kGap;

    m_verificationCodeField = makeField(root, kCodeTag, L(u"验证码"), QStringLiteral("registerCode"));
    m_verificationCodeField->setAdjustsFontSizeToFitWidth(true);
    m_verificationCodeField->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    // With a width of 375 the code field is 375 - 161 - 29 = 185 points wide and runs from 29 to
    // 214. y does not advance yet, because the button shares this row.
    Geometry::setFrame(m_verificationCodeField, QRectF(kInset, y, width - kCodeButtonSpace - kInset, kFieldHeight));

    // Starts one gap to the right of the code field: for a width of 375 that is 229, and the
    // button is 375 - 29 - 229 = 117 points wide, so it ends at 346, level with the other fields.
    const double codeButtonX = width - kCodeButtonSpace + kGap;
    const QRectF codeButtonFrame(codeButtonX, y, width - kInset - codeButtonX, kFieldHeight);
    m_getVerificationCodeBt = new Button(ButtonType::Custom, root);
    m_getVerificationCodeBt->setObjectName(QStringLiteral("registerGetCode"));
    m_getVerificationCodeBt->setTitle(L(u"获取验证码"));
    m_getVerificationCodeBt->setTitleColor(Qt::white);
    // The title stays white when disabled, so the background colour alone shows the state;
    // setGetCodeButtonState therefore sets both together.
    m_getVerificationCodeBt->setTitleColor(Qt::white, ControlStateFlag::Disabled);
    m_getVerificationCodeBt->titleLabel()->setFont(Fonts::font(QStringLiteral("Heiti SC"), 14));
    m_getVerificationCodeBt->setCornerRadius(23);
    m_getVerificationCodeBt->setClipsToBounds(true);
    Geometry::setBackgroundColor(m_getVerificationCodeBt, kLightGrey);
    // Off until the phone field holds 11 characters; see setGetCodeButtonState.
    m_getVerificationCodeBt->setEnabled(false);
    Geometry::setFrame(m_getVerificationCodeBt, codeButtonFrame);
    m_getVerificationCodeBt->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { getVerficationCode(); }, this);

    m_countDownLable = new Label(L(u"60秒后发送"), root);
    m_countDownLable->setObjectName(QStringLiteral("registerCountDown"));
    m_countDownLable->setTextColor(Qt::white);
    m_countDownLable->setTextAlignment(TextAlignment::Center);
    m_countDownLable->setFont(Fonts::font(QStringLiteral("Heiti SC"), 14));
    m_countDownLable->setAdjustsFontSizeToFitWidth(true);
    Geometry::setBackgroundColor(m_countDownLable, kDarkGrey);
    Geometry::setCornerRadius(m_countDownLable, 6);
    // Same frame as the code button. The two take turns: whatever shows one hides the other, or
    // they would lie on top of each other.
    Geometry::setFrame(m_countDownLable, codeButtonFrame);
    m_countDownLable->hide();
    y += kFieldHeight + kGap;

    m_passwordTextField = makeField(root, kPasswordTag, L(u"密码(6-20位)"), QStringLiteral("registerPassword"));
    m_passwordTextField->setSecureTextEntry(true);
    m_passwordTextField->setReturnKeyType(KeyInput::ReturnKeyType::Done);
    Geometry::setFrame(m_passwordTextField, QRectF(kInset, y, fieldWidth, kFieldHeight));
    y += kFieldHeight + 10;

    // Agreement row.
    m_confirmProtocolBtn = new Button(ButtonType::Custom, root);
    m_confirmProtocolBtn->setObjectName(QStringLiteral("registerAgreementBox"));
    m_confirmProtocolBtn->setImage(Images::named(QStringLiteral("Rectangle 5")));
    // Keeps the tick box picture unchanged while it is pressed; the picture changes in
    // confirmProtocolBtnClick alone.
    m_confirmProtocolBtn->setAdjustsImageWhenHighlighted(false);
    Geometry::setFrame(m_confirmProtocolBtn, QRectF(kInset, y, 20, 20));
    m_confirmProtocolBtn->addTarget(ControlEventFlag::TouchUpInside,
                                    [this](Control*) { confirmProtocolBtnClick(m_confirmProtocolBtn); }, this);

    const QFont rowFont = Fonts::font(QStringLiteral("PingFangSC-Regular"), 14);
    auto* agreeLabel = new Label(L(u"我已阅读并同意所有"), root);
    agreeLabel->setObjectName(QStringLiteral("registerAgreementText"));
    agreeLabel->setFont(rowFont);
    agreeLabel->setTextColor(Color::rgb(180, 180, 180));
    const double agreeWidth = textWidth(agreeLabel->text(), rowFont);
    // The box takes 20 points and a gap of 8 follows, so the text starts at 29 + 28 = 57. The link
    // further down begins where this text ends, and so depends on the measured width.
    Geometry::setFrame(agreeLabel, QRectF(kInset + 20 + 8, y, agreeWidth, 20));

    m_toreadProtocolBtn = new Button(ButtonType::Custom, root);
    m_toreadProtocolBtn->setObjectName(QStringLiteral("registerAgreementLink"));
    m_toreadProtocolBtn->setTitle(L(u"用户协议"));
    m_toreadProtocolBtn->setTitleColor(kLinkBlue);
    m_toreadProtocolBtn->titleLabel()->setFont(rowFont);
    Geometry::setFrame(m_toreadProtocolBtn,
                       QRectF(kInset + 28 + agreeWidth, y, textWidth(m_toreadProtocolBtn->title(), rowFont) + 4, 20));
    y += 20 + kGap;

    m_loginButton = new Button(ButtonType::Custom, root);
    m_loginButton->setObjectName(QStringLiteral("registerButton"));
    m_loginButton->setTitle(L(u"注册"));
    m_loginButton->setTitleColor(Qt::white);
    m_loginButton->setTitleColor(Qt::white, ControlStateFlag::Disabled);
    m_loginButton->titleLabel()->setFont(Fonts::font(QStringLiteral("Heiti SC"), 14));
    m_loginButton->setCornerRadius(23);
    m_loginButton->setClipsToBounds(true);
    Geometry::setBackgroundColor(m_loginButton, kLightGrey);
    Geometry::setFrame(m_loginButton, QRectF(kInset, y, fieldWidth, kFieldHeight));
    m_loginButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { btnDoneClicked(m_loginButton); }, this);
    y += kFieldHeight + 10;

    // "已有账号?" and "立即登录", centred as a pair.
    auto* haveAccount = new Label(L(u"已有账号?"), root);
    haveAccount->setObjectName(QStringLiteral("registerHaveAccount"));
    haveAccount->setFont(rowFont);
    haveAccount->setTextColor(Color::rgb(153, 153, 153));
    const double haveWidth = textWidth(haveAccount->text(), rowFont);
    auto* toLogin = new Button(ButtonType::Custom, root);
    toLogin->setObjectName(QStringLiteral("registerToLogin"));
    toLogin->setTitle(L(u"立即登录"));
    toLogin->setTitleColor(kLinkBlue);
    toLogin->titleLabel()->setFont(Fonts::systemFont(14));
    // The 4 extra points give the title some room in its button.
    const double loginWidth = textWidth(toLogin->title(), Fonts::systemFont(14)) + 4;
    // Half of what the two leave free. With a width of 375 and parts of 64 and 60 points, the pair
    // starts at (375 - 124) / 2 = 125.5.
    const double left = (width - haveWidth - loginWidth) / 2;
    Geometry::setFrame(haveAccount, QRectF(left, y, haveWidth, 20));
    Geometry::setFrame(toLogin, QRectF(left + haveWidth, y, loginWidth, 20));
    toLogin->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { toLogBtn(); }, this);

    // The rounded grey ground of each field, drawn behind it.
    for (TextField* field : {static_cast<TextField*>(m_rePasswordTextField), static_cast<TextField*>(m_userNameTextField),
                             static_cast<TextField*>(m_verificationCodeField), static_cast<TextField*>(m_passwordTextField)}) {
        // Copies the frame of the finished field, so this loop has to come after all four fields
        // are placed.
        auto* ground = new QWidget(root);
        ground->setObjectName(field->objectName() + QStringLiteral("Ground"));
        Geometry::setFrame(ground, Geometry::frame(field));
        Geometry::setBackgroundColor(ground, kFieldBackground);
        Geometry::setCornerRadius(ground, 23);
        Geometry::setUserInteractionEnabled(ground, false);
        // A widget created later lies above its earlier siblings, so without this the ground would
        // cover the field it belongs to.
        ground->stackUnder(field);
    }
}

// Reads a field by tag. It gives an empty string when no text field is found under that tag, so
// callers cannot tell a missing field from an empty one.
QString RCDRegisterViewController::fieldText(int tag) const
{
    if (auto* field = qobject_cast<TextField*>(Geometry::viewWithTag(viewIfLoaded(), tag)))
        return field->text();
    return {};
}

// Chooses from the length alone: no text is dark grey and off, exactly 11 characters is blue and
// on, any other length is light grey and off. Typing the 11th digit turns the button on and a 12th
// turns it off again. The characters themselves are not looked at.
void RCDRegisterViewController::setGetCodeButtonState(const QString& phone)
{
    Button* button = m_getVerificationCodeBt;
    if (phone.isEmpty()) {
        button->setEnabled(false);
        Geometry::setBackgroundColor(button, kDarkGrey);
    } else if (phone.size() == 11) {
        button->setEnabled(true);
        Geometry::setBackgroundColor(button, kBlue);
    } else {
        button->setEnabled(false);
        Geometry::setBackgroundColor(button, kLightGrey);
    }
}

void RCDRegisterViewController::textFieldDidChange(TextField* textField)
{
    if (!textField)
        return;
    // Only the phone field drives the code button and m_phoneNumber; the other fields go straight
    // to the font and the register rule.
    if (Geometry::tag(textField) == kPhoneTag) {
        setGetCodeButtonState(textField->text());
        // Emptying the field leaves the last non-empty number in m_phoneNumber. The code button is
        // off at that moment, and the next character typed replaces the number.
        if (!textField->text().isEmpty())
            m_phoneNumber = textField->text();
    }
    // The field starts in the system font, used for the placeholder as well, and changes to this
    // one from its first edit on.
    textField->setFont(Fonts::font(QStringLiteral("Heiti SC"), 14));
    applyRegisterButtonRule();
}

// Ready means that all four fields hold text and the agreement is ticked. Lengths and characters
// are not judged here; checkContent does that on the tap. Anything that changes one of these five
// inputs has to call this again, or the button shows an old state.
void RCDRegisterViewController::applyRegisterButtonRule()
{
    const bool ready = !fieldText(kPhoneTag).isEmpty() && !fieldText(kCodeTag).isEmpty()
                       && !fieldText(kPasswordTag).isEmpty() && !fieldText(kUserNameTag).isEmpty() && m_protocolTicked;
    m_loginButton->setEnabled(ready);
    Geometry::setBackgroundColor(m_loginButton, ready ? kBlue : kLightGrey);
}

void RCDRegisterViewController::confirmProtocolBtnClick(Button* sender)
{
    m_protocolTicked = !m_protocolTicked;
    if (sender)
        sender->setSelected(m_protocolTicked);
    // The picture is swapped by hand next to the selected state, so both must follow
    // m_protocolTicked.
    m_confirmProtocolBtn->setImage(Images::named(m_protocolTicked ? QStringLiteral("Group 4") : QStringLiteral("Rectangle 5")));
    applyRegisterButtonRule();
}

// The whole text has to match, not just a part of it, because the pattern is anchored at both
// ends. An invalid pattern counts as no match.
bool RCDRegisterViewController::baseCheckForRegEx(const QString& pattern, const QString& text)
{
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return expression.isValid() && expression.match(text).hasMatch();
}

// Holds the user to a valid name when leaving the user name field; the other fields may be left at
// any time. The length is tested first, so a short name gets the length message even if its
// characters are wrong too.
bool RCDRegisterViewController::textFieldShouldEndEditing(TextField& field)
{
    if (Geometry::tag(&field) != kUserNameTag)
        return true;
    const QString name = field.text();
    if (name.size() < 5 || name.size() > 20) {
        toast(L(u"用户名长度为5-20位"));
        return false;
    }
    // A letter first, then letters or digits only: "abc12" passes, while "1abcd" and "abc_1" are
    // refused.
    if (!baseCheckForRegEx(QStringLiteral("[a-zA-Z][a-zA-Z0-9]+"), name)) {
        toast(L(u"第一个字符为字母，其他的可以是字母或者数字"));
        return false;
    }
    return true;
}

// The return key closes the keyboard in whichever field has it.
bool RCDRegisterViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void RCDRegisterViewController::touchesBegan(const QList<Touch>&)
{
    Responder::endEditing(view(), true);
}

void RCDRegisterViewController::getVerficationCode()
{
    // Tests the remembered number rather than the field. It repeats the button's length rule, so a
    // direct call with another length sends nothing.
    if (m_phoneNumber.size() != 11) {
        toast(L(u"手机号输入有误"));
        return;
    }
    // The button stays as it is while the request runs: each tap asks for a code.
    Retained self(this);
    TOAboutLoginManager::acquireCodeWithMobile(m_phoneNumber, [self](int result, const QVariant& data) {
        if (!self)
            return;
        // 1 is the success result. The countdown starts only then; after any other result the
        // button is still visible and the user can ask again at once.
        if (result == 1) {
            self->m_getVerificationCodeBt->hide();
            self->m_countDownLable->show();
            self->CountDown(kCountDownStart);
        } else {
            TOShowLoding::sharedInstance().showText(LoginScreenKit::messageFromData(data));
        }
    });
}

// Starts the wait for another code. The caller has already hidden the button and shown the label;
// this method and timeFireMethod undo that when the time is over.
void RCDRegisterViewController::CountDown(int seconds)
{
    // A second code answered while counting counts anew; the earlier timer must not tick beside it.
    stopCountDown();
    // Set before the timer starts, since each tick counts this member down.
    m_seconds = seconds;
    if (m_seconds < 1) {
        // Nothing to wait for: the button comes back at once.
        m_seconds = 0;
        m_countDownLable->hide();
        m_getVerificationCodeBt->show();
        m_countDownLable->setText(L(u"60秒后发送"));
        return;
    }
    // Repeats every 1000 ms until stopCountDown invalidates it.
    m_countDownTimer = Timer::scheduledTimer(1000, true, this, [this](Timer&) { timeFireMethod(); });
}

// One tick. Starting from 3, the ticks leave 2, 1 and 0; at 0 the timer stops and the button takes
// the label's place again.
void RCDRegisterViewController::timeFireMethod()
{
    --m_seconds;
    // The number is put in after translation, so a translated text has to keep the "%d" mark or it
    // will show no seconds.
    m_countDownLable->setText(L(u"%d秒后发送").replace(QStringLiteral("%d"), QString::number(m_seconds)));
    if (m_seconds <= 0) {
        m_seconds = 0;
        stopCountDown();
        m_countDownLable->hide();
        m_getVerificationCodeBt->show();
        // Puts the opening text back, so that the label does not appear with an old number before
        // the first tick of the next countdown.
        m_countDownLable->setText(L(u"60秒后发送"));
    }
}

// May be called at any time, also with no timer running. Clearing the pointer keeps a second call
// from invalidating the same timer again.
void RCDRegisterViewController::stopCountDown()
{
    if (m_countDownTimer)
        m_countDownTimer->invalidate();
    m_countDownTimer = nullptr;
}

// Shows the message of the first failing rule and gives false; true means that no rule failed.
// Every condition is worked out when the table is built, and the order of the rows decides which
// message wins.
bool RCDRegisterViewController::checkContent()
{
    const QString phone = fieldText(kPhoneTag);
    const QString password = fieldText(kPasswordTag);
    const QString name = fieldText(kUserNameTag);
    struct Check {
        bool fails;
        const char16_t* message;
    };
    // The empty rows stand before the too-short ones because empty text fails both: a name of size
    // 0 is also <= 4, and the user should read that it is missing. For the name, sizes 5 to 20
    // pass, while 4 and 21 do not.
    const Check checks[] = {
        {phone.isEmpty(), u"手机号不能为空!"},
        {password.size() >= 17, u"密码不能大于16位!"},
        {password.isEmpty(), u"密码不能为空!"},
        {password.size() <= 5, u"密码不能小于6位!"},
        {name.isEmpty(), u"用户名不能为空!"},
        {name.size() >= 21, u"用户名不能大于20位!"},
        {name.size() <= 4, u"用户名不能小于5位!"},
        {name.contains(QLatin1Char(' ')), u"用户名中不能有空格!"},
    };
    for (const Check& check : checks) {
        if (check.fails) {
            toast(L(check.message));
            return false;
        }
    }
    return true;
}

// Checks, sends and handles the answer. The values are copied out of the fields before the request
// goes out, and the screen is touched again only in the answer.
void RCDRegisterViewController::btnDoneClicked(Button*)
{
    // Each tap that passes the checks sends: the button stays usable while a request runs.
    if (!checkContent())
        return;
    const QString phone = fieldText(kPhoneTag);
    const QString code = fieldText(kCodeTag);
    const QString password = fieldText(kPasswordTag);
    const QString name = fieldText(kUserNameTag);
    // Counts the requests still waiting for an answer. It is a number and not a flag because
    // several can be under way at once.
    ++m_registrations;
    Retained self(this);
    TOAboutLoginManager::userRegisterWithMobile(
        phone, password, code, QStringLiteral(""), name, QStringLiteral(""), [self](int result, const QVariant& data) {
            if (!self)
                return;
            // Comes before the result is tested, so that failed requests are counted off as well.
            --self->m_registrations;
            if (result != 1) {
                TOShowLoding::sharedInstance().showText(LoginScreenKit::messageFromData(data));
                return;
            }
            // Has to run before the pop below, because it reads the name and password from this
            // screen's fields.
            self->saveUserDefault();
            UserDefaults& defaults = UserDefaults::standard();
            defaults.setObject(TOAboutLoginManager::storableValue(data), QStringLiteral("myInfo"));
            defaults.synchronize();
            toast(L(u"注册成功"));
            // Without a navigation controller the account is still stored and the message shown,
            // but the screen stays.
            if (NavigationController* navigation = self->navigationController())
                navigation->popToRootViewController(true);
        });
}

// Called once the server has accepted the account. The notification is posted last, after the
// three values are written, so that its observers can read them.
void RCDRegisterViewController::saveUserDefault()
{
    UserDefaults& defaults = UserDefaults::standard();
    // The remembered login is the new account's name: the login screen fills it in and the
    // automatic login signs in with it, as the server takes an account name or a phone number.
    // The calling code is the mainland one this screen's 11-digit numbers have.
    defaults.setObject(fieldText(kUserNameTag), QStringLiteral("USERLogin_phoneNumber"));
    defaults.setObject(fieldText(kPasswordTag), QStringLiteral("USERLogin_phonePwd"));
    defaults.setObject(QStringLiteral("86"), QStringLiteral("USERLogin_phoneCode"));
    defaults.synchronize();
    NotificationCenter::defaultCenter().post(kRegisterSuccessNotification);
}

void RCDRegisterViewController::toLogBtn()
{
    if (navigationController())
        popOffItsStack(this);
}

// Lifts the whole root view to make room for the keyboard. It does nothing before the view is
// loaded.
void RCDRegisterViewController::keyboardWillShow(const QVariantMap&)
{
    QWidget* root = viewIfLoaded();
    if (!root)
        return;
    // The rest position is recorded only on the first show. If a second show came while the view
    // was already lifted to -50, recording again would lift it to -164 and the later hide would
    // bring it back only to -50.
    if (!m_keyboardMoved) {
        m_restY = Geometry::frame(root).y();
        m_keyboardMoved = true;
    }
    const QRectF frame = Geometry::frame(root);
    // Worked out from the rest position and not from the current one, so repeated shows end at the
    // same place: 64 - 114 = -50.
    const double target = m_restY - kKeyboardLift;
    Animation::animate(kKeyboardMoveMs, [root, frame, target] {
        Geometry::setFrame(root, QRectF(QPointF(0, target), frame.size()));
    });
}

// Brings the view back to the recorded position. A hide with no show before it is ignored, as
// m_restY would then hold no position from this round.
void RCDRegisterViewController::keyboardWillHide(const QVariantMap&)
{
    QWidget* root = viewIfLoaded();
    if (!root || !m_keyboardMoved)
        return;
    // Cleared so that the next show records the rest position afresh.
    m_keyboardMoved = false;
    const QRectF frame = Geometry::frame(root);
    const double target = m_restY;
    Animation::animate(kKeyboardMoveMs, [root, frame, target] {
        Geometry::setFrame(root, QRectF(QPointF(0, target), frame.size()));
    });
}
