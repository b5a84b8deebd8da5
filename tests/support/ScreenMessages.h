#pragma once

// What the screens tell the user, as the tests read it: the texts of the toasts, HUDs and
// labels up in the key window, and the session layer's way to the toasts and the loading
// indicator.

#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppNetIntegration.h"
#include "app/TOShowLoding.h"
#include "net/NetIntegration.h"
#include "net/TOSocketManager.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/text/Label.h"

#include <QStringList>

namespace testsupport {

// Toasts and the loading indicator as the app shows them (its own integration draws them); a
// logout's login page is not opened.
class ToastIntegration : public NetIntegration {
public:
    void hideLoading() override { m_app.hideLoading(); }
    void showText(const QString& text) override { m_app.showText(text); }
    void goToLoginPage() override {}

private:
    AppNetIntegration m_app;
};

// The end of a signed-in screen test: the socket closed, posted work run, the app's net
// integration taken away.
inline void endSignedInSession()
{
    TOSocketManager::sharedInstance().disconnect();
    pump(30);
    NetIntegration::install(nullptr);
}

// Texts of the toasts, HUDs (with hudDetails, also their detail texts) and labels now up in the
// key window, each once.
inline QStringList screenMessages(bool hudDetails = false)
{
    pump(20);
    QStringList texts;
    Window* key = Window::keyWindow();
    if (!key)
        return texts;
    QList<QWidget*> boxes = TOShowLoding::hudViews();
    for (ProgressHUD* hud : ProgressHUD::allIn(key))
        boxes << hud;
    for (QWidget* box : boxes)
        if (isShown(box)) {
            if (auto* hud = qobject_cast<ProgressHUD*>(box)) {
                if (!hud->labelText().isEmpty())
                    texts << hud->labelText();
                if (hudDetails && !hud->detailsText().isEmpty())
                    texts << hud->detailsText();
            }
            for (QWidget* w : shownWidgets(box))
                if (const QString t = textOf(w); !t.isEmpty() && !texts.contains(t))
                    texts << t;
        }
    for (auto* label : findAllByType<Label>(key))
        if (!texts.contains(label->text()))
            texts << label->text();
    return texts;
}

// Waits up to ms for text among the screen's messages (screenMessages()).
inline bool waitForScreenMessage(const QString& text, int ms = 10000)
{
    return waitUntil([&] { return screenMessages().contains(text); }, ms);
}

// Texts of the text toasts now up (after posted work ran), each once.
inline QStringList toastTexts()
{
    pump(20);
    QStringList texts;
    for (QWidget* hud : TOShowLoding::hudViews())
        if (TOShowLoding::isTextHud(hud) && isShown(hud))
            for (QWidget* w : shownWidgets(hud))
                if (const QString t = textOf(w); !t.isEmpty() && !texts.contains(t))
                    texts << t;
    return texts;
}

// The label texts of the text toasts now up (after posted work ran), in order, empty ones
// included: a toast of an empty text shows an empty box.
inline QStringList toastLabelTexts()
{
    pump(20);
    QStringList texts;
    for (QWidget* hud : TOShowLoding::hudViews())
        if (TOShowLoding::isTextHud(hud) && isShown(hud))
            if (auto* label = hud->findChild<Label*>(QStringLiteral("hudLabel")))
                texts << label->text();
    return texts;
}

// Waits until no toast, loading indicator or timed message box is up (the indicator and the
// box take the touches while they are), then until posted work and animations have settled:
// false when one is still up after timeoutMs, over three times a toast's or box's time.
inline bool waitForToastsGone(int timeoutMs = 5000)
{
    const bool gone = waitUntil([] {
        for (QWidget* hud : TOShowLoding::hudViews())
            if (isShown(hud))
                return false;
        return findByName(QStringLiteral("TOShowMessage")) == nullptr;
    }, timeoutMs);
    settle();
    return gone;
}

// Takes the toasts, the loading indicator and the key window's HUDs down.
inline void clearScreenMessages()
{
    TOShowLoding::sharedInstance().hiddenLoading();
    if (Window* key = Window::keyWindow())
        ProgressHUD::hideAllFor(key, false);
    pump(20);
}

// Chooses the action titled title of the alert screen presents, waiting up to five seconds for
// the alert; false when no alert came or it has no such action.
inline bool chooseAlertAction(ViewController* screen, const QString& title)
{
    AlertController* alert = nullptr;
    waitUntil([&] {
        alert = dynamic_cast<AlertController*>(screen->presentedViewController());
        return alert != nullptr;
    }, 5000);
    if (!alert)
        return false;
    settle();
    for (AlertAction* action : alert->actions())
        if (action->title() == title) {
            alert->choose(action);
            settle();
            return true;
        }
    return false;
}

}  // namespace testsupport
