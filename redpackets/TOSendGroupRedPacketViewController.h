#pragma once

#include "platform/ui/text/Label.h"

#include "app/BaseViewController.h"

#include <QPointer>


// The least form of this screen that the wallet's pickers open: its title and the peer it is
// for (preaToId); the sending itself belongs to the red-packet and transfer screens.
class TOSendGroupRedPacketViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOSendGroupRedPacketViewController(QObject* parent = nullptr);

    void creatUI() override;
    // Back to the red-packet kind chooser when it is on the stack, else the base back step.
    void popViewController() override;
    [[nodiscard]] QString preaToId() const { return m_preaToId; }
    void setPreaToId(const QString& preaToId) { m_preaToId = preaToId; }
    [[nodiscard]] bool pushVC() const { return m_pushVC; }
    void setPushVC(bool pushVC) { m_pushVC = pushVC; }
    [[nodiscard]] Label* peerLabel() const { return m_peerLabel; }

private:
    QString m_preaToId;
    bool m_pushVC = false;
    QPointer<Label> m_peerLabel;
};
