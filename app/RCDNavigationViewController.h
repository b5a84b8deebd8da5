#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/controllers/NavigationController.h"

// The app's one navigation controller: the app-wide bar look, an image back button on every
// pushed screen (which also hides the tab bar), and a swipe-back gesture guarded while
// transitions run.
class RCDNavigationViewController : public NavigationController,
                                    public NavigationControllerDelegate,
                                    public GestureDelegate {
    Q_OBJECT
public:
    explicit RCDNavigationViewController(ViewController* root = nullptr, QObject* parent = nullptr);

    // Sets the look of every navigation bar made afterwards; runs once, before first use.
    static void initialize();

    void viewDidLoad() override;
    void pushViewController(ViewController* controller, bool animated) override;
    ViewController* popViewController(bool animated) override;
    QList<ViewController*> popToRootViewController(bool animated) override;
    QList<ViewController*> popToViewController(ViewController* controller, bool animated) override;
    void backToLastVC();

    void didShowViewController(NavigationController& navigation, ViewController* controller, bool animated) override;
    bool gestureShouldBegin(GestureRecognizer& gesture) override;
};
