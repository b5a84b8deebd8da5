#pragma once

#include "platform/ui/controllers/DrawerController.h"

// The side-drawer container of the main interface for languages without the tab shell.
// Its pans run together with other gestures, except a pan that moves mostly vertically or
// to the right (so a list scrolling inside the centre screen keeps its own pan).
class BRSideViewController : public DrawerController {
    Q_OBJECT
public:
    explicit BRSideViewController(ViewController* center = nullptr, ViewController* leftDrawer = nullptr,
                                  QObject* parent = nullptr);

    bool gestureShouldRecognizeSimultaneously(GestureRecognizer& gesture, GestureRecognizer& other) override;
};
