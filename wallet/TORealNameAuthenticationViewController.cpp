#include "wallet/TORealNameAuthenticationViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/StringFormat.h"
#include "login/TOGetCodeButton.h"
#include "net/TOAboutLoginManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/TextField.h"
#include "profile/TOMyManager.h"
#include "storage/TOSQDBAccountDataModel.h"
#include "wallet/ChangeArt.h"
#include "wallet/SmsCodeForm.h"

#include <QRegularExpression>

TORealNameAuthenticationViewController::TORealNameAuthenticationViewController(QObject* parent)
    : BaseViewController(parent)
{
}

bool TORealNameAuthenticationViewController::judgeIdentityStringValid(const QString& text)
{
    if (text.size() != 18)
        return false;
    static const QRegularExpression shape(QStringLiteral(
        "^[1-9]\\d{5}[1-9]\\d{3}((0\\d)|(1[0-2]))(([0-2]\\d)|(3[0-1]))\\d{3}[0-9Xx]\\z"));
    if (!shape.match(text).hasMatch())
        return false;
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (text.at(i).unicode() - u'0') * kWeights[i];
    const int remainder = sum % 11;
    const QChar last = text.at(17);
    if (remainder == 2)
        return last == u'X' || last == u'x';
    static const QString kCheck = QStringLiteral("10X98765432");
    return last == kCheck.at(remainder);
}

bool TORealNameAuthenticationViewController::checkPhone(const QString& phone)
{
    if (phone.isEmpty()) {
        showText(QStringLiteral("请输入手机号码"));
        return false;
    }
    if (!StringFormat::verificationIsValidWithPhoneNumberStr(phone)) {
        showText(QStringLiteral("手机号码格式有误"));
        return false;
    }
    return true;
}

void TORealNameAuthenticationViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("实名认证")));
    QWidget* root = view();
    const double width = Screen::bounds().width();
    constexpr double kRow = SmsCodeForm::kRowHeight;
    const SmsCodeForm::Form form = SmsCodeForm::build(
        root, SmsCodeForm::countryTitle(AppLocalizedString(QStringLiteral("中国"))),
        [this](QWidget* panel) -> Button* {
            m_getCodeBtn = new TOGetCodeButton(ButtonType::Custom, panel);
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

    m_nameTF = ChangeArt::makeFormField(panel, QRectF(15, 3 * kRow, width - 30, kRow), QStringLiteral("nameTF"));
    m_nameTF->setPlaceholder(AppLocalizedString(QStringLiteral("姓名")));
    m_idcardTF = ChangeArt::makeFormField(panel, QRectF(15, 4 * kRow, width - 30, kRow), QStringLiteral("idcardTF"));
    m_idcardTF->setPlaceholder(AppLocalizedString(QStringLiteral("身份证号")));
    m_idcardTF->setKeyboardType(KeyInput::KeyboardType::ASCIICapable);
    m_completBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapCompletBtn(m_completBtn); }, this);
}

void TORealNameAuthenticationViewController::tapCountryDistanceBtn(Button*)
{
    SmsCodeForm::pickCountry(this, m_chooseCountryBtn, m_phoneCodeTF);
}

void TORealNameAuthenticationViewController::textFieldTextShouldChanged(TextField* field)
{
    SmsCodeForm::phoneCodeChanged(field, m_chooseCountryBtn);
}

void TORealNameAuthenticationViewController::tapGetCodeBtn(Button*)
{
    const QString phone = m_phoneTF->text();
    if (!checkPhone(phone))
        return;
    if (phone != UserDefaults::standard().stringForKey(QStringLiteral("USERLogin_phoneNumber"))) {
        showText(QStringLiteral("请输入当前用户手机号"));
        return;
    }
    m_getCodeBtn->timeFailBeginFrom(60);
    TOAboutLoginManager::acquireCodeWithMobile(m_phoneCodeTF->text() + phone, [](int, const QVariant&) {});
}

void TORealNameAuthenticationViewController::tapCompletBtn(Button*)
{
    const QString phone = m_phoneTF->text();
    if (!checkPhone(phone))
        return;
    if (m_codeTF->text().isEmpty()) {
        showText(QStringLiteral("请输入您收到的手机验证码"));
        return;
    }
    if (m_nameTF->text().isEmpty()) {
        showText(QStringLiteral("请输入姓名"));
        return;
    }
    if (m_idcardTF->text().isEmpty()) {
        showText(QStringLiteral("请输入身份证号"));
        return;
    }
    if (m_phoneCodeTF->text().isEmpty()) {
        showText(QStringLiteral("请输入区号"));
        return;
    }
    if (m_phoneCodeTF->text() == QStringLiteral("+86")
        && !StringFormat::verificationIsValidWithIDCardStr(m_idcardTF->text())) {
        showText(QStringLiteral("请输入正确的身份证号"));
        return;
    }
    Retained self(this);
    TOMyManager::updateAutheWithUserId(
        StringExtension::acquireUserId(), m_phoneCodeTF->text() + phone, m_codeTF->text(), m_nameTF->text(),
        m_idcardTF->text(), [self](int result, const QVariant&) {
            if (!self)
                return;
            if (result != 1) {
                self->showText(QStringLiteral("提交失败，请重试"));
                return;
            }
            self->showText(QStringLiteral("信息已提交，请等待审核"));
            TOSQDBAccountDataModel::sharedInstance().updataisAuth(QStringLiteral("1"));
            Dispatch::after(1000, [self] {
                if (self)
                    self->popViewController();
            });
        });
}
