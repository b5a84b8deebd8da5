#pragma once

#include "app/BaseViewController.h"

// The page shown after a successful password reset; its only way out signs the user out
// and opens the login page.
class ChangeCodeSucVC : public BaseViewController {
    Q_OBJECT
public:
    explicit ChangeCodeSucVC(QObject* parent = nullptr);

    void viewDidLoad() override;
    void backToLogVc();
};
