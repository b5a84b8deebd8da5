#pragma once

#include "platform/ui/controls/Button.h"

#include "app/BaseViewController.h"

#include <QPointer>


// "发红包": the single (tag 1) or group (tag 2) red packet, each leading to its picker in
// red-packet mode.
class TORedPacketTypeChooseViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TORedPacketTypeChooseViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void creatUI() override;
    void typeButtonClicked(Button* sender);

    [[nodiscard]] Button* singleButton() const { return m_single; }
    [[nodiscard]] Button* groupButton() const { return m_group; }

private:
    QPointer<Button> m_single;
    QPointer<Button> m_group;
};
