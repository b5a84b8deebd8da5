#include "wallet/TORealNameAuthenticationViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/StringFormat.h"
#include "login/TOCountryGroupModel.h"
#include "login/TOCountryViewController.h"
#include "login/TOGetCodeButton.h"
#include "net/TOAboutLoginManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/TextField.h"
#include "profile/TOMyManager.h"
#include "storage/TOSQDBAccountDataModel.h"
#include "wallet/ChangeArt.h"

#include <QRegularExpression>

namespace {

QString realNameCountryTitle(const QString& country)
{
    return QStringLiteral("  %1   %2").arg(AppLocalizedString(QStringLiteral("国家/地区")), country);
}

}  // namespace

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

void TORealNameAuthenticationViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("实名认证")));
    QWidget* root = view();
    const double width = Screen::bounds().width();
    constexpr double kRow = 50;
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    QWidget* panel = ChangeArt::makeFormPanel(root, 15, width, 5, kRow);

    m_chooseCountryBtn = new Button(ButtonType::Custom, panel);
    m_chooseCountryBtn->setObjectName(QStringLiteral("chooseCountryBtn"));
    m_chooseCountryBtn->setTitle(realNameCountryTitle(AppLocalizedString(QStringLiteral("中国"))));
    m_chooseCountryBtn->setTitleColor(QColor(51, 51, 51));
    m_chooseCountryBtn->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    Geometry::setFrame(m_chooseCountryBtn, QRectF(0, 0, width, kRow));
    m_chooseCountryBtn->addTarget(ControlEventFlag::TouchUpInside,
                                  [this](Control*) { tapCountryDistanceBtn(m_chooseCountryBtn); }, this);

    m_phoneCodeTF = ChangeArt::makeFormField(panel, QRectF(15, kRow, 60, kRow), QStringLiteral("phoneCodeTF"));
    m_phoneCodeTF->setText(QStringLiteral("+86"));
    m_phoneCodeTF->setKeyboardType(KeyInput::KeyboardType::PhonePad);
    QObject::connect(m_phoneCodeTF, &TextField::editingChanged, this,
                     [this] { textFieldTextShouldChanged(m_phoneCodeTF); });
    m_phoneTF = ChangeArt::makeFormField(panel, QRectF(85, kRow, width - 100, kRow), QStringLiteral("phoneTF"));
    m_phoneTF->setPlaceholder(AppLocalizedString(QStringLiteral("手机号码")));
    m_phoneTF->setKeyboardType(KeyInput::KeyboardType::NumberPad);

    m_codeTF = ChangeArt::makeFormField(panel, QRectF(15, 2 * kRow, width - 150, kRow), QStringLiteral("codeTF"));
    m_codeTF->setPlaceholder(AppLocalizedString(QStringLiteral("验证码")));
    m_codeTF->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    m_getCodeBtn = new TOGetCodeButton(ButtonType::Custom, panel);
    m_getCodeBtn->setObjectName(QStringLiteral("getCodeBtn"));
    m_getCodeBtn->setTitle(AppLocalizedString(QStringLiteral("获取验证码")));
    m_getCodeBtn->setTitleColor(ChangeArt::kBlue);
    m_getCodeBtn->setTitleColor(QColor(150, 150, 150), ControlStateFlag::Disabled);
    m_getCodeBtn->setCornerRadius(8);
    m_getCodeBtn->setBorder(1, ChangeArt::kBlue);
    m_getCodeBtn->titleLabel()->setFont(Fonts::systemFont(14));
    Geometry::setFrame(m_getCodeBtn, QRectF(width - 125, 2 * kRow + 9, 110, kRow - 18));
    m_getCodeBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapGetCodeBtn(m_getCodeBtn); }, this);

    m_nameTF = ChangeArt::makeFormField(panel, QRectF(15, 3 * kRow, width - 30, kRow), QStringLiteral("nameTF"));
    m_nameTF->setPlaceholder(AppLocalizedString(QStringLiteral("姓名")));
    m_idcardTF = ChangeArt::makeFormField(panel, QRectF(15, 4 * kRow, width - 30, kRow), QStringLiteral("idcardTF"));
    m_idcardTF->setPlaceholder(AppLocalizedString(QStringLiteral("身份证号")));
    m_idcardTF->setKeyboardType(KeyInput::KeyboardType::ASCIICapable);

    m_completBtn = new Button(ButtonType::Custom, root);
    m_completBtn->setObjectName(QStringLiteral("completBtn"));
    m_completBtn->setTitle(AppLocalizedString(QStringLiteral("完成")));
    m_completBtn->setTitleColor(Qt::white);
    m_completBtn->setCornerRadius(5);
    Geometry::setBackgroundColor(m_completBtn, ChangeArt::kBlue);
    Geometry::setFrame(m_completBtn, QRectF(15, 15 + 5 * kRow + 30, width - 30, 45));
    m_completBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapCompletBtn(m_completBtn); }, this);
}

void TORealNameAuthenticationViewController::tapCountryDistanceBtn(Button*)
{
    auto* picker = new TOCountryViewController;
    QPointer<TORealNameAuthenticationViewController> self(this);
    picker->setSelectCountryBlock([self](const QString& name, const QString& code) {
        if (!self)
            return;
        self->m_chooseCountryBtn->setTitle(realNameCountryTitle(name));
        self->m_phoneCodeTF->setText(QStringLiteral("+") + code);
        UserDefaults::standard().setString(code, QStringLiteral("countryCode"));
        UserDefaults::standard().synchronize();
    });
    pushViewController(picker);
}

void TORealNameAuthenticationViewController::textFieldTextShouldChanged(TextField* field)
{
    if (field->text().isEmpty()) {
        field->setText(QStringLiteral("+"));
        return;
    }
    if (field->text().size() >= 8)
        field->setText(field->text().left(4));
    const QString country = TOCountryGroupModel::searchDataFromDataSourceWithPhoneCode(field->text().mid(1));
    if (!country.isEmpty())
        m_chooseCountryBtn->setTitle(realNameCountryTitle(country));
}

void TORealNameAuthenticationViewController::tapGetCodeBtn(Button*)
{
    const QString phone = m_phoneTF->text();
    if (phone.isEmpty()) {
        showText(QStringLiteral("请输入手机号码"));
        return;
    }
    if (!StringFormat::verificationIsValidWithPhoneNumberStr(phone)) {
        showText(QStringLiteral("手机号码格式有误"));
        return;
    }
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
    if (phone.isEmpty()) {
        showText(QStringLiteral("请输入手机号码"));
        return;
    }
    if (!StringFormat::verificationIsValidWithPhoneNumberStr(phone)) {
        showText(QStringLiteral("手机号码格式有误"));
        return;
    }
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
    QPointer<TORealNameAuthenticationViewController> self(this);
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
