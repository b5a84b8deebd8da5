#include "wallet/TOLostPwdViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringMd5.h"
#include "app/TOShowLoding.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOAccountModel.h"
#include "platform/foundation/ClockTimer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/TextField.h"
#include "profile/TOMyManager.h"
#include "wallet/ChangeArt.h"
#include "wallet/PayPasswordState.h"
#include "wallet/SmsCodeForm.h"

#include <QRegularExpression>

TOLostPwdViewController::TOLostPwdViewController(QObject* parent)
    : BaseViewController(parent)
{
}

QString TOLostPwdViewController::valiMobile(const QString& mobile)
{
    static const QList<QRegularExpression> carriers{
        QRegularExpression(QRegularExpression::anchoredPattern(
            QStringLiteral("^((13[4-9])|(147)|(15[0-2,7-9])|(178)|(18[2-4,7-8]))\\d{8}|(1705)\\d{7}$"))),
        QRegularExpression(QRegularExpression::anchoredPattern(
            QStringLiteral("^((13[0-2])|(145)|(15[5-6])|(176)|(18[5,6]))\\d{8}|(1709)\\d{7}$"))),
        QRegularExpression(
            QRegularExpression::anchoredPattern(QStringLiteral("^((133)|(153)|(177)|(18[0,1,9]))\\d{8}$")))};
    for (const auto& carrier : carriers)
        if (carrier.match(mobile).hasMatch())
            return mobile;
    return {};
}

void TOLostPwdViewController::viewDidLoad()
{
    m_title = title();
    BaseViewController::viewDidLoad();
    // The opener's title holds over the base screen's loading.
    setTitle(AppLocalizedString(m_title));
}

void TOLostPwdViewController::creatUI()
{
    QWidget* root = view();
    const double width = Screen::bounds().width();
    constexpr double kRow = SmsCodeForm::kRowHeight;
    const SmsCodeForm::Form form = SmsCodeForm::build(
        root,
        QStringLiteral("  %1  %2").arg(AppLocalizedString(QStringLiteral("国家/地区")),
                                       AppLocalizedString(QStringLiteral("中国"))),
        [this](QWidget* panel) -> Button* {
            m_getCodeBtn = new Button(ButtonType::Custom, panel);
            return m_getCodeBtn;
        });
    QWidget* panel = form.panel;
    m_chooseCountryBtn = form.chooseCountryBtn;
    m_phoneCodeTF = form.phoneCodeTF;
    m_phoneTF = form.phoneTF;
    m_codeTF = form.codeTF;
    m_completBtn = form.completBtn;
    m_chooseCountryBtn->addTarget(ControlEventFlag::TouchUpInside,
                                  [this](Control*) { tapCountryDistanceBtn(m_chooseCountryBtn); }, this);
    QObject::connect(m_phoneCodeTF, &TextField::editingChanged, this,
                     [this] { textFieldTextShouldChanged(m_phoneCodeTF); });
    m_getCodeBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapGetCodeBtn(m_getCodeBtn); }, this);

    m_pwdTF = ChangeArt::makeFormField(panel, QRectF(15, 3 * kRow, width - 30, kRow), QStringLiteral("pwdTF"));
    m_confirmPwdTF =
        ChangeArt::makeFormField(panel, QRectF(15, 4 * kRow, width - 30, kRow), QStringLiteral("confirmPwdTF"));
    for (TextField* field : {m_pwdTF.data(), m_confirmPwdTF.data()})
        field->setSecureTextEntry(true);
    if (m_isPayPwd) {
        m_pwdTF->setPlaceholder(AppLocalizedString(QStringLiteral("请输入支付密码")));
        m_confirmPwdTF->setPlaceholder(AppLocalizedString(QStringLiteral("请输入确认支付密码")));
        m_pwdTF->setKeyboardType(KeyInput::KeyboardType::NumberPad);
        m_confirmPwdTF->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    } else {
        m_pwdTF->setPlaceholder(AppLocalizedString(QStringLiteral("请输入密码(6到20位字符组成)")));
        m_confirmPwdTF->setPlaceholder(AppLocalizedString(QStringLiteral("请输入确认密码")));
    }
    m_completBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapCompleteBtn(m_completBtn); }, this);
}

void TOLostPwdViewController::tapCountryDistanceBtn(Button*)
{
    SmsCodeForm::pickCountry(this, m_chooseCountryBtn, m_phoneCodeTF);
}

void TOLostPwdViewController::textFieldTextShouldChanged(TextField* field)
{
    SmsCodeForm::phoneCodeChanged(field, m_chooseCountryBtn);
}

