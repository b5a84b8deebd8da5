#pragma once

#include "platform/ui/controllers/ViewController.h"

// The blank screen shown for the moment the UI language switches; it dismisses itself one
// second after it appeared.
class ThirdViewController final : public ViewController {
    Q_OBJECT
public:
    static constexpr int kDismissAfterMs = 1000;

    explicit ThirdViewController(QObject* parent = nullptr);

    void viewDidAppear(bool animated) override;
};
