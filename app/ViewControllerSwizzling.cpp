/*
 * Adds common behaviour to view controllers through one hooks object that ViewController calls at
 * points of a controller's life. Loading a screen on a navigation stack gives it a back button
 * whose touch ends in popViewController, and appearing sets the shared navigation bar for that
 * screen. viewWillDisappear and viewDidAppear work as a pair: the first stores the focused widget
 * under its controller, the second gives focus back. That map is the object's only state.
 */
#include "app/ViewControllerSwizzling.h"

#include "app/BaseViewController.h"

#include <QMetaMethod>
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/controllers/ViewController.h"

void ViewControllerSwizzling::install()
{
    ViewController::setHooks(&instance());
}

ViewControllerSwizzling& ViewControllerSwizzling::instance()
{
    // A function-local static is built on first use and lives until the program ends, so the
    // pointer given to setHooks stays valid meanwhile.
    static ViewControllerSwizzling hooks;
    return hooks;
}

void ViewControllerSwizzling::didInit(ViewController& controller)
{
    controller.setHidesBottomBarWhenPushed(true);
}

void ViewControllerSwizzling::popViewController(ViewController& controller)
{
    // The screen's own version replaces the default, and the return keeps a second pop from
    // following it.
    if (auto* base = qobject_cast<BaseViewController*>(&controller)) {
        base->popViewController();
        return;
    }
    if (NavigationController* navigation = controller.navigationController())
        navigation->popViewController(true);
    else
        controller.dismissViewController(true);
}

void ViewControllerSwizzling::viewDidLoad(ViewController& controller)
{
    if (!controller.navigationController() || qobject_cast<NavigationController*>(&controller))
        return;
    auto* button = new Button(ButtonType::Custom);
    button->setObjectName(QStringLiteral("backButton"));
    Geometry::setFrame(button, QRectF(0, 0, 40, 40));
    button->setImage(Images::named(QStringLiteral("return")));
    // QMarginsF takes left, top, right, bottom, so -10 is the left inset.
    button->setImageEdgeInsets(QMarginsF(-10, 0, 0, 0));
    // The button's action can hold this pointer longer than the controller lives; it then reads
    // null and the touch does nothing.
    QPointer<ViewController> target(&controller);
    button->addTarget(ControlEventFlag::TouchUpInside, [target](Control*) {
        if (target)
            popViewController(*target);
    }, &controller);
    controller.navigationItem()->setLeftBarButtonItem(new BarButtonItem(button));
}

bool ViewControllerSwizzling::isUseClearBar(ViewController& controller)
{
    // A screen opts in by declaring an invokable "bool useClearBar()".
    const QMetaObject* meta = controller.metaObject();
    // The lookup covers inherited methods and gives -1 when there is none. The return type is
    // checked too, since Q_RETURN_ARG below needs a bool.
    const int index = meta->indexOfMethod("useClearBar()");
    if (index < 0 || meta->method(index).returnType() != QMetaType::Bool)
        return false;
    bool clear = false;
    meta->method(index).invoke(&controller, Qt::DirectConnection, Q_RETURN_ARG(bool, clear));
    return clear;
}

void ViewControllerSwizzling::viewWillAppear(ViewController& controller, bool)
{
    NavigationController* navigation = controller.navigationController();
    // Only a direct child of the navigation controller may set the bar; a controller nested inside
    // a screen leaves it alone.
    if (!navigation || controller.parentViewController() != navigation)
        return;
    // Both branches write the bar, because its screens share it and would otherwise keep the look
    // left by the previous one.
    if (isUseClearBar(controller)) {
        navigation->navigationBar()->setBackgroundImage(QImage());
        navigation->navigationBar()->setShadowImage(QImage());
    } else {
        navigation->navigationBar()->resetBackgroundImage();
        navigation->navigationBar()->resetShadowImage();
    }
}

void ViewControllerSwizzling::viewDidAppear(ViewController& controller, bool)
{
    // An unknown controller and a widget deleted meanwhile both give a null pointer here, and
    // focus is left as it is.
    QPointer<QWidget> remembered = m_rememberedResponders.value(&controller);
    if (remembered)
        Responder::become(remembered);
}

void ViewControllerSwizzling::viewWillDisappear(ViewController& controller, bool)
{
    QWidget* current = Responder::current();
    if (current && ViewController::owning(current) == &controller) {
        if (!m_rememberedResponders.contains(&controller))
            QObject::connect(&controller, &QObject::destroyed, [this, key = &controller] {
                // Drops the entry with its controller, so a later controller at the same address
                // cannot inherit it. The pointer serves only as a key here and is not
                // dereferenced.
                m_rememberedResponders.remove(key);
            });
        m_rememberedResponders.insert(&controller, current);
        Responder::resign(current);
    } else {
        // Focus lies elsewhere, so an older entry must not bring focus back on the next
        // appearance.
        m_rememberedResponders.remove(&controller);
    }
}
