#pragma once

#include "app/BaseViewController.h"

// The list of stored friend requests: titled "新的朋友"; its rows come with the friends screens.
class TONewFriendViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TONewFriendViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
};
