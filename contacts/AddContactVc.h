#pragma once

#include "app/BaseViewController.h"

// The add-new-friends menu: titled "添加新朋友"; its entries come with the user search.
class AddContactVc : public BaseViewController {
    Q_OBJECT
public:
    explicit AddContactVc(QObject* parent = nullptr);

    void viewDidLoad() override;
};
