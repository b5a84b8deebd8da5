#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>

#include <functional>

// A red packet of one of the two coins to one friend: the coin, the amount and a greeting,
// confirmed with the six-digit pay password (sent as typed, which the server expects, and
// forgotten once the request is built). On success the one-to-one content goes to the
// opener's block, or, opened from the friend picker, into the chat with the friend, which
// the screen opens. One request at a time.
class TOSendSingleRedPacketViewController final : public BaseViewController {
    Q_OBJECT
public:
    using RedPacketBlock = std::function<void(const QString& content)>;

    explicit TOSendSingleRedPacketViewController(QObject* parent = nullptr);

    [[nodiscard]] QString preaToId() const { return m_preaToId; }
    void setPreaToId(const QString& id) { m_preaToId = id; }
    void setUBi(const QString& balance) { m_uBi = balance; }
    void setTongBi(const QString& balance) { m_tongBi = balance; }
    [[nodiscard]] bool pushVC() const { return m_pushVC; }
    void setPushVC(bool push) { m_pushVC = push; }
    void returnRedPacket(RedPacketBlock block) { m_returnRedPacketBlock = std::move(block); }

    void creatUI() override;
    void viewDidLoad() override;
    void popViewController() override;

    void uBiBtnClick();
    void tongBiBtnClick();
    void textFieldTextDidChange();
    void tapSendRedPacketBtn();
    void preaPushViewController();
    void setPayPassword();

    [[nodiscard]] int moneyType() const { return m_moneyType; }
    [[nodiscard]] TextField* moneyTF() const { return m_moneyTF; }
    [[nodiscard]] TextField* hersheyTF() const { return m_hersheyTF; }
    [[nodiscard]] Label* showMoneyLabel() const { return m_showMoneyLabel; }
    [[nodiscard]] Label* moneyL() const { return m_moneyL; }
    [[nodiscard]] Button* plugMoneyBtn() const { return m_plugMoneyBtn; }
    [[nodiscard]] Button* uBiBtn() const { return m_uBiBtn; }
    [[nodiscard]] Button* tongBiBtn() const { return m_tongBiBtn; }
    [[nodiscard]] bool isSending() const { return m_sending; }

    // The delay between the pay password and the request.
    static constexpr int kSendDelayMs = 1000;

private:
    void chooseCoin(int type);
    void handOver(const QString& content);

    QString m_preaToId;
    QString m_uBi;
    QString m_tongBi;
    bool m_pushVC = false;
    RedPacketBlock m_returnRedPacketBlock;
    int m_moneyType = 1;
    QString m_passWord;
    bool m_sending = false;
    QPointer<QWidget> m_moneyTopView;
    QPointer<Button> m_uBiBtn;
    QPointer<Button> m_tongBiBtn;
    QPointer<QWidget> m_signView;
    QPointer<TextField> m_moneyTF;
    QPointer<TextField> m_hersheyTF;
    QPointer<Label> m_singleMoneyLabel;
    QPointer<Label> m_singleHersheyLabel;
    QPointer<Label> m_showMoneyLabel;
    QPointer<Label> m_moneyL;
    QPointer<Label> m_showInfoLabel;
    QPointer<Button> m_plugMoneyBtn;
};
