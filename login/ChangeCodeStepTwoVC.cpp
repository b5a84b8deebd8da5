/*
 * Takes the new password twice and submits the reset with the user name, phone number and SMS
 * code, which the opener must have set by then. Both fields share one edit handler that enables
 * the button while they match. A tap compares them again, shows a status and sends the request;
 * resetFinished() then reports the failure or presents the success page.
 */
#include "login/ChangeCodeStepTwoVC.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "login/ChangeCodeSucVC.h"
#include "login/LoginScreenKit.h"
#include "login/RCUnderlineTextField.h"
#include "net/TOAboutLoginManager.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/kernel/Window.h"

ChangeCodeStepTwoVC::ChangeCodeStepTwoVC(QObject* parent) : BaseViewController(parent) {}

void ChangeCodeStepTwoVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("输入新密码")));
    Geometry::setBackgroundColor(view(), Qt::white);
    addSubViews();
}

void ChangeCodeStepTwoVC::addSubViews()
{
    const double width = Geometry::bounds(view()).width();
    // Builds both fields alike, with hidden input, this screen as delegate and the same edit
    // handler, so a change in either field re-evaluates the pair. The view is their parent and
    // owns them.
    const auto makeField = [&](const QString& name, const QString& placeholder, double top) {
        auto* field = new RCUnderlineTextField(view());
        field->setObjectName(name);
        LoginScreenKit::styleEntryField(field, placeholder);
        field->setSecureTextEntry(true);
        field->setDelegate(this);
        Geometry::setFrame(field, QRectF(28, top, width - 56, LoginScreenKit::kRowHeight));
        connect(field, &TextField::editingChanged, this, &ChangeCodeStepTwoVC::textfieldDidChanges);
        return field;
    };
    m_codeTextF = makeField(QStringLiteral("codeTextF"), AppLocalizedString(QStringLiteral("请输入5-20位新密码")), 29);
    m_confirmNewCodeTextF = makeField(QStringLiteral("confirmNewCodeTextF"),
                                      AppLocalizedString(QStringLiteral("请再次输入密码")), 29 + 46 + 15);

    // Light blue yet enabled until the first edit: a tap then sends an empty password.
    m_confirmChangeBtn = new Button(ButtonType::Custom, view());
    m_confirmChangeBtn->setObjectName(QStringLiteral("confirmChangeBtn"));
    LoginScreenKit::styleFormButton(m_confirmChangeBtn, AppLocalizedString(QStringLiteral("确认修改")),
                                    Fonts::font(QStringLiteral("Heiti SC"), 14), false);
    m_confirmChangeBtn->setEnabled(true);
    // Third row: 29 + 2 * (46 + 15) = 151, below the fields at 29 and 90.
    Geometry::setFrame(m_confirmChangeBtn, QRectF(28, 29 + 2 * (46 + 15), width - 56, LoginScreenKit::kRowHeight));
    m_confirmChangeBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { nexconfirmChangeBtntClick(); },
                                  this);
}

void ChangeCodeStepTwoVC::textfieldDidChanges()
{
    const QString first = m_codeTextF->text();
    const QString second = m_confirmNewCodeTextF->text();
    // With "abcde" in the first field, the button stays disabled at "abcd" in the second and is
    // enabled by the fifth character. Two empty fields are equal but do not count.
    LoginScreenKit::setFormButtonEnabled(m_confirmChangeBtn, !first.isEmpty() && !second.isEmpty() && first == second);
}

void ChangeCodeStepTwoVC::nexconfirmChangeBtntClick()
{
    const QString password = m_confirmNewCodeTextF->text();
    // Returns before the status appears, so a mismatch leaves no HUD to be ended.
    if (password != m_codeTextF->text()) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("两次输入不同")));
        return;
    }
    LoginScreenKit::showStatusHud(AppLocalizedString(QStringLiteral("正在提交")));
    // Keeps the screen for the reply, so the status shown above is still ended when the user has
    // left meanwhile.
    Retained self(this);
    // The first four arguments are all strings, so a swapped pair would still compile: number,
    // user name, new password, SMS code.
    TOAboutLoginManager::userGetLosePwdWithMobile(m_teleNum, m_userName, password, m_validataNum,
                                                  [self](int result, const QVariant&) {
                                                      if (self)
                                                          self->resetFinished(result);
                                                  });
}

void ChangeCodeStepTwoVC::resetFinished(int result)
{
    // Only 1 means success. Other results end in the same fixed message, and both fields keep
    // their text for another try.
    if (result != 1) {
        LoginScreenKit::finishHud(false, AppLocalizedString(QStringLiteral("修改失败")));
        return;
    }
    // A screen already left has nothing to present the result over: the status says it.
    if (!window()) {
        LoginScreenKit::finishHud(true, AppLocalizedString(QStringLiteral("修改成功")));
        return;
    }
    // The submission status is removed first so that it does not stay over the success page.
    if (Window* window = Window::keyWindow())
        ProgressHUD::hideAllFor(window, false);
    // The success page becomes the root of its own navigation controller and is presented over
    // this screen, not pushed onto the reset's stack.
    auto* navigation = new NavigationController(new ChangeCodeSucVC);
    presentViewController(navigation, true);
}
