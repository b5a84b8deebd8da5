/*
 * Runs a form with a country row, a phone number with a button to request an SMS code, and a field
 * for that code. Edits in either text field pass through textFieldDidChange, which alone decides
 * after loading which buttons are enabled and how they are coloured. The country comes back from
 * ChooseCountryVc by notification and changes just the two labels. A code request starts the
 * countdown through a callback, and the countdown label keeps the seconds and the timer.
 */
#include "login/ChangeTeleNumWithCodeVc.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "login/ChooseCountryVc.h"
#include "login/LoginScreenKit.h"
#include "login/SmsCountdownLabel.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/text/TextField.h"

namespace {

// Background of both buttons while there is nothing to act on; light grey marks a number that has
// been started but has the wrong length.
const QColor kPaleBlue(148, 217, 242);
const QColor kLightGrey(170, 170, 170);
const QColor kGreyText(193, 193, 193);
// The exact length a number needs before a code can be requested. It is counted in characters,
// without the country code shown beside the field.
constexpr int kNumberLength = 11;

}  // namespace

ChangeTeleNumWithCodeVc::ChangeTeleNumWithCodeVc(QObject* parent) : BaseViewController(parent) {}

ChangeTeleNumWithCodeVc::~ChangeTeleNumWithCodeVc()
{
    // The handler registered in viewDidLoad captures this, so it has to be gone before the object
    // is, or a later post would call into a destroyed page.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Reads the countdown label's own value; before the view is loaded there is no label and the
// answer is 0.
int ChangeTeleNumWithCodeVc::Seconds() const
{
    return m_countDownLable ? m_countDownLable->Seconds() : 0;
}

Timer* ChangeTeleNumWithCodeVc::CountDownTimer() const
{
    return m_countDownLable ? m_countDownLable->CountDownTimer() : nullptr;
}

void ChangeTeleNumWithCodeVc::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // Registered once with the view and kept while ChooseCountryVc is on top, since that is when
    // the choice is posted.
    NotificationCenter::defaultCenter().addObserver(this, ChooseCountryVc::kChangeCountryAndCodeNoti,
                                                    [this](const Notification& n) { reloadContentView(n); });
    setTitle(AppLocalizedString(QStringLiteral("更改手机号")));
    const double width = Geometry::bounds(view()).width();
    const QFont font14 = Fonts::systemFont(14);

    auto* panel = new QWidget(view());
    Geometry::setBackgroundColor(panel, Qt::white);
    // Three rows of 48 points: country at 0, number at 48, code at 96.
    Geometry::setFrame(panel, QRectF(0, 20, width, 144));

    auto* countryCaption = new Label(AppLocalizedString(QStringLiteral("国家和地区")), panel);
    countryCaption->setFont(font14);
    countryCaption->setTextColor(Qt::black);
    countryCaption->sizeToFit();
    Geometry::setOrigin(countryCaption, QPointF(10, (48 - Geometry::bounds(countryCaption).height()) / 2));
    // The caption's width depends on the translated text, so the district label starts from its
    // fitted right edge. With a right edge of 80 the label begins at 90 and still ends 20 points
    // before the panel's edge.
    const double captionRight = Geometry::frame(countryCaption).right();

    m_chooseDistricL = new Label(m_distric, panel);
    m_chooseDistricL->setObjectName(QStringLiteral("chooseDistricL"));
    m_chooseDistricL->setFont(font14);
    m_chooseDistricL->setTextColor(kGreyText);
    m_chooseDistricL->setTextAlignment(TextAlignment::Right);
    // Needed for the tap below: this label doubles as the button that opens the country list.
    m_chooseDistricL->setUserInteractionEnabled(true);
    Geometry::setFrame(m_chooseDistricL, QRectF(captionRight + 10, 0, width - 20 - captionRight - 10, 48));
    new TapGesture(m_chooseDistricL, [this](GestureRecognizer&) { chooseDistrictap(); });

    auto* line1 = new QWidget(panel);
    Geometry::setBackgroundColor(line1, QColor(240, 240, 240));
    Geometry::setFrame(line1, QRectF(10, 47.5, width - 10, 0.5));

    m_teleArrowL = new Label(QStringLiteral("+86"), panel);
    m_teleArrowL->setObjectName(QStringLiteral("teleArrowL"));
    m_teleArrowL->setFont(font14);
    m_teleArrowL->setTextColor(Qt::black);
    Geometry::setFrame(m_teleArrowL, QRectF(10, 48, 50, 48));

    m_teleTextF = new TextField(panel);
    m_teleTextF->setObjectName(QStringLiteral("teleTextF"));
    m_teleTextF->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_teleTextF->setFont(Fonts::systemFont(15));
    m_teleTextF->setTextColor(kGreyText);
    m_teleTextF->setPlaceholder(AppLocalizedString(QStringLiteral("请输入您的手机号")));
    m_teleTextF->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    // The 21-point field is centred in its 48-point row: (48 - 21) / 2 = 13.5.
    Geometry::setFrame(m_teleTextF, QRectF(60, 48 + 13.5, width - 20 - 60, 21));
    // The handler reads both fields and both buttons, so no edit may be signalled until this
    // method has created them all.
    connect(m_teleTextF, &TextField::editingChanged, this, [this] { textFieldDidChange(m_teleTextF); });

    auto* line2 = new QWidget(panel);
    Geometry::setBackgroundColor(line2, QColor(240, 240, 240));
    Geometry::setFrame(line2, QRectF(10, 95.5, width - 10, 0.5));

    const QRectF buttonFrame(width - 20 - 80, 96, 80, 46);
    m_getVerificationCodeBt = new Button(ButtonType::Custom, panel);
    m_getVerificationCodeBt->setObjectName(QStringLiteral("getVerificationCodeBt"));
    m_getVerificationCodeBt->setTitle(AppLocalizedString(QStringLiteral("获取验证码")));
    m_getVerificationCodeBt->setTitleColor(Qt::white);
    // The title stays white when disabled, so the background colour alone shows the state.
    m_getVerificationCodeBt->setTitleColor(Qt::white, ControlStateFlag::Disabled);
    m_getVerificationCodeBt->titleLabel()->setFont(Fonts::font(QStringLiteral("Heiti SC"), 14));
    m_getVerificationCodeBt->setCornerRadius(23);
    m_getVerificationCodeBt->setClipsToBounds(true);
    // Starts disabled because the number field is empty; textFieldDidChange enables it.
    m_getVerificationCodeBt->setEnabled(false);
    Geometry::setBackgroundColor(m_getVerificationCodeBt, kPaleBlue);
    Geometry::setFrame(m_getVerificationCodeBt, buttonFrame);
    m_getVerificationCodeBt->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { getVerficationCode(); },
                                       this);

    // Takes the button it belongs to and gets the same frame, so the countdown appears in the
    // button's place. Being created later, it lies above the button.
    m_countDownLable = new SmsCountdownLabel(m_getVerificationCodeBt, panel);
    m_countDownLable->setFont(Fonts::font(QStringLiteral("Heiti SC"), 14));
    Geometry::setBackgroundColor(m_countDownLable, QColor(133, 133, 133));
    Geometry::setFrame(m_countDownLable, buttonFrame);

    m_validateTextF = new TextField(panel);
    m_validateTextF->setObjectName(QStringLiteral("validateTextF"));
    m_validateTextF->setFont(Fonts::systemFont(15));
    m_validateTextF->setTextColor(kGreyText);
    m_validateTextF->setPlaceholder(AppLocalizedString(QStringLiteral("请输入验证码")));
    m_validateTextF->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    // Ends 10 points before the code button, and is centred on that button's 46 points: (46 - 21)
    // / 2 = 12.5.
    Geometry::setFrame(m_validateTextF, QRectF(10, 96 + 12.5, buttonFrame.left() - 10 - 10, 21));
    connect(m_validateTextF, &TextField::editingChanged, this, [this] { textFieldDidChange(m_validateTextF); });

    m_nextBtn = new Button(ButtonType::Custom, view());
    m_nextBtn->setObjectName(QStringLiteral("nextBtn"));
    m_nextBtn->setTitle(AppLocalizedString(QStringLiteral("确定")));
    m_nextBtn->setTitleColor(Qt::white);
    m_nextBtn->setTitleColor(Qt::white, ControlStateFlag::Disabled);
    m_nextBtn->setCornerRadius(26);
    m_nextBtn->setClipsToBounds(true);
    m_nextBtn->setEnabled(false);
    Geometry::setBackgroundColor(m_nextBtn, kPaleBlue);
    Geometry::setFrame(m_nextBtn, QRectF(10, 20 + 144 + 20, width - 20, 46));
    m_nextBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { nextClick(); }, this);
}

