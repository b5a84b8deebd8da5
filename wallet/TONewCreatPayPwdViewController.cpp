#include "wallet/TONewCreatPayPwdViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringMd5.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Responder.h"
#include "profile/TOMyManager.h"
#include "wallet/InputView.h"
#include "wallet/PayPasswordState.h"

TONewCreatPayPwdViewController::TONewCreatPayPwdViewController(QObject* parent) : BaseViewController(parent) {}

InputView* TONewCreatPayPwdViewController::fistInputView()
{
    if (!m_fistInputView) {
        m_fistInputView = new InputView(view());
        m_fistInputView->setObjectName(QStringLiteral("fistInputView"));
        m_fistInputView->setTip(AppLocalizedString(QStringLiteral("请输入密码")));
        QPointer<TONewCreatPayPwdViewController> self(this);
        m_fistInputView->setTextChangeBlock([self](const QString& text) {
            if (self)
                self->setFistInput(text);
        });
    }
    return m_fistInputView;
}

InputView* TONewCreatPayPwdViewController::lastInputView()
{
    if (!m_lastInputView) {
        m_lastInputView = new InputView(view());
        m_lastInputView->setObjectName(QStringLiteral("lastInputView"));
        m_lastInputView->setTip(AppLocalizedString(QStringLiteral("请再次输入密码")));
        QPointer<TONewCreatPayPwdViewController> self(this);
        m_lastInputView->setTextChangeBlock([self](const QString& text) {
            if (self)
                self->setLastInput(text);
        });
    }
    return m_lastInputView;
}

void TONewCreatPayPwdViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("设置支付密码")));
    Geometry::setBackgroundColor(view(), Qt::white);
    const QRectF bounds = Geometry::bounds(view());
    Geometry::setFrame(fistInputView(), bounds);
    Geometry::setFrame(lastInputView(), bounds);
    fistInputView()->show();
    lastInputView()->hide();
    fistInputView()->becomeFirstResponder();
}

void TONewCreatPayPwdViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // The entry shown keeps the keyboard when the screen comes on.
    InputView* shown = fistInputView()->isHidden() ? lastInputView() : fistInputView();
    if (!shown->passwordView()->textField()->isFirstResponder())
        shown->becomeFirstResponder();
}

void TONewCreatPayPwdViewController::setFistInput(const QString& text)
{
    m_fistInput = text;
    if (text.size() != 6)
        return;
    QPointer<TONewCreatPayPwdViewController> self(this);
    Dispatch::after(kSwitchDelayMs, [self] {
        if (self)
            self->switchToLastInputMode();
    }, this);
}

void TONewCreatPayPwdViewController::setLastInput(const QString& text)
{
    m_lastInput = text;
    if (text.size() == 6)
        check();
}

void TONewCreatPayPwdViewController::switchToFirstInputMode()
{
    // The entries are emptied; the texts they last reported stay until the next edits.
    fistInputView()->clear();
    lastInputView()->clear();
    lastInputView()->hide();
    fistInputView()->show();
    fistInputView()->becomeFirstResponder();
}

void TONewCreatPayPwdViewController::switchToLastInputMode()
{
    fistInputView()->hide();
    lastInputView()->show();
    lastInputView()->becomeFirstResponder();
}

void TONewCreatPayPwdViewController::check()
{
    QPointer<TONewCreatPayPwdViewController> self(this);
    if (m_fistInput == m_lastInput) {
        auto* alert = new AlertController(AppLocalizedString(QStringLiteral("提示")),
                                          AppLocalizedString(QStringLiteral("输入正确")));
        alert->addAction(new AlertAction(AppLocalizedString(QStringLiteral("确定")), AlertAction::Style::Default,
                                         [self](AlertAction&) {
                                             if (self)
                                                 self->send();
                                         }));
        presentViewController(alert, true);
        return;
    }
    auto* alert = new AlertController(AppLocalizedString(QStringLiteral("提示")),
                                      AppLocalizedString(QStringLiteral("验证失败")));
    alert->addAction(new AlertAction(AppLocalizedString(QStringLiteral("取消")), AlertAction::Style::Cancel,
                                     [self](AlertAction&) {
                                         if (!self)
                                             return;
                                         Responder::endEditing(self->view(), true);
                                         self->popViewController();
                                     }));
    alert->addAction(new AlertAction(AppLocalizedString(QStringLiteral("重试")), AlertAction::Style::Default,
                                     [self](AlertAction&) {
                                         if (self)
                                             self->switchToFirstInputMode();
                                     }));
    presentViewController(alert, true);
}

void TONewCreatPayPwdViewController::send()
{
    if (m_sending || m_lastInput.size() != 6 || m_fistInput != m_lastInput)
        return;
    Responder::endEditing(view(), true);
    m_sending = true;
    Retained self(this);
    TOMyManager::setPayPwdWithpwd(StringMd5::md5(m_lastInput), [self](int result, const QVariant&) {
        if (!self)
            return;
        if (result != 1) {
            // The entries stay as they are.
            self->m_sending = false;
            self->showText(QStringLiteral("设置失败，请重试"));
            return;
        }
        self->showText(QStringLiteral("您已成功设置支付密码"));
        PayPasswordState::markSet();
        Dispatch::after(kLeaveDelayMs, [self] {
            NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_SETPAYPWDSUCCESS"));
            if (!self)
                return;
            NavigationController* navigation = self->navigationController();
            if (!navigation)
                return;
            for (ViewController* controller : navigation->viewControllers()) {
                if (QLatin1String(controller->metaObject()->className()) ==
                    QLatin1String("TONewWalletRechargeOneViewController")) {
                    navigation->popToViewController(controller, true);
                    return;
                }
            }
            self->popViewController();
        });
    });
}