void TOLostPwdViewController::tapGetCodeBtn(Button*)
{
    const QString phone = m_phoneTF->text();
    if (phone.isEmpty()) {
        showText(QStringLiteral("请输入手机号码"));
        return;
    }
    if (phone.size() != 11) {
        showText(QStringLiteral("请输入正确的手机号码"));
        return;
    }
    if (valiMobile(phone).isNull()) {
        m_phoneTF->setText(QString());
        return;
    }
    m_phoneTF->becomeFirstResponder();
    startCountdown();
    Retained self(this);
    TOAboutLoginManager::acquireCodeWithMobile(phone, [self, phone](int result, const QVariant& data) {
        if (!self)
            return;
        if (result == 1) {
            self->m_vfcode = Values::string(data);
            UserDefaults::standard().setString(phone, QStringLiteral("phoneTF"));
            UserDefaults::standard().synchronize();
            return;
        }
        // The value handed back, unchanged: a text as it is, an object or a list as its JSON.
        TOShowLoding::sharedInstance().showText(Values::isMissing(data) ? QString() : Values::describe(data));
        if (self->m_getCodeBtn)
            self->m_getCodeBtn->setEnabled(false);
        self->m_count = 0;
    });
}

void TOLostPwdViewController::startCountdown()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    m_count = 60;
    // The timer lives with the button: it can never touch a button that is gone.
    auto* timer = new ClockTimer(m_getCodeBtn);
    m_timer = timer;
    timer->setInterval(1000);
    QObject::connect(timer, &ClockTimer::timeout, m_getCodeBtn, [this] { countdownTick(); });
    timer->start();
    countdownTick();
}

void TOLostPwdViewController::countdownTick()
{
    if (!m_getCodeBtn)
        return;
    if (m_count <= 0) {
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
        }
        m_getCodeBtn->setEnabled(true);
        Geometry::setUserInteractionEnabled(m_getCodeBtn, true);
        m_getCodeBtn->setTitle(AppLocalizedString(QStringLiteral("重新获取验证码")));
        return;
    }
    --m_count;
    UserDefaults::standard().setInteger(m_count, QStringLiteral("timeOut"));
    UserDefaults::standard().synchronize();
    m_getCodeBtn->setEnabled(true);
    Geometry::setUserInteractionEnabled(m_getCodeBtn, false);
    m_getCodeBtn->setTitle(QStringLiteral("%1秒后重试").arg(m_count));
}

void TOLostPwdViewController::tapCompleteBtn(Button*)
{
    if (m_phoneTF->text().isEmpty()) {
        showText(QStringLiteral("请输入手机号码"));
        return;
    }
    if (m_codeTF->text().isEmpty()) {
        showText(QStringLiteral("请输入手机验证码"));
        return;
    }
    const QString pwd = m_pwdTF->text();
    const QString confirm = m_confirmPwdTF->text();
    if (!m_isPayPwd) {
        if (pwd.isEmpty())
            showText(QStringLiteral("请输入密码"));
        else if (pwd.size() < 6)
            showText(QStringLiteral("密码至少6位以上哦"));
        else if (confirm.isEmpty())
            showText(QStringLiteral("请输入确认密码"));
        else if (pwd != confirm)
            showText(QStringLiteral("两次密码不符,请重新输入"));
        return;
    }
    if (pwd.isEmpty()) {
        showText(QStringLiteral("请输入支付密码"));
        return;
    }
    if (pwd.size() != 6) {
        showText(QStringLiteral("支付密码只能是6位数字哦"));
        return;
    }
    if (confirm.isEmpty()) {
        showText(QStringLiteral("请输入确认支付密码"));
        return;
    }
    if (pwd != confirm) {
        showText(QStringLiteral("两次密码不符,请重新输入"));
        return;
    }
    // The typed code must be the one the server handed back for this phone's request.
    if (m_vfcode.isEmpty() || m_codeTF->text() != m_vfcode) {
        showText(QStringLiteral("验证码有误,请重新输入!"));
        return;
    }
    Retained self(this);
    TOMyManager::setOrUpdatePayPassword(pwd, QString(QLatin1String("")), QString(QLatin1String("")),
                                        [self, pwd](int result, const QVariant&) {
                                            if (!self)
                                                return;
                                            if (result == 1) {
                                                self->showText(QStringLiteral("您已成功设置支付密码"));
                                                // Only the marker: no password or hash stays on the device.
                                                PayPasswordState::markSet();
                                                self->m_vfcode.clear();
                                                QPointer<TOLostPwdViewController> screen(self.get());
                                                Dispatch::after(1000, [screen] {
                                                    if (screen)
                                                        screen->popViewController();
                                                });
                                                return;
                                            }
                                            // The current password, as the user's record keeps its digest.
                                            const bool same = StringMd5::md5(pwd) == TOAccountModel::myself().payInfo;
                                            self->showText(same ? QStringLiteral("不能设置原密码")
                                                                : QStringLiteral("设置失败，请重试"));
                                        });
}
