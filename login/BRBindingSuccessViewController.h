#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <QPointer>

class BRBindingPhoneNumberViewController;
class Button;
class Window;

// The card that drops in after a phone number was bound; its button opens the main interface.
class BRBindingSuccessViewController : public ViewController {
    Q_OBJECT
public:
    explicit BRBindingSuccessViewController(QObject* parent = nullptr);

    // The screen that presents the card and runs its transitions.
    void setTransitioningDelegate(BRBindingPhoneNumberViewController* presenter) { m_presenter = presenter; }

    void viewDidLoad() override;
    void addDismissButton();
    void dismiss();

    // Opens the main interface for the stored UI language: a plain tab shell made the root of
    // window (the key window when none is given) at once, or the drawer shell.
    static void enterMainInterface(Window* window = nullptr);
    [[nodiscard]] static bool isTabShellLanguage(const QString& language);

private:
    QPointer<BRBindingPhoneNumberViewController> m_presenter;
    bool m_dismissing = false;
};
