/*
 * Binds a phone number to the account: the user asks for a code by SMS, enters it and submits
 * both. The shared login helpers style the fields, build the buttons and show progress, while the
 * countdown label owns the timer, so this screen mostly passes calls between them. A successful
 * binding puts a success card into a container laid over the window, and the two animators move it
 * in and out. That container lives outside the screen's own view and is therefore removed
 * separately.
 */
#include "login/BRBindingPhoneNumberViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "login/BRBindingSuccessViewController.h"
#include "login/LoginScreenKit.h"
#include "login/RCUnderlineTextField.h"
#include "login/SmsCountdownLabel.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOBusinessManager.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Window.h"

BRBindingPhoneNumberViewController::BRBindingPhoneNumberViewController(QObject* parent) : ViewController(parent) {}

BRBindingPhoneNumberViewController::~BRBindingPhoneNumberViewController()
{
    // The container is a child of the window, so it would outlive this screen if it were not
    // deleted here.
    if (m_cardContainer)
        m_cardContainer->deleteLater();
}

Timer* BRBindingPhoneNumberViewController::CountDownTimer() const
{
    // The label owns the timer and the remaining seconds; before makeUI has created it the answers
    // are null here and 0 from Seconds.
    return m_countDownLable ? m_countDownLable->CountDownTimer() : nullptr;
}

int BRBindingPhoneNumberViewController::Seconds() const
{
    return m_countDownLable ? m_countDownLable->Seconds() : 0;
}

void BRBindingPhoneNumberViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("绑定联系人")));
    Geometry::setBackgroundColor(view(), Qt::white);
    setEdgesForExtendedLayout(EdgeNone);
    auto* back = new BarButtonItem(Images::named(QStringLiteral("return")), BarButtonItem::Style::Done,
                                   [this](BarButtonItem&) { onBack(); }, this);
    back->setObjectName(QStringLiteral("bindingBackItem"));
    navigationItem()->setLeftBarButtonItem(back);
    if (NavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    makeUI();
}

void BRBindingPhoneNumberViewController::makeUI()
{
    const double width = Geometry::bounds(view()).width();
    const QFont font = Fonts::systemFont(14);

    auto* hint = new Label(
        AppLocalizedString(QStringLiteral("您的账号尚未绑定手机，为了您的账号安全，请进行手机号绑定。")), view());
    hint->setObjectName(QStringLiteral("bindingHint"));
    hint->setFont(font);
    hint->setTextColor(Color::lightGrey());
    hint->setTextAlignment(TextAlignment::Center);
    hint->setNumberOfLines(0);
    const double hintWidth = width - 82;
    // The hint wraps freely, so its height is measured first and the fields are placed below the
    // result. With a height of 34 the phone field starts at 20 + 34 + 15 = 69 and the code field
    // at 69 + 46 + 15 = 130.
    const double hintHeight = Fonts::boundingSize(hint->text(), font, hintWidth).height();
    Geometry::setFrame(hint, QRectF(41, 20, hintWidth, hintHeight));

    const auto makeField = [&](const QString& name, const QString& placeholder, const QRectF& frame) {
        auto* field = new RCUnderlineTextField(view());
        field->setObjectName(name);
        LoginScreenKit::styleEntryField(field, placeholder);
        field->setKeyboardType(KeyInput::KeyboardType::NumberPad);
        field->setDelegate(this);
        Geometry::setFrame(field, frame);
        connect(field, &TextField::editingChanged, this, &BRBindingPhoneNumberViewController::textfieldDidChanges);
        return field;
    };
    const double phoneTop = 20 + hintHeight + 15;
    m_teleNumTextField = makeField(QStringLiteral("teleNumTextField"), AppLocalizedString(QStringLiteral("手机号")),
                                   QRectF(28, phoneTop, width - 56, LoginScreenKit::kRowHeight));
    // The 46 is written out and not taken from kRowHeight, so changing that constant resizes the
    // fields without moving this row.
    const double codeTop = phoneTop + 46 + 15;
    // Leaves 162 free on the right: at width 375 the field is 185 wide and ends at 213.
    m_validateNumTextField = makeField(QStringLiteral("validateNumTextField"), AppLocalizedString(QStringLiteral("验证码")),
                                       QRectF(28, codeTop, width - 28 - 162, LoginScreenKit::kRowHeight));

    // The tie takes the widgets by position, so its order must match the order in which
    // addCodeButtons returns them.
    std::tie(m_getValidataNumBtn, m_countDownLable, m_nextBtn) = LoginScreenKit::addCodeButtons(
        view(), m_validateNumTextField, this, [this] { getValidata(); }, [this] { nextClick(); });
}

void BRBindingPhoneNumberViewController::touchesBegan(const QList<Touch>&)
{
    Responder::endEditing(view(), true);
}

