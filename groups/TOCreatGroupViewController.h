#pragma once

#include "app/BaseViewController.h"

// The group member picker: titled by its opener ("选择联系人" when none); the picking comes with the groups.
class TOCreatGroupViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOCreatGroupViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
};
