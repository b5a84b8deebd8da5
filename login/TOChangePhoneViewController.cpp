/*
 * Runs a one-page form with a phone code, a number and an SMS code, and checks the input locally.
 * viewDidLoad sets the title and builds the controls, whose taps come back to the handler methods
 * through lambdas. The left view opens a country list that writes the chosen prefix into the
 * label, while both buttons pass the number through checkNumber. The countdown is a separate state
 * machine over m_timer, m_timerIsRun and m_seconds, and it sets the code button's title and
 * enabled state while it runs.
 */
#include "login/TOChangePhoneViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringFormat.h"
#include "app/TOShowMessage.h"
#include "login/TOCountryViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/gestures/TapGesture.h"

namespace {

const QColor kGreen(64, 194, 46);
constexpr qint64 kResendSeconds = 60;
constexpr int kTickMs = 1000;

// Looks up the localised text itself, so callers pass the untranslated key.
void showNotice(const QString& text)
{
    TOShowMessage::showOnKeyWindowWithMessage(AppLocalizedString(text), TOChangePhoneViewController::kNoticeSeconds);
}

}  // namespace

TOChangePhoneViewController::TOChangePhoneViewController(QObject* parent) : BaseViewController(parent) {}

void TOChangePhoneViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    customNavigationBar();
    setSubViewsInSelfView();
}

void TOChangePhoneViewController::customNavigationBar()
{
    setTitle(AppLocalizedString(QStringLiteral("修改手机号")));
}

// Computes each frame once from the width the view has now, so it has to run after the view exists
// with its size.
void TOChangePhoneViewController::setSubViewsInSelfView()
{
    Geometry::setBackgroundColor(view(), QColor(235, 235, 235));
    const double width = Geometry::bounds(view()).width();

    auto* panel = new QWidget(view());
    Geometry::setBackgroundColor(panel, Qt::white);
    Geometry::setFrame(panel, QRectF(0, 15, width, 100));

    // The phone code at the left of the number row; a tap opens the country list.
    m_leftView = new QWidget(panel);
    m_leftView->setObjectName(QStringLiteral("leftView"));
    Geometry::setFrame(m_leftView, QRectF(0, 0, 80, 50));
    m_phoneCodeLabel = new Label(QStringLiteral("+86"), m_leftView);
    m_phoneCodeLabel->setObjectName(QStringLiteral("phoneCodeLabel"));
    m_phoneCodeLabel->setFont(Fonts::systemFont(16));
    m_phoneCodeLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_phoneCodeLabel, QRectF(0, 0, 80, 50));
    new TapGesture(m_leftView, [this](GestureRecognizer&) { leftViewOnTap(); });
    auto* divider = new QWidget(panel);
    Geometry::setBackgroundColor(divider, QColor(204, 204, 204));
    Geometry::setFrame(divider, QRectF(80, 12, 0.5, 26));

    // Builds both text fields with this object as their delegate, which is how
    // textFieldShouldReturn gets called for either one. The empty left view, 10 wide and shown at
    // all times, keeps the text off the field's edge.
    const auto makeField = [&](const QString& name, const QString& placeholder, const QRectF& frame) {
        auto* field = new TextField(panel);
        field->setObjectName(name);
        field->setDelegate(this);
        field->setKeyboardType(KeyInput::KeyboardType::PhonePad);
        field->setClearButtonMode(TextField::ViewMode::WhileEditing);
        field->setFont(Fonts::systemFont(16));
        field->setPlaceholder(placeholder);
        auto* margin = new QWidget;
        Geometry::setFrame(margin, QRectF(0, 0, 10, 10));
        field->setLeftView(margin);
        field->setLeftViewMode(TextField::ViewMode::Always);
        Geometry::setFrame(field, frame);
        return field;
    };
    m_phoneTextField = makeField(QStringLiteral("phoneTextField"), AppLocalizedString(QStringLiteral("请输入手机号码")),
                                 QRectF(81, 0, width - 81 - 10, 50));
    // The number is copied only here, so setPhoneStr reaches the field only when called before the
    // view loads.
    m_phoneTextField->setText(m_phoneStr);
    auto* line = new QWidget(panel);
    Geometry::setBackgroundColor(line, QColor(204, 204, 204));
    Geometry::setFrame(line, QRectF(10, 49.5, width - 10, 0.5));
    m_codeTextField = makeField(QStringLiteral("codeTextField"), AppLocalizedString(QStringLiteral("请输入验证码")),
                                QRectF(0, 50, width - 130, 50));

    m_codeButton = new Button(ButtonType::Custom, panel);
    m_codeButton->setObjectName(QStringLiteral("codeButton"));
    m_codeButton->setTitle(AppLocalizedString(QStringLiteral("获取验证码")));
    m_codeButton->setTitleColor(kGreen);
    // This colour shows during the countdown, when timerTick disables the button.
    m_codeButton->setTitleColor(QColor(0, 1, 0), ControlStateFlag::Disabled);
    m_codeButton->titleLabel()->setFont(Fonts::systemFont(15));
    m_codeButton->setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
    Geometry::setFrame(m_codeButton, QRectF(width - 130, 50, 120, 50));
    m_codeButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { codeButtonOnClick(); }, this);

    m_sureButton = new Button(ButtonType::Custom, view());
    m_sureButton->setObjectName(QStringLiteral("sureButton"));
    m_sureButton->setTitle(AppLocalizedString(QStringLiteral("确定")));
    m_sureButton->setTitleColor(Qt::white);
    m_sureButton->titleLabel()->setFont(Fonts::systemFont(17));
    Geometry::setBackgroundColor(m_sureButton, kGreen);
    m_sureButton->setBorder(0.5, QColor(43, 174, 25));
    m_sureButton->setCornerRadius(5);
    m_sureButton->setClipsToBounds(true);
    // The top is the panel's offset, its height and a gap: 15 + 100 + 30 = 145.
    Geometry::setFrame(m_sureButton, QRectF(15, 15 + 100 + 30, width - 30, 46));
    m_sureButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { sureButtonOnClick(); }, this);
}

