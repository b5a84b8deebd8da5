/*
 * Shows the state of one transfer and offers the accept button where the money can still be taken.
 * The constructor makes the elements once; the host then sets the type, the record and the size
 * and calls creatResultView, as the setters alone change nothing on screen. That call lays the
 * elements out again and picks one resultType method, which passes its settings to fill. The
 * prompt is chosen last, from the same m_viewType, and a tap on the button goes to the delegate.
 */
#include "redpackets/TOTheTransferResultView.h"

#include "app/AppLocalizedString.h"
#include "app/LabelAdditions.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

namespace {

QString transferText(const char* text)
{
    // The literals hold Chinese text, so they must be read as UTF-8; the text itself is the key
    // for the lookup.
    return AppLocalizedString(QString::fromUtf8(text));
}

Label* transferLabel(QWidget* parent, const char* name, const QFont& font, const QColor& colour)
{
    return LabelAdditions::centredLabel(parent, name, font, colour);
}

// The accept button sits below the window's middle, where the screen's toasts appear.
constexpr double kButtonTop = 320;

}  // namespace

TOTheTransferResultView::TOTheTransferResultView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TOTheTransferResultView"));
    Geometry::setBackgroundColor(this, QColor(242, 242, 242));
    // A provisional width: creatResultView sets these frames again from the view's real size.
    const double width = 375;
    m_showImgView = new ImageView(this);
    m_showImgView->setObjectName(QStringLiteral("resultIcon"));
    Geometry::setFrame(m_showImgView, QRectF((width - 60) / 2, 40, 60, 60));
    m_stateLabel = transferLabel(this, "stateLabel", Fonts::systemFont(16), QColor(51, 51, 51));
    Geometry::setFrame(m_stateLabel, QRectF(0, 115, width, 24));
    m_amountLabel = transferLabel(this, "amountLabel", Fonts::boldSystemFont(36), Qt::black);
    Geometry::setFrame(m_amountLabel, QRectF(0, 150, width, 50));
    m_confirmButton = new Button(ButtonType::Custom, this);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setTitle(transferText("确认收款"));
    m_confirmButton->setTitleColor(Qt::white);
    m_confirmButton->setCornerRadius(4);
    Geometry::setBackgroundColor(m_confirmButton, QColor(9, 187, 7));
    Geometry::setFrame(m_confirmButton, QRectF(30, kButtonTop, width - 60, 44));
    m_confirmButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control* c) { tapConfirmBtn(static_cast<Button*>(c)); }, this);
    // The payee area: the layout's own, no state changes it.
    m_payeeView = new QWidget(this);
    m_payeeView->setObjectName(QStringLiteral("payeeView"));
    Geometry::setFrame(m_payeeView, QRectF(0, 0, width, 30));
    m_promptLabel = new RichLabel(this);
    m_promptLabel->setObjectName(QStringLiteral("promptLabel"));
    m_promptLabel->setFont(Fonts::systemFont(14));
    m_promptLabel->setTextColor(QColor(102, 102, 102));
    m_promptLabel->setTextAlignment(TextAlignment::Center);
    m_promptLabel->setDetectors(RichLabel::DetectorFlag::None);
    m_promptLabel->setNumberOfLines(2);
    // A highlighted run of the prompt offers the refund; no prompt marks one yet.
    QPointer<TOTheTransferResultView> self(this);
    m_promptLabel->setOnLinkTapped([self](const RichLabel::Link&) {
        if (!self)
            return;
        self->m_refundAlert = new AlertView(transferText("提示"), transferText("立即退还"), nullptr, transferText("确定"));
        self->m_refundAlert->show();
    });
    Geometry::setFrame(m_promptLabel, QRectF(0, kButtonTop + 60, width, 40));
    // The two time labels get no frame here, because they hang from the bottom edge, which is
    // known only once the host has sized the view.
    m_transferTimeLabel = transferLabel(this, "transferTimeLabel", Fonts::systemFont(12), QColor(153, 153, 153));
    m_receiveTimeLabel = transferLabel(this, "receiveTimeLabel", Fonts::systemFont(12), QColor(153, 153, 153));
}

void TOTheTransferResultView::creatResultView()
{
    // The host sizes the view before filling it: follow its width.
    const double width = Geometry::bounds(this).width();
    const double bottom = Geometry::bounds(this).height();
    Geometry::setFrame(m_showImgView, QRectF((width - 60) / 2, 40, 60, 60));
    Geometry::setFrame(m_stateLabel, QRectF(0, 115, width, 24));
    Geometry::setFrame(m_amountLabel, QRectF(0, 150, width, 50));
    Geometry::setFrame(m_confirmButton, QRectF(30, kButtonTop, width - 60, 44));
    // Also undoes the move made by fill: a view refilled from type 0 to type 3 needs the prompt
    // back at 380, below the button, which ends at 364.
    Geometry::setFrame(m_promptLabel, QRectF(0, kButtonTop + 60, width, 40));
    Geometry::setFrame(m_payeeView, QRectF(0, 0, width, 30));
    // Measured up from the bottom: in a view 600 high the two lines start at 530 and 550, 2 apart.
    Geometry::setFrame(m_transferTimeLabel, QRectF(0, bottom - 70, width, 18));
    Geometry::setFrame(m_receiveTimeLabel, QRectF(0, bottom - 50, width, 18));
    switch (m_viewType) {
    case MineReceive: resultTypeMineReceive(); break;
    case MineReceiveNone: resultTypeMineReceiveNone(); break;
    case OtherReceive: resultTypeOtherReceive(); break;
    case OtherReceiveNone: resultTypeOtherReceiveNone(); break;
    case MineReceiveTimeOut: resultTypeMineReceiveTimeOut(); break;
    case OtherReceiveTimeOut: resultTypeOtherReceiveTimeOut(); break;
    // An unknown type still gets the new frames, but its texts, icon and button are left alone.
    default: break;
    }
}

