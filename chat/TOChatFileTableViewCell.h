#pragma once

#include "platform/ui/lists/TableViewCell.h"

class Label;
class Switch;
class TOChatFileTableViewCell;

class TOChatFileTableViewCellDelegate {
public:
    virtual ~TOChatFileTableViewCellDelegate() = default;
    virtual void chatFileTableViewCellDidClickOnSwitch(TOChatFileTableViewCell& cell, Switch* sender) {}
};

// The chat-settings switch row: a title (leftLable), a right-hand text (departmentLable) and a
// switch (switchBtn, off at first). A switch change goes to the delegate.
class TOChatFileTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOChatFileTableViewCell(const QString& reuseIdentifier = QStringLiteral("cell"), QWidget* parent = nullptr);

    [[nodiscard]] Label* leftLable() const { return m_leftLable; }
    [[nodiscard]] Label* departmentLable() const { return m_departmentLable; }
    [[nodiscard]] Switch* switchBtn() const { return m_switchBtn; }
    void setDelegate(TOChatFileTableViewCellDelegate* delegate) { m_delegate = delegate; }  // not owned

    void layoutSubviews() override;

private:
    Label* m_leftLable = nullptr;
    Label* m_departmentLable = nullptr;
    Switch* m_switchBtn = nullptr;
    TOChatFileTableViewCellDelegate* m_delegate = nullptr;
};
