#pragma once

#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"

#include <QPointer>
#include <QString>

class TOChatFileTableViewCell;

class TOChatFileTableViewCellDelegate {
public:
    virtual ~TOChatFileTableViewCellDelegate() = default;
    virtual void chatFileTableViewCellDidClickOnSwitch(TOChatFileTableViewCell& cell, Switch* sender) {}
};

// The settings row with a title, a second label and a switch; flipping the switch tells the
// delegate (the chat settings' own titles are acted on by the chat screens).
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

    void clickToSwitch(Switch* sender);
    void layoutSubviews() override;

private:
    QPointer<Label> m_leftLable;
    QPointer<Label> m_departmentLable;
    QPointer<Switch> m_switchBtn;
    TOChatFileTableViewCellDelegate* m_delegate = nullptr;
    bool m_isGroup = false;
    QString m_destId;
};
