#include "app/BRSideViewController.h"

#include "platform/ui/gestures/PanGesture.h"

#include <cmath>

BRSideViewController::BRSideViewController(ViewController* center, ViewController* leftDrawer, QObject* parent)
    : DrawerController(center, leftDrawer, parent)
{
}

bool BRSideViewController::gestureShouldRecognizeSimultaneously(GestureRecognizer& gesture, GestureRecognizer&)
{
    if (auto* pan = dynamic_cast<PanGesture*>(&gesture)) {
        const QPointF t = pan->translationIn(pan->view());
        if (t.isNull())
            return true;
        return std::abs(t.y()) < std::abs(t.x()) && t.x() <= 0;
    }
    return true;
}
