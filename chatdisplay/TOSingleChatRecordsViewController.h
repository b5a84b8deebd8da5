#pragma once

#include "chatdisplay/TOChatRecordsScreen.h"

// The stored history of a one-to-one conversation, opened from the chat settings. Tapping
// the friend's avatar opens his person page; one's own avatar does nothing.
class TOSingleChatRecordsViewController final : public TOChatRecordsScreen {
    Q_OBJECT
public:
    explicit TOSingleChatRecordsViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void singleChatCellDidTapIconImageViewWithUserId(TOSingleChatCell* cell, qint64 userId) override;
    // A translation shown or hidden in a bubble: the row takes its new height.
    void didClickOnTranslatesingleChatCell(TOSingleChatCell* cell) override;

protected:
    [[nodiscard]] QString conversationPrefix() const override { return QStringLiteral("100000"); }
};
