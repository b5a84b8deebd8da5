#pragma once

#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/ScrollViewDelegate.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QVariantMap>

class Button;
class PageControl;
class ScrollView;
class TOEmojiFaceView;

// What the emoji panel reports to its chat screen; every operation optional.
class TOEmojiFaceViewDelegate {
public:
    virtual ~TOEmojiFaceViewDelegate() = default;
    virtual void emojiFaceViewDidClickOnEmojiButton(const QString& token, const QString& imageName) {}
    virtual void emojiFaceViewDidClickOnDeleteButton() {}
    virtual void emojiFaceViewDidClickOnSendButton() {}
};

// The app's own emoji panel: a paged grid of the Face list's pictures (in the numeric order
// of their image names), a delete button ending every page, and a send button. Its list of
// emoji (token to image name) is read on first use and kept.
class TOEmojiFaceView : public View, private ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int kEmojiTagBase = 1234;

    explicit TOEmojiFaceView(QWidget* parent = nullptr);
    explicit TOEmojiFaceView(const QRectF& frame, QWidget* parent = nullptr);

    void setDelegate(TOEmojiFaceViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] TOEmojiFaceViewDelegate* delegate() const { return m_delegate; }

    // Token ("[:smile]") to image name, read from the Face list on every call; empty when
    // the list is missing or unreadable.
    [[nodiscard]] static QVariantMap localEmojiDict();
    // The Face list as read on first use and kept.
    [[nodiscard]] static const QVariantMap& emojiDict();
    // Image names in display order (numeric comparison).
    [[nodiscard]] static const QStringList& sortArray();
    [[nodiscard]] static QString getEmojiNameStrWithIndex(int index);
    [[nodiscard]] static QString getEmojiFaceStrWithIndex(int index);

    // One button of the grid: an emoji (its display position) or a delete button (-1), the
    // page it is on and its frame in the scroll view.
    struct GridSlot {
        int emoji = -1;
        int page = 0;
        QRectF frame;
    };
    // The grid of a panel this wide: the emoji in display order in consecutive slots, page
    // by page, the last slot of each page and the slot after the last emoji taking a delete button.
    [[nodiscard]] static QList<GridSlot> gridSlots(int emojiCount, double width);

    [[nodiscard]] ScrollView* scrollView() const { return m_scrollView; }
    [[nodiscard]] PageControl* pageControl() const { return m_pageControl; }
    [[nodiscard]] Button* sendButton() const { return m_sendButton; }
    [[nodiscard]] int pageCount() const { return m_pages; }

    void emojiButtonOnClick(int tag);
    void deleteButtonOnClick();
    void sendButtonOnClick();

private:
    void createSubViews();
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

    TOEmojiFaceViewDelegate* m_delegate = nullptr;
    ScrollView* m_scrollView = nullptr;
    PageControl* m_pageControl = nullptr;
    Button* m_sendButton = nullptr;
    int m_pages = 1;
};