void TOChangePhoneViewController::leftViewOnTap()
{
    // Created without a parent, so it is deleted below when there is no navigation controller to
    // receive it.
    auto* countries = new TOCountryViewController;
    // The block may run after this page is gone; the guarded pointer then turns it into a no-op.
    // An empty prefix leaves the label as it was, and "44" gives "+44".
    QPointer<TOChangePhoneViewController> self(this);
    countries->setSelectCountryBlock([self](const QString&, const QString& prefix) {
        if (self && !prefix.isEmpty())
            self->m_phoneCodeLabel->setText(QStringLiteral("+") + prefix);
    });
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(countries, true);
    else
        delete countries;
}

// Tests for empty input first, so a blank field gets the request for a number and not the message
// about a wrong one. At most one notice appears per call.
bool TOChangePhoneViewController::checkNumber(const QString& number)
{
    if (number.isEmpty()) {
        showNotice(QStringLiteral("请输入手机号码"));
        return false;
    }
    if (!StringFormat::verificationIsValidWithPhoneNumberStr(number)) {
        showNotice(QStringLiteral("请输入正确的手机号"));
        return false;
    }
    return true;
}

void TOChangePhoneViewController::codeButtonOnClick()
{
    // A valid number ends the action: no code is asked for and no countdown starts.
    checkNumber(m_phoneTextField->text());
}

void TOChangePhoneViewController::startTime()
{
    // A second start during a countdown is ignored; otherwise two timers would both lower
    // m_seconds, and the first could no longer be stopped through m_timer.
    if (m_timerIsRun)
        return;
    m_timerIsRun = true;
    m_seconds = kResendSeconds;
    m_timer = Timer::scheduledTimer(kTickMs, true, this, [this](Timer&) { timerTick(); });
    // Ticks at once so that the title shows 60 and the button is disabled without waiting a second
    // for the timer.
    timerTick();
}

// Shows the remaining seconds and then lowers them. From a start at 60, the titles run from 60
// down to 1, and the tick that finds 0, a minute after the start, restores the button.
void TOChangePhoneViewController::timerTick()
{
    if (m_seconds <= 0) {
        // The timer repeats, so it has to be invalidated here; clearing the pointer and the flag
        // lets startTime run again.
        if (m_timer)
            m_timer->invalidate();
        m_timer = nullptr;
        m_timerIsRun = false;
        m_seconds = kResendSeconds;
        m_codeButton->setTitle(AppLocalizedString(QStringLiteral("发送验证码")));
        m_codeButton->setEnabled(true);
        return;
    }
    QString title = AppLocalizedString(QStringLiteral("xx后重新发送"));
    // The number goes in wherever the localised text holds "%@"; a text without that mark is shown
    // unchanged.
    title.replace(QStringLiteral("%@"), QString::number(m_seconds));
    // Set for the disabled state only, so the normal title stays untouched until the countdown
    // ends.
    m_codeButton->setTitle(title, ControlStateFlag::Disabled);
    m_codeButton->setEnabled(false);
    --m_seconds;
}

void TOChangePhoneViewController::sureButtonOnClick()
{
    // Editing ends before the checks, so the fields give up focus even when the input is rejected.
    Responder::endEditing(view(), true);
    if (!checkNumber(m_phoneTextField->text()))
        return;
    // Reached only with a number that passed, so a missing code is never reported together with a
    // bad number.
    if (m_codeTextField->text().isEmpty())
        showNotice(QStringLiteral("请输入验证码"));
    // A valid number with a code ends here: nothing is sent or stored.
}

bool TOChangePhoneViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

// Touches that reach the page itself end editing in whichever field is active.
void TOChangePhoneViewController::touchesEnded(const QList<Touch>& touches)
{
    BaseViewController::touchesEnded(touches);
    Responder::endEditing(view(), true);
}
