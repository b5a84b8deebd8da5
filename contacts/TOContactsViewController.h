#pragma once

#include "app/BaseViewController.h"

// The contacts screen, the second tab: titled "联系人"; the friend list comes with the contacts screens.
class TOContactsViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOContactsViewController(QObject* parent = nullptr);

    void creatUI() override;
};
