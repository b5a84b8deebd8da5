#pragma once

#include "app/BaseViewController.h"

// The list of my groups: titled "群聊"; the list comes with the groups.
class TOCompanyGroupChatViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOCompanyGroupChatViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
};
