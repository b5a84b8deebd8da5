#pragma once

#include "app/BaseViewController.h"

// The add-contact menu: titled "添加联系人"; its rows come with the user search and the address book.
class TOAddPeopleViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOAddPeopleViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
};
