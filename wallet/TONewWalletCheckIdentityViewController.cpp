#include "wallet/TONewWalletCheckIdentityViewController.h"

#include "app/AppLocalizedString.h"
#include "login/TOCountryGroupModel.h"
#include "login/TOCountryViewController.h"
#include "login/TOGetCodeButton.h"
#include "net/TOAboutLoginManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/text/TextField.h"
#include "wallet/TONewCreatPayPwdViewController.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

const QString TONewWalletCheckIdentityViewController::kCheckKey = QStringLiteral("NewWalletCheckCode");

namespace {

const QColor kBlue(0, 175, 240);
constexpr qint64 kValidMinutes = 15;

QString codeHash(const QString& salt, const QString& code)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char(':') + code).toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace

TONewWalletCheckIdentityViewController::TONewWalletCheckIdentityViewController(QObject* parent)
    : BaseViewController(parent)
{
}

QString TONewWalletCheckIdentityViewController::storedCheck(const QString& phone, const QString& code, qint64 seconds)
{
    const QString salt = QString::number(QRandomGenerator::global()->generate64(), 16);
    return QStringLiteral("%1_%2:%3_%4").arg(phone, salt, codeHash(salt, code)).arg(seconds);
}

QString TONewWalletCheckIdentityViewController::failingCheck(const QString& phoneCode, const QString& phone,
                                                             const QString& code, const QString& stored,
                                                             qint64 nowSeconds)
{
    if (phone.isEmpty())
        return QStringLiteral("请输入手机号码");
    if (code.isEmpty())
        return QStringLiteral("请输入验证码");
    if (phoneCode.size() <= 1)
        return QStringLiteral("为避免验证码获取失败,请选择正确地区或输入正确区号");
    if (stored.isEmpty())
        return QStringLiteral("验证码已过时,请重新获取!");
    const QStringList parts = stored.split(QLatin1Char('_'));
    const QStringList hashed = parts.value(1).split(QLatin1Char(':'));
    if (parts.size() != 3 || hashed.size() != 2 || codeHash(hashed.at(0), code) != hashed.at(1))
        return QStringLiteral("验证码有误,请重新输入!");
    if (parts.at(0) != phoneCode + phone)
        return QStringLiteral("验证码有误,请重新输入!");
    if ((nowSeconds - parts.at(2).toLongLong()) / 60 > kValidMinutes)
        return QStringLiteral("验证码已失效,请重新获取!");
    return {};
}

void TONewWalletCheckIdentityViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("身份验证")));
    QWidget* root = view();
    Geometry::setBackgroundColor(root, QColor(245, 245, 245));
    const double width = Geometry::bounds(root).width();
    constexpr double kRow = 50;
    constexpr double kTop = 15;

    auto* panel = new QWidget(root);
    Geometry::setBackgroundColor(panel, Qt::white);
    Geometry::setFrame(panel, QRectF(0, kTop, width, 3 * kRow));
    for (int i = 1; i < 3; ++i) {
        auto* line = new QWidget(panel);
        Geometry::setBackgroundColor(line, QColor(230, 230, 230));
        Geometry::setFrame(line, QRectF(15, i * kRow, width - 15, 1));
    }

    m_chooseCountryBtn = new Button(ButtonType::Custom, panel);
    m_chooseCountryBtn->setObjectName(QStringLiteral("chooseCountryBtn"));
    m_chooseCountryBtn->setTitle(QStringLiteral("%1  %2").arg(AppLocalizedString(QStringLiteral("选择国家")),
                                                               AppLocalizedString(QStringLiteral("中国"))));
    m_chooseCountryBtn->setTitleColor(QColor(51, 51, 51));
    m_chooseCountryBtn->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    Geometry::setFrame(m_chooseCountryBtn, QRectF(15, 0, width - 30, kRow));
    m_chooseCountryBtn->addTarget(ControlEventFlag::TouchUpInside,
                                  [this](Control*) { tapCountryDistanceBtn(m_chooseCountryBtn); }, this);

    const auto makeField = [&](const QString& name, const QRectF& frame) {
        auto* field = new TextField(panel);
        field->setObjectName(name);
        field->setFont(Fonts::systemFont(16));
        field->setKeyboardType(KeyInput::KeyboardType::NumberPad);
        Geometry::setFrame(field, frame);
        return field;
    };
    m_phoneCodeTF = makeField(QStringLiteral("phoneCodeTF"), QRectF(15, kRow, 60, kRow));
    m_phoneCodeTF->setText(QStringLiteral("+86"));
    m_phoneCodeTF->setKeyboardType(KeyInput::KeyboardType::PhonePad);
    QObject::connect(m_phoneCodeTF, &TextField::editingChanged, this,
                     [this] { textFieldTextShouldChanged(m_phoneCodeTF); });
    m_phoneTF = makeField(QStringLiteral("phoneTF"), QRectF(85, kRow, width - 100, kRow));
    m_phoneTF->setPlaceholder(AppLocalizedString(QStringLiteral("请输入手机号码")));
    m_codeTF = makeField(QStringLiteral("codeTF"), QRectF(15, 2 * kRow, width - 150, kRow));
    m_codeTF->setPlaceholder(AppLocalizedString(QStringLiteral("请输入验证码")));

    m_getCodeButton = new TOGetCodeButton(ButtonType::Custom, panel);
    m_getCodeButton->setObjectName(QStringLiteral("getCodeButton"));
    m_getCodeButton->setTitle(AppLocalizedString(QStringLiteral("获取验证码")));
    m_getCodeButton->setTitleColor(kBlue);
    m_getCodeButton->setTitleColor(QColor(150, 150, 150), ControlStateFlag::Disabled);
    m_getCodeButton->setCornerRadius(8);
    m_getCodeButton->setBorder(1, kBlue);
    m_getCodeButton->titleLabel()->setFont(Fonts::systemFont(14));
    Geometry::setFrame(m_getCodeButton, QRectF(width - 125, 2 * kRow + 9, 110, kRow - 18));
    m_getCodeButton->addTarget(ControlEventFlag::TouchUpInside,
                               [this](Control*) { tapGetCodeBtn(m_getCodeButton); }, this);

    m_nextButton = new Button(ButtonType::Custom, root);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_nextButton->setTitle(AppLocalizedString(QStringLiteral("下一步")));
    m_nextButton->setTitleColor(Qt::white);
    Geometry::setBackgroundColor(m_nextButton, kBlue);
    m_nextButton->setCornerRadius(5);
    Geometry::setFrame(m_nextButton, QRectF(15, kTop + 3 * kRow + 30, width - 30, 45));
    m_nextButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapNextButton(m_nextButton); },
                            this);
}

