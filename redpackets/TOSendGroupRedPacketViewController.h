#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/controls/Button.h"
#include "redpackets/TORedPacketModel.h"
#include "redpackets/TOSendGroupRedPacketView.h"

#include <QPointer>
#include <QString>

#include <functional>

// A red packet of one of the two coins to a group: the coin tabs over the group form, the
// six-digit pay password (sent as typed, which the server expects, and forgotten once the
// request is built), then "/chat/sendUTRedPacket"; the server posts the packet into the group.
// One send at a time. preaToId is the group's id; pushVC
// marks a screen opened from the group picker.
class TOSendGroupRedPacketViewController final : public BaseViewController, public TOSendGroupRedPacketViewDelegate {
    Q_OBJECT
public:
    using RedPacketBlock = std::function<void(const QString& content)>;

    explicit TOSendGroupRedPacketViewController(QObject* parent = nullptr);

    [[nodiscard]] QString preaToId() const { return m_preaToId; }
    void setPreaToId(const QString& groupId) { m_preaToId = groupId; }
    [[nodiscard]] bool pushVC() const { return m_pushVC; }
    void setPushVC(bool pushed) { m_pushVC = pushed; }
    void setUBi(const QString& balance) { m_uBi = balance; }
    void setTongBi(const QString& balance) { m_tongBi = balance; }
    void returnRedPacket(RedPacketBlock block) { m_returnRedPacketBlock = std::move(block); }

    void creatUI() override;
    void popViewController() override;

    void tapSendGroupRedPacketViewBtn(const TORedPacketModel& model) override;
    void preaPushViewController(const TORedPacketModel& model);
    void uBiBtnClick();
    void tongBiBtnClick();
    void setPayPassword();

    [[nodiscard]] int moneyType() const { return m_moneyType; }
    [[nodiscard]] TOSendGroupRedPacketView* sendGroupRedPacketView() const { return m_form; }
    [[nodiscard]] Button* uBiBtn() const { return m_uBiBtn; }
    [[nodiscard]] Button* tongBiBtn() const { return m_tongBiBtn; }
    [[nodiscard]] QWidget* signView() const { return m_signView; }
    [[nodiscard]] bool isSending() const { return m_sending; }

    // The delay between the pay password and the request.
    static constexpr int kSendDelayMs = 1000;

private:
    void chooseCoin(int type);

    QString m_preaToId;
    QString m_uBi;
    QString m_tongBi;
    bool m_pushVC = false;
    RedPacketBlock m_returnRedPacketBlock;
    int m_moneyType = 1;
    QString m_passWord;
    bool m_sending = false;
    QPointer<TOSendGroupRedPacketView> m_form;
    QPointer<Button> m_uBiBtn;
    QPointer<Button> m_tongBiBtn;
    QPointer<QWidget> m_signView;
};
