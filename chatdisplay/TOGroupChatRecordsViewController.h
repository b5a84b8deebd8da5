#pragma once

#include "chatdisplay/TOChatRecordsScreen.h"

// The stored history of a group conversation, opened from the group page. Any avatar,
// one's own too, opens that person's page; the navigation bar shows before each appearance.
class TOGroupChatRecordsViewController final : public TOChatRecordsScreen {
    Q_OBJECT
public:
    explicit TOGroupChatRecordsViewController(QObject* parent = nullptr);

    void viewWillAppear(bool animated) override;
    void singleChatCellDidTapIconImageViewWithUserId(TOSingleChatCell* cell, qint64 userId) override;
    // A translation shown or hidden in a bubble: the row takes its new height.
    void didClickOnTranslatesingleChatCell(TOSingleChatCell* cell) override;

protected:
    [[nodiscard]] QString conversationPrefix() const override { return QStringLiteral("200000"); }
};
