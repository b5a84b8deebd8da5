#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPoint>
#include <QString>

#include <optional>

class Label;
class Switch;
class TOChatFileTableViewCell;

class TOChatFileTableViewCellDelegate {
public:
    virtual ~TOChatFileTableViewCellDelegate() = default;
    virtual void chatFileTableViewCellDidClickOnSwitch(TOChatFileTableViewCell& cell, Switch* sender) {}
};

// The settings row with a title, a second label and a switch. Its title decides what the
// switch does, whatever screen hosts it: "消息免打扰" (mute), "置顶聊天" (pin),
// "显示群成员昵称" (show member names in a group) and "发送高清语音" (high-quality voice) are
// carried out by the cell against the server and the stores; any other title is left to the
// host through the delegate. A mute, pin or high-quality change the server refuses puts the
// switch back.
class TOChatFileTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOChatFileTableViewCell(const QString& reuseIdentifier = QStringLiteral("cell"), QWidget* parent = nullptr);

    [[nodiscard]] Label* leftLable() const { return m_leftLable; }
    [[nodiscard]] Label* departmentLable() const { return m_departmentLable; }
    [[nodiscard]] Switch* switchBtn() const { return m_switchBtn; }
    void setDelegate(TOChatFileTableViewCellDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] bool isGroup() const { return m_isGroup; }
    void setIsGroup(bool group) { m_isGroup = group; }
    [[nodiscard]] QString destId() const { return m_destId; }
    void setDestId(const QString& id) { m_destId = id; }

    void userSetFriendPrivate();
    void clickToSwitch(Switch* sender);
    void layoutSubviews() override;

protected:
    // Every frame the table gives the cell is moved 10 points down.
    [[nodiscard]] QRectF frameForSlot(const QRectF& slot) const override;

private:
    Label* m_leftLable = nullptr;
    Label* m_departmentLable = nullptr;
    Switch* m_switchBtn = nullptr;
    TOChatFileTableViewCellDelegate* m_delegate = nullptr;
    bool m_isGroup = false;
    QString m_destId;
    static constexpr double kShift = 10;  // how far the cell moves below the slot the table gives it
};
