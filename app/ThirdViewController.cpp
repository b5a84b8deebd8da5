/*
 * Dismisses itself through a delayed call that is started on appearing.
 */
#include "app/ThirdViewController.h"

#include "platform/foundation/Dispatch.h"

#include <QPointer>

ThirdViewController::ThirdViewController(QObject* parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("languageSwitchScreen"));
}

void ThirdViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // The QPointer turns null if the screen is deleted during the wait, so the late call then does
    // nothing.
    QPointer<ThirdViewController> self(this);
    Dispatch::after(
        kDismissAfterMs,
        [self] {
            // A root switch may have taken the screen away already.
            if (self && self->presentingViewController())
                self->dismissViewController(false);
        },
        this);
}
