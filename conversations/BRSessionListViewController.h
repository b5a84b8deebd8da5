#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <QPointer>

class BRChatListLeftItem;

// A session-list screen of the side-drawer shell that dresses its navigation bar: the
// wiggling drawer button on the left, the add picture on the right, the logo as title.
class BRSessionListViewController final : public ViewController {
    Q_OBJECT
public:
    explicit BRSessionListViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] BRChatListLeftItem* leftItem() const { return m_leftItem; }
    void leftButtonPress();
    void rightButtonPress() {}

private:
    void makeUI();
    void setupLeftMenuItem();
    void setupRightMenuItem();
    void setCommonConfig();

    QPointer<BRChatListLeftItem> m_leftItem;
};
