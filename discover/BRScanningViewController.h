#pragma once

#include "app/BaseViewController.h"

// The QR and bar-code scanner: titled "扫一扫"; scanning comes with discovery.
class BRScanningViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit BRScanningViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
};
