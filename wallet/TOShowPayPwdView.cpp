/*
 * Runs a password prompt from its first showing to its own deletion. The constructor builds a
 * dimmed screen-sized view with a white card, and show() passes the key window to showInView(),
 * which moves the prompt into that window and focuses the field. Both buttons end in dismiss(),
 * but the confirm button gets there only with a non-empty field and a block set beforehand. After
 * dismiss() the object is due for deletion, so a caller must not show it a second time.
 */
#include "wallet/TOShowPayPwdView.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/Window.h"

TOShowPayPwdView::TOShowPayPwdView(QWidget* parent) : View(Screen::bounds(), parent)
{
    setObjectName(QStringLiteral("showPayPwdView"));
    setBackgroundColor(QColor(0, 0, 0, 100));
    const double cardWidth = 280;
    const double cardHeight = 170;
    // The card is centred across the screen: at a width of 320 its x is (320 - 280) / 2 = 20.
    m_payPwdInfoView = new View(QRectF((Screen::kWidth - cardWidth) / 2, 150, cardWidth, cardHeight), this);
    m_payPwdInfoView->setBackgroundColor(Qt::white);
    Geometry::setCornerRadius(m_payPwdInfoView, 6);

    m_payPwdInfoLabel = new Label(AppLocalizedString(QStringLiteral("支付密码")), m_payPwdInfoView);
    m_payPwdInfoLabel->setTextAlignment(TextAlignment::Center);
    m_payPwdInfoLabel->setFont(Fonts::boldSystemFont(17));
    Geometry::setFrame(m_payPwdInfoLabel, QRectF(0, 16, cardWidth, 24));

    m_payPwdTF = new TextField(m_payPwdInfoView);
    m_payPwdTF->setObjectName(QStringLiteral("payPwdTF"));
    m_payPwdTF->setPlaceholder(AppLocalizedString(QStringLiteral("请输入支付密码")));
    m_payPwdTF->setSecureTextEntry(true);
    m_payPwdTF->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    m_payPwdTF->setBorderStyle(TextField::BorderStyle::RoundedRect);
    Geometry::setFrame(m_payPwdTF, QRectF(20, 58, cardWidth - 40, 36));

    // Takes the untranslated text and localises it here. Each button is (280 - 60) / 2 = 110 wide,
    // so one spans x 20 to 130 and the other 150 to 260, with 20 at both edges and between them.
    const auto makeButton = [&](const QString& text, double x, const QColor& background, const QColor& title) {
        auto* button = new Button(ButtonType::Custom, m_payPwdInfoView);
        button->setTitle(AppLocalizedString(text));
        button->setTitleColor(title);
        Geometry::setBackgroundColor(button, background);
        Geometry::setFrame(button, QRectF(x, cardHeight - 54, (cardWidth - 60) / 2, 38));
        button->setCornerRadius(4);
        return button;
    };
    m_cancleBtn = makeButton(QStringLiteral("取消"), 20, QColor(240, 240, 240), Qt::black);
    m_sureBtn = makeButton(QStringLiteral("确定"), 40 + (cardWidth - 60) / 2, QColor(21, 126, 251), Qt::white);
    m_cancleBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapCancleBtn(m_cancleBtn); }, this);
    m_sureBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapSureBtn(m_sureBtn); }, this);
}

// Both texts are shown as given, so the caller localises them, unlike the defaults set in the
// constructor.
void TOShowPayPwdView::setTitleText(const QString& title, const QString& placeHolder)
{
    m_payPwdInfoLabel->setText(title);
    m_payPwdTF->setPlaceholder(placeHolder);
}

void TOShowPayPwdView::show()
{
    showInView(Window::keyWindow());
}

void TOShowPayPwdView::showInView(QWidget* view)
{
    // A view that belongs to no window becomes the host itself; with a null view the prompt stays
    // unshown.
    QWidget* window = view ? Window::of(view) : nullptr;
    if (!window)
        window = view;
    if (!window)
        return;
    setParent(window);
    Geometry::setFrame(this, Screen::bounds());
    // Changing the parent hides a widget in Qt, so it must be shown after setParent(). The class
    // name is needed because this class's own show() would lead back into showInView().
    QWidget::show();
    raise();
    m_payPwdTF->becomeFirstResponder();
}

void TOShowPayPwdView::tapCancleBtn(Button*)
{
    dismiss();
}

void TOShowPayPwdView::tapSureBtn(Button*)
{
    const QString text = m_payPwdTF->text();
    if (text.isEmpty()) {
        TOShowLoding::sharedInstance().showText(QStringLiteral("请输入支付密码"));
        return;
    }
    if (!m_block)
        return;
    // The copy keeps the callable alive while it runs, even if it sets a new block on this prompt.
    // The field is emptied first, so the password is no longer on the card during the call.
    const Block block = m_block;
    m_payPwdTF->setText(QString());
    block(text);
    dismiss();
}

void TOShowPayPwdView::dismiss()
{
    m_payPwdTF->resignFirstResponder();
    hide();
    // Deletion waits for the event loop because this runs inside the click handler of a child
    // button, which must outlive its own signal.
    deleteLater();
}
