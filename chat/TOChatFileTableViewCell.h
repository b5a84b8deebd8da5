#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>
#include "platform/ui/controls/Switch.h"
#include "platform/ui/text/Label.h"

class TOChatFileTableViewCell;

class TOChatFileTableViewCellDelegate {
public:
    virtual ~TOChatFileTableViewCellDelegate() = default;
    virtual void chatFileTableViewCellDidClickOnSwitch(TOChatFileTableViewCell* cell, Switch* switchBtn) {}
};

// The shared switch row of the chat settings pages: a left title, a right text and a switch.
// Flipping the switch acts by the row's title (mute, pin, show member nicknames, HD voice) for
// the group or friend destId; a refused or failed request puts the switch back.
class TOChatFileTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOChatFileTableViewCell(const QString& reuseIdentifier = QStringLiteral("ChatFile"),
                                     QWidget* parent = nullptr);

    [[nodiscard]] Label* leftLable() const { return m_leftLable; }
    [[nodiscard]] Label* departmentLable() const { return m_departmentLable; }
    [[nodiscard]] Switch* switchBtn() const { return m_switchBtn; }

    [[nodiscard]] bool isGroup() const { return m_isGroup; }
    void setIsGroup(bool group) { m_isGroup = group; }
    [[nodiscard]] QString destId() const { return m_destId; }
    void setDestId(const QString& destId) { m_destId = destId; }
    [[nodiscard]] TOChatFileTableViewCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(TOChatFileTableViewCellDelegate* delegate) { m_delegate = delegate; }

    // The switch's action.
    void clickToSwitch(Switch* sender);

    void layoutSubviews() override;

private:
    void settle(Switch* sender, bool wantedOn, bool succeeded, bool sayFailure);

    QPointer<Label> m_leftLable;
    QPointer<Label> m_departmentLable;
    QPointer<Switch> m_switchBtn;
    bool m_isGroup = false;
    QString m_destId;
    TOChatFileTableViewCellDelegate* m_delegate = nullptr;
};
