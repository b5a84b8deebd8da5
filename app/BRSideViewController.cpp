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
        // Only a mostly leftward pan: no movement at all is not one.
        const QPointF t = pan->translationIn(pan->view());
        return std::abs(t.y()) < std::abs(t.x()) && t.x() <= 0;
    }
    return true;
}
