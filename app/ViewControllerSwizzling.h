#pragma once

#include "platform/ui/controllers/ViewControllerHooks.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

// The app-wide steps every view controller runs, the kit's own included: tab bar hidden on
// pushed screens, the "return" back button bound to the screen's pop, the standard bar
// background, and the keyboard focus kept across a covering screen.
class ViewControllerSwizzling final : public ViewControllerHooks {
public:
    // Installs the one instance (idempotent).
    static void install();
    static ViewControllerSwizzling& instance();

    void didInit(ViewController& controller) override;
    void viewDidLoad(ViewController& controller) override;
    void viewWillAppear(ViewController& controller, bool animated) override;
    void viewDidAppear(ViewController& controller, bool animated) override;
    void viewWillDisappear(ViewController& controller, bool animated) override;

    // Pop when on a navigation stack, otherwise dismiss; screens of BaseViewController
    // run their own popViewController.
    static void popViewController(ViewController& controller);
    // Whether the screen asks for a clear navigation bar: it declares an invokable
    // "bool useClearBar()" that answers true. No screen of the app does.
    [[nodiscard]] static bool isUseClearBar(ViewController& controller);

private:
    QHash<const ViewController*, QPointer<QWidget>> m_rememberedResponders;
};
