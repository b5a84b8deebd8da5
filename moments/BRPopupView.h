#pragma once

#include "app/WBPopOverView.h"
#include "platform/ui/kernel/Control.h"
#include "platform/ui/kernel/View.h"

#include <QPointer>
#include <QStringList>

class BRPopupView;

class BRPopupDelegate {
public:
    virtual ~BRPopupDelegate() = default;
    virtual void popupView(BRPopupView* view, int index, const QString& userName, const QString& text,
                           const QString& feedId, const QString& commentId)
    {
    }
};

// The small dark menu of equal-width text buttons ("复制", "删除"; "赞", "评论") beside a comment
// or a post button. It carries the context of the tapped thing and hands it back with the
// chosen item's index; the delegate dismisses it. The view itself is never shown, only its popover.
class BRPopupView final : public View {
public:
    BRPopupView(const QRectF& frame, const QStringList& items, unsigned arrowDirection, QWidget* parent = nullptr);
    ~BRPopupView() override;

    [[nodiscard]] WBPopOverView* popView() const { return m_popView; }
    [[nodiscard]] BRPopupDelegate* delegate() const { return m_delegate; }
    void setDelegate(BRPopupDelegate* delegate) { m_delegate = delegate; }

    QString userName;
    QString text;
    QString feedId;
    QString commentId;

    void popup();
    void dismiss();

    // The buttons of the menu, in item order (for the screens' tests).
    [[nodiscard]] QList<Control*> itemButtons() const;

private:
    void buttonAction(int index);

    QPointer<WBPopOverView> m_popView;
    BRPopupDelegate* m_delegate = nullptr;
    QList<QPointer<Control>> m_buttons;
};
