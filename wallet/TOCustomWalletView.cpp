/*
 * Shows a blue header with a caption above two buttons of equal width, both with an icon and a
 * label, the left one with an extra money line. The constructor creates the controls and
 * resizeEvent gives them their frames. A tap goes through tapViewButton, which passes the button's
 * tag to the delegate.
 */
#include "wallet/TOCustomWalletView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "wallet/ChangeArt.h"

namespace {

const QColor kHeaderBlue(36, 120, 200);

}  // namespace

TOCustomWalletView::TOCustomWalletView(QWidget* parent)
    : View(parent)
{
    setBackgroundColor(kHeaderBlue);
    m_paymentLabel = new Label(this);
    m_paymentLabel->setTextColor(Qt::white);
    m_paymentLabel->setFont(Fonts::systemFont(14));
    m_paymentLabel->setText(AppLocalizedString(QStringLiteral("付款")));

    // Builds one button and hands its label and icon back through the reference parameters,
    // because the caller sets the text and resizeEvent the positions later.
    const auto entry = [this](int tag, const QString& name, const QString& icon, QPointer<Label>& caption,
                              QPointer<QWidget>& iconView) {
        auto* button = new Button(ButtonType::Custom, this);
        button->setObjectName(name);
        button->setTag(tag);
        // The callback is given a Control while tapViewButton takes a Button, so the button itself
        // is captured.
        button->addTarget(ControlEventFlag::TouchUpInside, [this, button](Control*) { tapViewButton(button); }, this);
        auto* image = new ImageView(ChangeArt::image(icon), button);
        iconView = image;
        caption = new Label(button);
        caption->setTextColor(Qt::white);
        caption->setFont(Fonts::systemFont(15));
        caption->setTextAlignment(TextAlignment::Center);
        return button;
    };
    m_changeButton = entry(2, QStringLiteral("changeButton"), QStringLiteral("充值"), m_samllChangeLabel, m_changeIcon);
    m_bankCardButton = entry(3, QStringLiteral("bankCardButton"), QStringLiteral("bank_card"), m_bankCardLabel, m_cardIcon);
    m_samllChangeLabel->setText(AppLocalizedString(QStringLiteral("零钱")));
    m_bankCardLabel->setText(AppLocalizedString(QStringLiteral("银行卡")));
    // Needs m_changeButton to exist, as it is the parent. The label starts without text, which is
    // set through moneyLabel().
    m_moneyLabel = new Label(m_changeButton);
    m_moneyLabel->setTextColor(QColor(220, 235, 250));
    m_moneyLabel->setFont(Fonts::systemFont(12));
    m_moneyLabel->setTextAlignment(TextAlignment::Center);
}

void TOCustomWalletView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    const double w = width();
    Geometry::setFrame(m_paymentLabel, QRectF(15, 8, w - 30, 20));
    // At a width of 360 each button is 180 wide, and the second starts at 180.
    const double half = w / 2;
    Geometry::setFrame(m_changeButton, QRectF(0, 30, half, 105));
    Geometry::setFrame(m_bankCardButton, QRectF(half, 30, half, 105));
    // Icons and labels are children of the buttons, so the same coordinates serve both: with half
    // at 180 the icon spans 70 to 110, centred in its button.
    for (QWidget* icon : {m_changeIcon.data(), m_cardIcon.data()})
        Geometry::setFrame(icon, QRectF(half / 2 - 20, 8, 40, 40));
    Geometry::setFrame(m_samllChangeLabel, QRectF(0, 54, half, 22));
    Geometry::setFrame(m_bankCardLabel, QRectF(0, 54, half, 22));
    Geometry::setFrame(m_moneyLabel, QRectF(0, 78, half, 18));
}

void TOCustomWalletView::tapViewButton(Button* sender)
{
    if (m_delegate && sender)
        m_delegate->customWalletViewButtonClicked(sender->tag());
}
