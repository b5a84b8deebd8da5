#pragma once

#include "platform/ui/kernel/View.h"

#include <QPointer>

class ScrollView;

class TOChatToolView;

// The chat screen's answer to a tool item tap; optional.
class TOChatToolViewDelegate {
public:
    virtual ~TOChatToolViewDelegate() = default;
    virtual void chatToolViewDidClickOnButtonWithIndex(int index) {}
};

// The "more" panel under the input bar: a page of picture-and-title items. Chat type 1 gives
// the one-to-one list (eight items), any other type the group list (six). Each item view
// carries 1234 + its index as tag.
class TOChatToolView : public View {
    Q_OBJECT
public:
    static constexpr int kItemTagBase = 1234;

    explicit TOChatToolView(const QRectF& frame, QWidget* parent = nullptr);
    TOChatToolView(const QRectF& frame, int chatType, QWidget* parent = nullptr);

    void setDelegate(TOChatToolViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] TOChatToolViewDelegate* delegate() const { return m_delegate; }
    [[nodiscard]] int itemCount() const { return m_itemCount; }

    // (picture, title key) of the list of a chat type.
    [[nodiscard]] static QList<QPair<QString, QString>> itemsForChatType(int chatType);

    void viewOnTap(QWidget* item);
    [[nodiscard]] ScrollView* scrollView() const { return m_scroll; }

    // The paging scroll view follows the panel's size.
    void layoutSubviews() override;

private:
    void createSubViewsWithType(int chatType);

    QPointer<ScrollView> m_scroll;

    TOChatToolViewDelegate* m_delegate = nullptr;
    int m_itemCount = 0;
};
