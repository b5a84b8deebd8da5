#pragma once

#include "app/BaseViewController.h"

// The Me screen, the fourth tab: titled "我的"; its rows come with the profile screens.
class TOMyViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOMyViewController(QObject* parent = nullptr);

    void creatUI() override;
};
