/*
 * Builds the common part of an SMS-code form and handles its country and dialling code. build lays
 * out the views and returns raw pointers to them, owned by their parent widgets, without
 * connecting any event. The screen later routes a tap on the country button to pickCountry and an
 * edit of the code field to phoneCodeChanged. These two keep the button title and the code in step
 * from opposite sides: a pick sets both, while typing a code looks up the country.
 */
#include "wallet/SmsCodeForm.h"

#include "app/AppLocalizedString.h"
#include "app/BaseViewController.h"
#include "login/TOCountryGroupModel.h"
#include "login/TOCountryViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/TextField.h"
#include "wallet/ChangeArt.h"

#include <QPointer>

namespace SmsCodeForm {

QString countryTitle(const QString& country)
{
    // Both values go into one arg call, so a percent sign in a country name is not taken for a
    // placeholder.
    return QStringLiteral("  %1   %2").arg(AppLocalizedString(QStringLiteral("国家/地区")), country);
}

// The get-code button comes from a callback so that each screen can supply its own kind of button.
// The result is used at once and must not be null.
Form build(QWidget* root, const QString& countryButtonTitle,
           const std::function<Button*(QWidget* panel)>& makeGetCodeBtn)
{
    Form form;
    const double width = Screen::bounds().width();
    constexpr double kRow = kRowHeight;
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    form.panel = ChangeArt::makeFormPanel(root, 15, width, 5, kRow);

    form.chooseCountryBtn = new Button(ButtonType::Custom, form.panel);
    form.chooseCountryBtn->setObjectName(QStringLiteral("chooseCountryBtn"));
    form.chooseCountryBtn->setTitle(countryButtonTitle);
    form.chooseCountryBtn->setTitleColor(QColor(51, 51, 51));
    form.chooseCountryBtn->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    Geometry::setFrame(form.chooseCountryBtn, QRectF(0, 0, width, kRow));

    form.phoneCodeTF = ChangeArt::makeFormField(form.panel, QRectF(15, kRow, 60, kRow), QStringLiteral("phoneCodeTF"));
    form.phoneCodeTF->setText(QStringLiteral("+86"));
    form.phoneCodeTF->setKeyboardType(KeyInput::KeyboardType::PhonePad);
    // The code and phone fields share row 1. At width 320 this one runs from x 85 to 305, leaving
    // a margin of 15.
    form.phoneTF =
        ChangeArt::makeFormField(form.panel, QRectF(85, kRow, width - 100, kRow), QStringLiteral("phoneTF"));
    form.phoneTF->setPlaceholder(AppLocalizedString(QStringLiteral("手机号码")));
    form.phoneTF->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    // At width 320 the field ends at x 185 and the get-code button spans 195 to 305, so they do
    // not overlap.
    form.codeTF =
        ChangeArt::makeFormField(form.panel, QRectF(15, 2 * kRow, width - 150, kRow), QStringLiteral("codeTF"));
    form.codeTF->setPlaceholder(AppLocalizedString(QStringLiteral("验证码")));
    form.codeTF->setKeyboardType(KeyInput::KeyboardType::NumberPad);

    Button* getCodeBtn = makeGetCodeBtn(form.panel);
    getCodeBtn->setObjectName(QStringLiteral("getCodeBtn"));
    getCodeBtn->setTitle(AppLocalizedString(QStringLiteral("获取验证码")));
    getCodeBtn->setTitleColor(ChangeArt::kBlue);
    getCodeBtn->setTitleColor(QColor(150, 150, 150), ControlStateFlag::Disabled);
    getCodeBtn->setCornerRadius(8);
    getCodeBtn->setBorder(1, ChangeArt::kBlue);
    getCodeBtn->titleLabel()->setFont(Fonts::systemFont(14));
    // The 9 points above and below centre a button 32 high in the row of 50.
    Geometry::setFrame(getCodeBtn, QRectF(width - 125, 2 * kRow + 9, 110, kRow - 18));

    form.completBtn = new Button(ButtonType::Custom, root);
    form.completBtn->setObjectName(QStringLiteral("completBtn"));
    form.completBtn->setTitle(AppLocalizedString(QStringLiteral("完成")));
    form.completBtn->setTitleColor(Qt::white);
    form.completBtn->setCornerRadius(5);
    Geometry::setBackgroundColor(form.completBtn, ChangeArt::kBlue);
    // The panel ends at 15 + 5 * 50 = 265, so the button starts at 295; more rows would move it
    // down only if the 5 here changes along with the panel's.
    Geometry::setFrame(form.completBtn, QRectF(15, 15 + 5 * kRow + 30, width - 30, 45));
    return form;
}

void pickCountry(BaseViewController* screen, Button* countryBtn, TextField* phoneCodeTF)
{
    auto* picker = new TOCountryViewController;
    // Weak pointers, because the block is kept by the picker and may be called after the form's
    // views are destroyed.
    QPointer<Button> button(countryBtn);
    QPointer<TextField> field(phoneCodeTF);
    picker->setSelectCountryBlock([button, field](const QString& name, const QString& code) {
        // Both live in the screen's view: gone together with the screen.
        if (!button || !field)
            return;
        button->setTitle(countryTitle(name));
        field->setText(QStringLiteral("+") + code);
        // The default is stored without the plus sign that the field shows: "86" here, "+86"
        // there.
        UserDefaults::standard().setString(code, QStringLiteral("countryCode"));
        UserDefaults::standard().synchronize();
    });
    screen->pushViewController(picker);
}

void phoneCodeChanged(TextField* phoneCodeTF, Button* countryBtn)
{
    // The plus is put back as soon as the field is empty. There is nothing to look up yet, so the
    // country title stays as it was.
    if (phoneCodeTF->text().isEmpty()) {
        phoneCodeTF->setText(QStringLiteral("+"));
        return;
    }
    if (phoneCodeTF->text().size() >= 8)
        phoneCodeTF->setText(phoneCodeTF->text().left(4));
    // The lookup takes the code without its first character, so "+86" is searched as "86". It runs
    // after the cut, so "+1234567" is searched as "123".
    const QString country = TOCountryGroupModel::searchDataFromDataSourceWithPhoneCode(phoneCodeTF->text().mid(1));
    // An unknown or half-typed code leaves the last country on the button.
    if (!country.isEmpty())
        countryBtn->setTitle(countryTitle(country));
}

}  // namespace SmsCodeForm
