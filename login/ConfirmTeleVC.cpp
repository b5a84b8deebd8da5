/*
 * Shows a masked phone number, has an SMS code sent to it and passes the typed code on to the next
 * controller. The phone and user name have to be set before the view loads, because viewDidLoad
 * fills the masked label once. A successful request starts the countdown label, which holds the
 * seconds and timer that the accessors here report. The code isn't checked on this screen; it
 * travels with the name and number to ChangeCodeStepTwoVC.
 */
#include "login/ConfirmTeleVC.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "login/ChangeCodeStepTwoVC.h"
#include "login/LoginScreenKit.h"
#include "login/RCUnderlineTextField.h"
#include "login/SmsCountdownLabel.h"
#include "net/TOAboutLoginManager.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"

ConfirmTeleVC::ConfirmTeleVC(QObject* parent) : BaseViewController(parent) {}

QString ConfirmTeleVC::maskedPhone(const QString& phone)
{
    // For example "13800001234" becomes "138****1234"; with seven characters or fewer nothing
    // follows the stars.
    return QStringLiteral("%1****%2").arg(phone.left(3), phone.mid(7));
}

Timer* ConfirmTeleVC::CountDownTimer() const
{
    // The label is created in viewDidLoad, so before that the answer is null here and 0 in
    // Seconds().
    return m_countDownLable ? m_countDownLable->CountDownTimer() : nullptr;
}

int ConfirmTeleVC::Seconds() const
{
    return m_countDownLable ? m_countDownLable->Seconds() : 0;
}

void ConfirmTeleVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("找回密码")));
    Geometry::setBackgroundColor(view(), Qt::white);
    const double width = Geometry::bounds(view()).width();

    auto* hint = new Label(AppLocalizedString(QStringLiteral("该账号绑定的手机号为:")), view());
    hint->setFont(Fonts::systemFont(14));
    hint->setTextColor(Color::lightGrey());
    hint->sizeToFit();
    // Centring needs the label's final width, hence sizeToFit first.
    Geometry::setOrigin(hint, QPointF((width - Geometry::bounds(hint).width()) / 2, 20));

    auto* number = new Label(maskedPhone(m_phone), view());
    number->setObjectName(QStringLiteral("maskedPhoneLabel"));
    number->setFont(Fonts::boldSystemFont(40));
    number->setTextColor(Qt::black);
    number->sizeToFit();
    const double numberTop = Geometry::frame(hint).bottom() + 20;
    Geometry::setOrigin(number, QPointF((width - Geometry::bounds(number).width()) / 2, numberTop));

    const double fieldTop = Geometry::frame(number).bottom() + 15;
    m_validateNumTextField = new RCUnderlineTextField(view());
    m_validateNumTextField->setObjectName(QStringLiteral("validateNumTextField"));
    LoginScreenKit::styleEntryField(m_validateNumTextField, AppLocalizedString(QStringLiteral("验证码")));
    m_validateNumTextField->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    m_validateNumTextField->setDelegate(this);
    // The 162 points left free at the right hold a 15-point gap, a 119-point code button and the
    // 28-point margin.
    Geometry::setFrame(m_validateNumTextField, QRectF(28, fieldTop, width - 28 - 162, LoginScreenKit::kRowHeight));
    connect(m_validateNumTextField, &TextField::editingChanged, this, &ConfirmTeleVC::textfieldDidChanges);

    // Runs after the field has its frame, because both buttons are placed from it.
    std::tie(m_getValidataNumBtn, m_countDownLable, m_nextBtn) = LoginScreenKit::addCodeButtons(
        view(), m_validateNumTextField, this, [this] { getValidata(); }, [this] { nextClick(); });
}

void ConfirmTeleVC::textfieldDidChanges()
{
    LoginScreenKit::setFormButtonEnabled(m_nextBtn, !m_validateNumTextField->text().isEmpty());
}

bool ConfirmTeleVC::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void ConfirmTeleVC::getValidata()
{
    // No refusal callback is given, so a refusal appears as a toast and the countdown doesn't
    // start.
    LoginScreenKit::requestSmsCode(this, m_phone, [this] { CountDown(SmsCountdownLabel::kStartSeconds); });
}

void ConfirmTeleVC::CountDown(int seconds)
{
    m_countDownLable->CountDown(seconds);
}

void ConfirmTeleVC::timeFireMethod()
{
    m_countDownLable->timeFireMethod();
}

void ConfirmTeleVC::nextClick()
{
    const QString code = m_validateNumTextField->text();
    auto* stepTwo = new ChangeCodeStepTwoVC;
    stepTwo->setUserName(m_userName);
    stepTwo->setTeleNum(m_phone);
    stepTwo->setValidataNum(code);
    // Without a navigation controller nothing takes over the new controller, so it is deleted
    // here.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(stepTwo, true);
    else
        delete stepTwo;
}