// Takes the entry posted by ChooseCountryVc. A code of "852" turns the prefix into "+852" and the
// entry's name replaces the district text. An entry without a code is ignored whole, so the prefix
// and the name never get out of step.
void ChangeTeleNumWithCodeVc::reloadContentView(const Notification& notification)
{
    const QVariantMap entry = notification.object.toMap();
    const QString code = Values::string(entry.value(QStringLiteral("code")));
    if (code.isEmpty())
        return;
    m_teleArrowL->setText(QStringLiteral("+") + code);
    m_chooseDistricL->setText(Values::string(entry.value(QStringLiteral("country"))));
}

// The list page is created only once there is a controller to push it on, so nothing is left
// without an owner. The choice does not return here but arrives in reloadContentView.
void ChangeTeleNumWithCodeVc::chooseDistrictap()
{
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(new ChooseCountryVc, true);
}

void ChangeTeleNumWithCodeVc::textFieldDidChange(TextField* field)
{
    // Just the number field affects the code button; editing the SMS code leaves it as it is.
    if (field == m_teleTextF) {
        const QString number = m_teleTextF->text();
        // For example, an empty field gives pale blue and disabled, "138" gives light grey and
        // disabled, and 11 characters give blue and enabled.
        if (number.size() == kNumberLength) {
            m_getVerificationCodeBt->setEnabled(true);
            Geometry::setBackgroundColor(m_getVerificationCodeBt, LoginScreenKit::kEnabledBlue);
            // Stored only at full length, so this member holds the last complete number and not
            // necessarily the text now in the field.
            m_phoneNumber = number;
        } else {
            m_getVerificationCodeBt->setEnabled(false);
            Geometry::setBackgroundColor(m_getVerificationCodeBt, number.isEmpty() ? kPaleBlue : kLightGrey);
        }
    }
    // Checked after an edit in either field. It asks only that both hold some text; the number's
    // length plays no part here.
    const bool filled = !m_teleTextF->text().isEmpty() && !m_validateTextF->text().isEmpty();
    m_nextBtn->setEnabled(filled);
    Geometry::setBackgroundColor(m_nextBtn, filled ? LoginScreenKit::kEnabledBlue : kPaleBlue);
}

// Works from the stored number and not from the field. The length is tested again because this
// method is public and can be called without the button, for instance before any number was
// entered.
void ChangeTeleNumWithCodeVc::getVerficationCode()
{
    if (m_phoneNumber.size() != kNumberLength) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("手机号输入有误")));
        return;
    }
    // The phone code is only shown: the request carries the number as typed.
    LoginScreenKit::requestSmsCode(this, m_phoneNumber, [this] { CountDown(SmsCountdownLabel::kStartSeconds); });
}

// Passes straight to the countdown label, which exists only once viewDidLoad has run; the same
// holds for timeFireMethod.
void ChangeTeleNumWithCodeVc::CountDown(int seconds)
{
    m_countDownLable->CountDown(seconds);
}

void ChangeTeleNumWithCodeVc::timeFireMethod()
{
    m_countDownLable->timeFireMethod();
}

void ChangeTeleNumWithCodeVc::nextClick()
{
    // The confirm button has no action: the number is neither sent nor stored.
}