void TONewWalletCheckIdentityViewController::textFieldTextShouldChanged(TextField* field)
{
    if (field->text().isEmpty()) {
        field->setText(QStringLiteral("+"));
        return;
    }
    if (field->text().size() >= 8)
        field->setText(field->text().left(4));
    const QString country = TOCountryGroupModel::searchDataFromDataSourceWithPhoneCode(field->text().mid(1));
    if (!country.isEmpty())
        m_chooseCountryBtn->setTitle(
            QStringLiteral("  %1   %2").arg(AppLocalizedString(QStringLiteral("国家/地区")), country));
}

void TONewWalletCheckIdentityViewController::tapCountryDistanceBtn(Button*)
{
    auto* picker = new TOCountryViewController;
    QPointer<TONewWalletCheckIdentityViewController> self(this);
    picker->setSelectCountryBlock([self](const QString& name, const QString& code) {
        if (!self)
            return;
        self->m_chooseCountryBtn->setTitle(QStringLiteral("  %1   %2").arg(name, code));
        self->m_phoneCodeTF->setText(QStringLiteral("+") + code);
        UserDefaults::standard().setString(code, QStringLiteral("countryCode"));
        UserDefaults::standard().synchronize();
    });
    pushViewController(picker);
}

void TONewWalletCheckIdentityViewController::tapGetCodeBtn(Button*)
{
    Responder::endEditing(view(), true);
    if (m_phoneTF->text().isEmpty()) {
        showText(QStringLiteral("手机号码不能为空"));
        return;
    }
    m_getCodeButton->timeFailBeginFrom(60);
    Retained self(this);
    TOAboutLoginManager::acquireCodeWithMobile(m_phoneTF->text(), [self](int result, const QVariant& data) {
        if (!self || result != 1)
            return;
        // The reply's code as it is, an empty one too: no older check stays usable.
        const QString code = Values::string(data);
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setString(storedCheck(self->m_phoneCodeTF->text() + self->m_phoneTF->text(), code,
                                       QDateTime::currentSecsSinceEpoch()),
                           kCheckKey);
        defaults.synchronize();
    });
}

void TONewWalletCheckIdentityViewController::tapNextButton(Button*)
{
    const QString failed =
        failingCheck(m_phoneCodeTF->text(), m_phoneTF->text(), m_codeTF->text(),
                     UserDefaults::standard().stringForKey(kCheckKey), QDateTime::currentSecsSinceEpoch());
    if (!failed.isEmpty()) {
        showText(failed);
        return;
    }
    pushViewController(new TONewCreatPayPwdViewController);
}
