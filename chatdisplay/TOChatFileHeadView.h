#pragma once

#include "chatdisplay/TOChatFileGroupModel.h"
#include "platform/ui/lists/TableViewHeaderFooterView.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

class TableView;

// The grey heading of a chat-files section (reuse identifier "chatFileHeadView").
class TOChatFileHeadView final : public TableViewHeaderFooterView {
    Q_OBJECT
public:
    // A reusable heading of the table, or a new one.
    [[nodiscard]] static TOChatFileHeadView* headViewWithTableView(TableView* tableView);
    explicit TOChatFileHeadView(const QString& reuseIdentifier = QStringLiteral("chatFileHeadView"), QWidget* parent = nullptr);

    [[nodiscard]] Label* timeLabel() const { return m_timeLabel; }
    [[nodiscard]] const TOChatFileGroupModel& chatFileGroup() const { return m_chatFileGroup; }
    void setChatFileGroup(const TOChatFileGroupModel& group);
    void layoutSubviews() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void createSubViewsOnSelf();

    QPointer<Label> m_timeLabel;
    TOChatFileGroupModel m_chatFileGroup;
};