bool BRBindingPhoneNumberViewController::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void BRBindingPhoneNumberViewController::textfieldDidChanges()
{
    // Both fields must hold something; a phone number without a code leaves the button disabled.
    // Neither length nor format is checked here.
    LoginScreenKit::setFormButtonEnabled(
        m_nextBtn, !m_validateNumTextField->text().isEmpty() && !m_teleNumTextField->text().isEmpty());
}

void BRBindingPhoneNumberViewController::getValidata()
{
    const QString phone = m_teleNumTextField->text();
    if (phone.isEmpty()) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("请输入手机号码")));
        return;
    }
    // The countdown does not start with the tap but when requestSmsCode calls back; an empty
    // number returns above and starts nothing.
    LoginScreenKit::requestSmsCode(this, phone, [this] { CountDown(SmsCountdownLabel::kStartSeconds); });
}

void BRBindingPhoneNumberViewController::CountDown(int seconds)
{
    m_countDownLable->CountDown(seconds);
}

void BRBindingPhoneNumberViewController::timeFireMethod()
{
    m_countDownLable->timeFireMethod();
}

void BRBindingPhoneNumberViewController::nextClick()
{
    // Shown before the request because bindingFinished ends it through finishHud, for success and
    // failure alike.
    LoginScreenKit::showStatusHud(AppLocalizedString(QStringLiteral("提交中...")));
    Retained self(this);
    TOAboutLoginManager::bindingCellPhoneNumber(m_teleNumTextField->text(), m_validateNumTextField->text(),
                                                [self](int result, const QVariant&) {
                                                    if (self)
                                                        self->bindingFinished(result);
                                                });
}

void BRBindingPhoneNumberViewController::bindingFinished(int result)
{
    // Only result 1 counts as bound. After a failure the fields keep their text, so the user can
    // correct it and submit again.
    if (result != 1) {
        LoginScreenKit::finishHud(false, AppLocalizedString(QStringLiteral("绑定失败")));
        return;
    }
    LoginScreenKit::finishHud(true, AppLocalizedString(QStringLiteral("设置成功")));
    // The card goes with the screen: a screen already left shows none.
    if (window())
        presentSuccessCard();
}

BRPresentingAnimator BRBindingPhoneNumberViewController::animationControllerForPresentedController() const
{
    return BRPresentingAnimator();
}

BRDismissingAnimator BRBindingPhoneNumberViewController::animationControllerForDismissedController() const
{
    return BRDismissingAnimator();
}

void BRBindingPhoneNumberViewController::presentSuccessCard()
{
    Window* window = Window::of(view());
    // A view that is in no window falls back to the key window. Without any window, or while a
    // card is already set, nothing is presented.
    if (!window)
        window = Window::keyWindow();
    if (!window || m_card)
        return;
    // A container over the whole window holds the dimming view and the card.
    auto* container = new QWidget(window);
    container->setObjectName(QStringLiteral("bindingCardContainer"));
    Geometry::setFrame(container, Geometry::bounds(window));
    // A widget added to a visible window is hidden until shown, and raise puts it above its
    // siblings there.
    container->show();
    container->raise();
    // Kept for dismissSuccessCard and for the destructor, which both need to reach the container
    // later.
    m_cardContainer = container;

    m_card = new BRBindingSuccessViewController(this);
    m_card->setTransitioningDelegate(this);
    QWidget* cardView = m_card->view();

    BRTransitionContext context;
    context.container = container;
    // With a navigation controller its whole view is passed, navigation bar included, and not just
    // this screen's content.
    context.fromView = navigationController() ? navigationController()->view() : view();
    context.cardView = cardView;
    // The animator is a temporary that ends with this statement and the context is a local, so
    // whatever the animation needs later must be held elsewhere.
    animationControllerForPresentedController().animateTransition(context);
}

void BRBindingPhoneNumberViewController::dismissSuccessCard(std::function<void()> completion)
{
    BRTransitionContext context;
    context.container = m_cardContainer;
    context.fromView = navigationController() ? navigationController()->view() : view();
    context.cardView = m_card ? m_card->view() : nullptr;
    // The completion holds a guarded pointer and not this screen: if the destructor has already
    // deleted the container, the clean-up is skipped and the caller's completion still runs.
    QPointer<QWidget> container = m_cardContainer;
    // The flag is ignored, so the container is removed and the completion called however the
    // transition ended.
    context.completeTransition = [container, completion](bool) {
        if (container) {
            container->hide();
            container->deleteLater();
        }
        if (completion)
            completion();
    };
    animationControllerForDismissedController().animateTransition(context);
}

void BRBindingPhoneNumberViewController::onBack()
{
    // Back logs the user out instead of popping the screen; no navigation call is made here.
    TOBusinessManager::userLogOut();
}
