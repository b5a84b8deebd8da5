/*
 * Shows one button that fills the footer and reports its tap to a delegate. The constructor
 * creates the button with a caption and a plus sign inside it, then calls awakeFromNib() for the
 * caption's text. Sizes are set in resizeEvent(), so the parts follow the footer whenever its size
 * changes.
 */
#include "wallet/TOWalletCashCardListViewFooterView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOWalletCashCardListViewFooterView::TOWalletCashCardListViewFooterView(QWidget* parent)
    : View(parent)
{
    setBackgroundColor(Qt::white);
    m_addButton = new Button(ButtonType::Custom, this);
    m_addButton->setObjectName(QStringLiteral("addBankCardBtn"));
    m_addButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { addBankCardBtnClicked(m_addButton); },
                           this);
    m_addCashCardLabel = new Label(m_addButton);
    m_addCashCardLabel->setFont(Fonts::systemFont(16));
    m_addCashCardLabel->setTextColor(QColor(51, 51, 51));
    auto* plus = new Label(m_addButton);
    plus->setObjectName(QStringLiteral("plusSign"));
    plus->setText(QStringLiteral("+"));
    plus->setFont(Fonts::systemFont(24));
    plus->setTextColor(QColor(24, 173, 24));
    // Called by hand, and last, because it writes to the caption label created above.
    awakeFromNib();
}

void TOWalletCashCardListViewFooterView::awakeFromNib()
{
    // The leading spaces move the caption to the right, clear of the plus sign that resizeEvent()
    // places at x 15 to 45.
    m_addCashCardLabel->setText(QStringLiteral("        %1").arg(AppLocalizedString(QStringLiteral("添加银行卡"))));
}

void TOWalletCashCardListViewFooterView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    Geometry::setFrame(m_addButton, QRectF(0, 0, width(), height()));
    Geometry::setFrame(m_addCashCardLabel, QRectF(0, 0, width(), height()));
    // The plus sign has no member of its own and is found by the object name given in the
    // constructor.
    if (auto* plus = m_addButton->findChild<QWidget*>(QStringLiteral("plusSign")))
        Geometry::setFrame(plus, QRectF(15, 0, 30, height()));
}

void TOWalletCashCardListViewFooterView::addBankCardBtnClicked(Button*)
{
    // Without a delegate a tap has no effect.
    if (m_delegate)
        m_delegate->cashCardAddBtnClicked();
}
