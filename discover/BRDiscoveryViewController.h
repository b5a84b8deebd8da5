#pragma once

#include "app/BaseViewController.h"

// The Discover screen, the third tab: titled "发现"; its entries come with the discovery screens.
class BRDiscoveryViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit BRDiscoveryViewController(QObject* parent = nullptr);

    void creatUI() override;
};
