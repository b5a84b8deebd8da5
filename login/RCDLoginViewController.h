#pragma once

#include "app/BaseViewController.h"

// The sign-in screen: user name and password, links to registration and password
// recovery, the server chooser and the update check.
class RCDLoginViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit RCDLoginViewController(QObject* parent = nullptr);
    ~RCDLoginViewController() override;

    void viewDidLoad() override;
};
