#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "redpackets/TORedPacketModel.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class TORedPacketModel;

class TOSendGroupRedPacketViewDelegate {
public:
    virtual ~TOSendGroupRedPacketViewDelegate() = default;
    virtual void tapSendGroupRedPacketViewBtn(const TORedPacketModel& model) = 0;
};

// The form of a group red packet: the number of shares, the amount (the total of a lucky
// packet, marked "拼", or each share of a normal one), the greeting; it shows the total and the
// balance of the chosen coin, checks the two numbers and hands a model to its delegate.
// Sends nothing itself.
class TOSendGroupRedPacketView final : public QWidget {
    Q_OBJECT
public:
    explicit TOSendGroupRedPacketView(QWidget* parent = nullptr);

    void setDelegate(TOSendGroupRedPacketViewDelegate* delegate) { m_delegate = delegate; }
    void setMoneyType(int type) { m_moneyType = type; }
    void setTotalUbi(const QString& balance) { m_totalUbi = balance; }
    void setTotalTongbi(const QString& balance) { m_totalTongbi = balance; }
    // The group's size, when the owner knows it; without it the size line stays hidden.
    void setGroupMemberCount(std::optional<int> count);

    void creatUI();
    void checkText();
    void tapChangeHBTypeBtn();
    void tapSendHBButton();
    void showText(const QString& text);

    [[nodiscard]] const std::optional<TORedPacketModel>& redPacketModel() const { return m_redPacketModel; }
    [[nodiscard]] int packetKind() const;
    [[nodiscard]] TextField* redPacketCountTF() const { return m_redPacketCountTF; }
    [[nodiscard]] TextField* totalMoenyTF() const { return m_totalMoenyTF; }
    [[nodiscard]] TextField* wishingTF() const { return m_wishingTF; }
    [[nodiscard]] Label* showMoenyLabel() const { return m_showMoenyLabel; }
    [[nodiscard]] Label* moneyLeftL() const { return m_moneyLeftL; }
    [[nodiscard]] Label* pinLabel() const { return m_pinLabel; }
    [[nodiscard]] Label* totalMoneyLabel() const { return m_totalMoneyLabel; }
    [[nodiscard]] Label* showInfoLabel() const { return m_showInfoLabel; }
    [[nodiscard]] Label* groupAllPeopleLabel() const { return m_groupAllPeopleLabel; }
    [[nodiscard]] Button* changeButton() const { return m_changeButton; }
    [[nodiscard]] Button* sendRedPacketBtn() const { return m_sendRedPacketBtn; }

private:
    void layoutChangeButton(double x);

    TOSendGroupRedPacketViewDelegate* m_delegate = nullptr;
    int m_moneyType = 1;
    QString m_totalUbi;
    QString m_totalTongbi;
    std::optional<TORedPacketModel> m_redPacketModel;
    QPointer<Label> m_redPacketCountLabel;
    QPointer<TextField> m_redPacketCountTF;
    QPointer<Label> m_geLabel;
    QPointer<Label> m_totalMoneyLabel;
    QPointer<TextField> m_totalMoenyTF;
    QPointer<Label> m_yuanLabel;
    QPointer<Label> m_pinLabel;
    QPointer<Label> m_groupAllPeopleLabel;
    QPointer<Label> m_showInfoLabel;
    QPointer<Button> m_changeButton;
    QPointer<Label> m_messageLabel;
    QPointer<TextField> m_wishingTF;
    QPointer<Label> m_showMoenyLabel;
    QPointer<Button> m_sendRedPacketBtn;
    QPointer<Label> m_showReturnInfoLabel;
    QPointer<Label> m_moneyLeftL;
};
