#pragma once

class ViewController;

// App-wide steps that run for every view controller, the kit's own included. The base
// implementations of ViewController's life-cycle operations call them, so a subclass
// that calls its base gets them at that point: didInit at construction, viewDidLoad
// before the base's own work, the others after it.
class ViewControllerHooks {
public:
    virtual ~ViewControllerHooks() = default;
    virtual void didInit(ViewController& controller) {}
    virtual void viewDidLoad(ViewController& controller) {}
    virtual void viewWillAppear(ViewController& controller, bool animated) {}
    virtual void viewDidAppear(ViewController& controller, bool animated) {}
    virtual void viewWillDisappear(ViewController& controller, bool animated) {}
    virtual void viewDidDisappear(ViewController& controller, bool animated) {}
};
