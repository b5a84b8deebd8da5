/*
 * Gives the login forms a common look and shares their code-request and HUD handling. The style
 * functions only set properties on widgets the caller already owns, while addCodeButtons creates
 * its widgets as children of the given view and wires their taps. requestSmsCode sends the request
 * and routes the reply to one of two callbacks, using messageFromData to turn a refusal into text.
 * The HUD functions work on the key window and do nothing when there is none.
 */
#include "login/LoginScreenKit.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "login/SmsCountdownLabel.h"
#include "net/TOAboutLoginManager.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/Window.h"

namespace LoginScreenKit {

namespace {

// How long a result HUD stays before it hides, in milliseconds.
constexpr int kResultShownMs = 1200;

}  // namespace

void styleEntryField(TextField* field, const QString& placeholder)
{
    field->setPlaceholder(placeholder);
    field->setPlaceholderColor(kPlaceholder);
    field->setPlaceholderFont(Fonts::systemFont(14));
    field->setFont(Fonts::systemFont(14));
    field->setTextColor(kFieldText);
    Geometry::setBackgroundColor(field, kFieldBackground);
    Geometry::setCornerRadius(field, kFormRadius);
    field->setClearButtonMode(TextField::ViewMode::WhileEditing);
    field->setReturnKeyType(KeyInput::ReturnKeyType::Done);
    field->setSecureTextEntry(false);
}

void styleFormButton(Button* button, const QString& title, const QFont& font, bool enabled)
{
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    // Set for the disabled state too, so the title stays white and only the background tells the
    // states apart.
    button->setTitleColor(Qt::white, ControlStateFlag::Disabled);
    button->titleLabel()->setFont(font);
    button->setCornerRadius(kFormRadius);
    button->setClipsToBounds(true);
    setFormButtonEnabled(button, enabled);
}

void setFormButtonEnabled(Button* button, bool enabled)
{
    button->setEnabled(enabled);
    // State and colour change together here; calling setEnabled alone would leave the old colour
    // behind.
    Geometry::setBackgroundColor(button, enabled ? kEnabledBlue : kDisabledBlue);
}

std::tuple<Button*, SmsCountdownLabel*, Button*> addCodeButtons(QWidget* view, const QWidget* codeField, QObject* owner,
                                                                std::function<void()> getCode, std::function<void()> next)
{
    const double width = Geometry::bounds(view).width();
    const QRectF field = Geometry::frame(codeField);
    // With a view 375 wide and a field ending at 213, the button starts at 228 and is 375 - 28 -
    // 228 = 119 wide.
    const QRectF codeFrame(field.right() + 15, field.top(), width - 28 - (field.right() + 15), kRowHeight);
    auto* button = new Button(ButtonType::Custom, view);
    button->setObjectName(QStringLiteral("getValidataNumBtn"));
    styleFormButton(button, AppLocalizedString(QStringLiteral("获取验证码")), Fonts::systemFont(14), true);
    Geometry::setFrame(button, codeFrame);
    button->addTarget(ControlEventFlag::TouchUpInside, [getCode = std::move(getCode)](Control*) { getCode(); }, owner);

    // Created after the button and given the same frame, so as the later sibling it lies on top of
    // it.
    auto* countdown = new SmsCountdownLabel(button, view);
    countdown->setFont(Fonts::font(QStringLiteral("Heiti SC"), 14));
    Geometry::setBackgroundColor(countdown, kDisabledBlue);
    Geometry::setFrame(countdown, codeFrame);

    auto* nextButton = new Button(ButtonType::Custom, view);
    nextButton->setObjectName(QStringLiteral("nextBtn"));
    styleFormButton(nextButton, AppLocalizedString(QStringLiteral("下一步")), Fonts::font(QStringLiteral("Heiti SC"), 14),
                    false);
    // 46 is the row height and 15 the gap: a field at 100 puts this button at 161.
    Geometry::setFrame(nextButton, QRectF(28, field.top() + 46 + 15, width - 56, kRowHeight));
    nextButton->addTarget(ControlEventFlag::TouchUpInside, [next = std::move(next)](Control*) { next(); }, owner);
    return {button, countdown, nextButton};
}

QString messageFromData(const QVariant& data)
{
    // A failure record carries its text under "error"; other values are converted directly.
    if (Values::isMap(data))
        return Values::string(data.toMap().value(QStringLiteral("error")));
    return Values::string(data);
}

ProgressHUD* showStatusHud(const QString& status)
{
    Window* window = Window::keyWindow();
    if (!window)
        return nullptr;
    ProgressHUD* hud = ProgressHUD::showAddedTo(window, true);
    hud->setMask(ProgressHUD::Mask::Black);
    hud->setRemoveFromSuperviewOnHide(true);
    hud->setLabelText(status);
    return hud;
}

void finishHud(bool success, const QString& text)
{
    Window* window = Window::keyWindow();
    if (!window)
        return;
    // Older HUDs go without animation, so a status HUD doesn't linger beneath the result.
    ProgressHUD::hideAllFor(window, false);
    ProgressHUD* hud = ProgressHUD::showAddedTo(window, true);
    hud->setMode(success ? ProgressHUD::Mode::Success : ProgressHUD::Mode::Error);
    // Unlike the status HUD, the result has no dimming mask.
    hud->setMask(ProgressHUD::Mask::None);
    hud->setRemoveFromSuperviewOnHide(true);
    hud->setLabelText(text);
    hud->hide(true, kResultShownMs);
}

void requestSmsCode(ViewController* owner, const QString& mobile, std::function<void()> sent,
                    std::function<void(const QString&)> refused)
{
    // Callers may pass lambdas holding a bare this, as ConfirmTeleVC does; the guard captured
    // beside them keeps that controller alive until the reply has run.
    Retained<ViewController> guard(owner);
    TOAboutLoginManager::acquireCodeWithMobile(
        mobile, [guard, sent = std::move(sent), refused = std::move(refused)](int result, const QVariant& data) {
            if (!guard)
                return;
            // Only 1 counts as success; every other result takes the refusal path.
            if (result == 1) {
                if (sent)
                    sent();
                return;
            }
            const QString text = messageFromData(data);
            if (refused)
                refused(text);
            else
                TOShowLoding::sharedInstance().showText(text);
        });
}

}  // namespace LoginScreenKit
