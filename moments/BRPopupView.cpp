/*
 * Builds a row of equal text buttons inside a popover and reports a tap to the delegate. The
 * constructor makes the whole menu, popup shows it, and dismiss ends it for good by forgetting the
 * buttons. A tap passes on the item's index with the public context strings as they stand at that
 * moment, so the owner sets them before showing the menu.
 */
#include "moments/BRPopupView.h"

#include "app/WBPopOverView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/Fonts.h"

BRPopupView::BRPopupView(const QRectF& frame, const QStringList& items, unsigned arrowDirection, QWidget* parent)
    : View(parent)
{
    setFrame(frame);
    hide();
    const double w = frame.width();
    const double h = frame.height();
    // The popover is given the middle of the frame's left edge: a frame at (100, 200), 120 wide
    // and 40 high, yields the point (100, 220).
    m_popView = new WBPopOverView(QPointF(frame.x(), frame.y() + h / 2), w, float(h), arrowDirection);
    m_popView->setObjectName(QStringLiteral("popupMenu"));
    View* content = m_popView->backView();
    const int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        auto* button = new Button(ButtonType::Custom);
        button->setTitle(items.at(i));
        button->setTitleColor(Qt::white);
        button->titleLabel()->setFont(Fonts::systemFont(12));
        button->setTag(i);
        button->setObjectName(QStringLiteral("popupItem%1").arg(i));
        // Two items in a width of 120 get 60 each, at 0 and 60, and the separator between them
        // lies at 59. An empty item list never enters the loop, so there is no division by zero.
        const QRectF buttonFrame(i * w / n, 0, w / n, h);
        if (n > 1) {
            auto* separator = new View(content);
            separator->setObjectName(QStringLiteral("popupSeparator"));
            separator->setBackgroundColor(Qt::white);
            separator->setFrame(QRectF(buttonFrame.x() - 1, 8, 1, h - 16));
        }
        button->setParent(content);
        Geometry::setFrame(button, buttonFrame);
        button->addTarget(ControlEventFlag::TouchUpInside, [this, i](Control*) { buttonAction(i); }, this);
        m_buttons.append(button);
    }
}

BRPopupView::~BRPopupView()
{
    // A popover never shown belongs to nobody else.
    if (m_popView && !m_popView->parentWidget())
        delete m_popView;
}

void BRPopupView::popup()
{
    // A dismissed menu has no buttons left and is not shown again: not even its empty box.
    if (m_popView && !m_buttons.isEmpty())
        m_popView->popView();
}

void BRPopupView::dismiss()
{
    // The buttons go even from a menu never shown, so a dismissed menu never shows them.
    if (m_popView)
        m_popView->dismiss();
    m_buttons.clear();
}

QList<Control*> BRPopupView::itemButtons() const
{
    QList<Control*> buttons;
    // A button can be destroyed along with its popover, so entries that have turned null are left
    // out.
    for (const QPointer<Control>& b : m_buttons)
        if (b)
            buttons.append(b);
    return buttons;
}

void BRPopupView::buttonAction(int index)
{
    if (m_delegate)
        m_delegate->popupView(this, index, userName, text, feedId, commentId);
}