// Sets every element on each call, so a view filled before for another type keeps none of its old
// state texts or times.
void TOTheTransferResultView::fill(const char* icon, const char* state, bool receiptTime, bool amount, bool confirm)
{
    m_showImgView->setImage(Images::named(QLatin1String(icon)));
    m_stateLabel->setText(transferText(state));
    // Both values go into one arg call, so a percent sign with a digit inside the first cannot be
    // taken for the second placeholder.
    m_transferTimeLabel->setText(QStringLiteral("%1：%2").arg(transferText("转账时间"), m_model.sendTime));
    // Without a receipt the line is emptied rather than hidden, and timeTexts leaves it out.
    m_receiveTimeLabel->setText(receiptTime ? QStringLiteral("%1：%2").arg(transferText("收款时间"), m_model.confirmTime) : QString());
    // The same label holds either the amount or the refund sentence, which is too long for 36
    // points. The font is set both ways so that a refill can switch back.
    m_amountLabel->setFont(amount ? Fonts::boldSystemFont(36) : Fonts::systemFont(16));
    m_amountLabel->setText(amount ? QStringLiteral("¥%1").arg(Values::string(m_model.amount)) : transferText("已超时,款项已退还"));
    m_confirmButton->setVisible(confirm);
    if (confirm)
        m_confirmButton->setTitle(transferText("确认收款"));
    // True for types 0 to 2, which have a prompt but no button. Type 3 shows the button, and types
    // 4 and 5 have an empty prompt, so its place does not matter.
    if (!confirm && m_viewType <= OtherReceive) {
        // The prompt takes the hidden button's place.
        const QRectF button = Geometry::frame(m_confirmButton);
        // Moves the prompt from 380 up to 320 and keeps its height of 40.
        Geometry::setFrame(m_promptLabel, QRectF(0, button.y(), Geometry::bounds(this).width(), Geometry::frame(m_promptLabel).height()));
    }
    creatAttrubytedString();
}

// This method and the five after it only choose the icon, the status text and the three switches
// for fill. They do not set m_viewType, which fill and the prompt read, so a direct call needs the
// matching type set first.
void TOTheTransferResultView::resultTypeMineReceive()
{
    fill("sign-check-icon", "对方已收款", true, true, false);
}

void TOTheTransferResultView::resultTypeMineReceiveNone()
{
    fill("sign-right-icon", "等待对方收钱", false, true, false);
}

void TOTheTransferResultView::resultTypeOtherReceive()
{
    fill("sign-check-icon", "已收钱", true, true, false);
}

void TOTheTransferResultView::resultTypeOtherReceiveNone()
{
    // The one state that passes true for confirm, so the accept button is visible for type 3
    // alone.
    fill("sign-right-icon", "待收钱", false, true, true);
}

void TOTheTransferResultView::resultTypeMineReceiveTimeOut()
{
    // With amount false, the refund sentence stands where the amount would be.
    fill("sign-right-icon", "待收钱", false, false, false);
}

void TOTheTransferResultView::resultTypeOtherReceiveTimeOut()
{
    // Same settings as the sender's expired view, so both sides see the same page.
    fill("sign-right-icon", "待收钱", false, false, false);
}

void TOTheTransferResultView::creatAttrubytedString()
{
    m_promptLabel->setFont(Fonts::systemFont(14));
    switch (m_viewType) {
    case MineReceive:
        m_promptLabel->setText(transferText("款项已存入对方余额"));
        // Blue marks money that has reached a balance, for types 0 and 2; the sender's waiting
        // prompt is grey.
        m_promptLabel->setTextColor(QColor(0, 122, 255));
        break;
    case MineReceiveNone:
        m_promptLabel->setText(transferText("24小时内对方未确认，款项将退回您的账户"));
        m_promptLabel->setTextColor(QColor(153, 153, 153));
        break;
    case OtherReceive:
        m_promptLabel->setText(transferText("收到的款项已存入您的余额"));
        m_promptLabel->setTextColor(QColor(0, 122, 255));
        break;
    case OtherReceiveNone:
        m_promptLabel->setText(transferText("24小时内未确认，款项将退还给对方"));
        break;
    default:
        // Clears a prompt left by an earlier fill; both expired types end here.
        m_promptLabel->setText(QString());
        break;
    }
}

void TOTheTransferResultView::tapConfirmBtn(Button*)
{
    // Nothing changes on screen here: the button stays until the host sets a new type and calls
    // creatResultView again.
    if (m_delegate)
        m_delegate->resultViewConfirmButtonBeTap();
}

Button* TOTheTransferResultView::confirmButton() const
{
    // isHidden reflects the setVisible call in fill, whereas isVisible would also be false while
    // the parent is not yet on screen.
    return m_confirmButton && !m_confirmButton->isHidden() ? m_confirmButton.data() : nullptr;
}

QString TOTheTransferResultView::stateText() const
{
    return m_stateLabel ? m_stateLabel->text() : QString();
}

QString TOTheTransferResultView::amountText() const
{
    return m_amountLabel ? m_amountLabel->text() : QString();
}

QString TOTheTransferResultView::promptText() const
{
    return m_promptLabel ? m_promptLabel->text() : QString();
}

QStringList TOTheTransferResultView::timeTexts() const
{
    QStringList texts;
    // The transfer time comes first, then the receipt time: two entries after a fill for type 0,
    // one for type 1.
    for (const auto& label : {m_transferTimeLabel, m_receiveTimeLabel})
        if (label && !label->text().isEmpty())
            texts << label->text();
    return texts;
}
