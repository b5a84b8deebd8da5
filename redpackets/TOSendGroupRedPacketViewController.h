#pragma once

#include "app/BaseViewController.h"

#include <QString>

// Sends a red packet to a group: preaToId is the group's id; pushVC marks a screen opened from
// the group picker. The sending itself comes with the red-packet screens.
class TOSendGroupRedPacketViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOSendGroupRedPacketViewController(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] QString preaToId() const { return m_preaToId; }
    void setPreaToId(const QString& groupId) { m_preaToId = groupId; }
    [[nodiscard]] bool pushVC() const { return m_pushVC; }
    void setPushVC(bool pushed) { m_pushVC = pushed; }

private:
    QString m_preaToId;
    bool m_pushVC = false;
};
