/*
 * Stacks a centred tip over a six-box password entry and passes text, focus and clearing on to
 * those two children. Each access goes through a getter that creates the child when it is missing,
 * so no method here has to test for null.
 */
#include "wallet/InputView.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

InputView::InputView(QWidget* parent) : View(parent)
{
    setObjectName(QStringLiteral("inputView"));
    // Both subviews exist from the start (the getters make them on first use).
    (void)passwordView();
    (void)tipLabel();
}

// The pointer clears itself if the child is destroyed, and the next call then builds a fresh
// entry, which has no change block until one is set again.
PasswordView* InputView::passwordView()
{
    if (!m_passwordView) {
        m_passwordView = new PasswordView(this);
        setNeedsLayout();
    }
    return m_passwordView;
}

Label* InputView::tipLabel()
{
    if (!m_tipLabel) {
        m_tipLabel = new Label(this);
        m_tipLabel->setObjectName(QStringLiteral("inputTip"));
        setNeedsLayout();
    }
    return m_tipLabel;
}

void InputView::setTip(const QString& tip)
{
    m_tip = tip;
    tipLabel()->setText(tip);
    // Laid out at once, because the new text changes the tip's size and with it the position of
    // the boxes.
    layoutSubviews();
}

void InputView::setTextChangeBlock(PasswordView::TextChanged block)
{
    passwordView()->setTextChangedBlock(std::move(block));
}

void InputView::clear()
{
    passwordView()->cleanLastState();
}

bool InputView::becomeFirstResponder()
{
    return passwordView()->becomeFirstResponder();
}

void InputView::layoutSubviews()
{
    Label* tip = tipLabel();
    tip->adjustSize();
    const QSizeF tipSize = tip->sizeHint();
    Geometry::setFrame(tip, QRectF((width() - tipSize.width()) / 2, 100, tipSize.width(), tipSize.height()));
    // In a view 320 wide with a tip 20 high, the boxes start at x 28 and y 170.
    Geometry::setFrame(passwordView(), QRectF((width() - 264) / 2, 100 + tipSize.height() + 50, 264, 44));
}
