#pragma once

#include "app/BaseViewController.h"

// The moments feed screen; made with the default constructor and pushed.
class BRFriendFieldViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit BRFriendFieldViewController(QObject* parent = nullptr);

    void creatUI() override;
};
