#include "wallet/ZPTradeInputView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "wallet/FieldView.h"

ZPTradeInputView::ZPTradeInputView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("tradeInputView"));
    setBackgroundColor(QColor(128, 128, 128));

    m_responsder = new TextField(QRectF(0, 0, 0, 0), this);
    m_responsder->setObjectName(QStringLiteral("tradeResponder"));
    m_responsder->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    m_responsder->setDelegate(this);

    m_titleLbl = new Label(AppLocalizedString(QStringLiteral("支付密码")), this);
    m_titleLbl->setObjectName(QStringLiteral("tradeTitle"));
    m_titleLbl->setTextAlignment(TextAlignment::Center);
    m_titleLbl->setTextColor(QColor(101, 101, 101));
    m_titleLbl->setFont(Fonts::systemFont(0.043125 * Screen::kWidth));

    m_line = new View(this);
    m_line->setBackgroundColor(QColor(220, 220, 220, int(0.9 * 255)));

    m_fieldView = new FieldView(this);
    // The whole field, cells and dots with it, at alpha 0.8.
    m_fieldView->setBackgroundColor(Qt::white);
    Geometry::setAlpha(m_fieldView, 0.8);
    Geometry::setCornerRadius(m_fieldView, 5);

    m_cancleBtn = new Button(ButtonType::Custom, this);
    m_cancleBtn->setObjectName(QStringLiteral("tradeCancel"));
    m_cancleBtn->setTitle(AppLocalizedString(QStringLiteral("取消")));
    m_cancleBtn->setTitleColor(Qt::black);
    Geometry::setBackgroundColor(m_cancleBtn, QColor(251, 251, 251));
    m_cancleBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (m_delegate)
            m_delegate->tradeInputViewCancleBtnClick(*this, m_cancleBtn, m_numsArr);
    }, this);

    m_okBtn = new Button(ButtonType::Custom, this);
    m_okBtn->setObjectName(QStringLiteral("tradeOk"));
    m_okBtn->setTitle(AppLocalizedString(QStringLiteral("确定")));
    m_okBtn->setTitleColor(Qt::white);
    m_okBtn->setTitleColor(QColor(255, 255, 255, 140), ControlStateFlag::Disabled);
    Geometry::setBackgroundColor(m_okBtn, QColor(21, 126, 251));
    m_okBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (m_delegate && m_numsArr.size() == 6)
            m_delegate->tradeInputViewOkBtnClick(*this, m_okBtn, m_numsArr.join(QString()));
    }, this);

    layoutSubviews();
    redraw();
}

void ZPTradeInputView::layoutSubviews()
{
    const double w = width();
    const double h = height();
    const double titleHeight = Fonts::boundingSize(m_titleLbl->text(), m_titleLbl->font(), w).height();
    Geometry::setFrame(m_titleLbl, QRectF(0, 0.03125 * w, w, titleHeight));
    Geometry::setFrame(m_line, QRectF(15, 0.03125 * w + titleHeight + 0.03125 * w, w - 30, 1));
    Geometry::setFrame(m_fieldView, QRectF(0.05 * w, 0.203125 * w, 0.9 * w, 0.121875 * w));
    const double buttonWidth = (w - 0.15 * w) / 2;
    const double buttonHeight = 0.128125 * w;
    const double buttonTop = h - 0.05 * w - buttonHeight;
    Geometry::setFrame(m_cancleBtn, QRectF(0.05 * w, buttonTop, buttonWidth, buttonHeight));
    Geometry::setFrame(m_okBtn, QRectF(0.05 * w + buttonWidth + 0.05 * w, buttonTop, buttonWidth, buttonHeight));
}

void ZPTradeInputView::setTitleLblText(const QString& text)
{
    m_titleLbl->setText(text);
    layoutSubviews();
}

void ZPTradeInputView::redraw()
{
    m_fieldView->drawRectNumber(m_numsArr.size());
    m_okBtn->setEnabled(m_numsArr.size() == 6);
}

bool ZPTradeInputView::textFieldShouldChangeCharacters(TextField&, int, int, const QString& replacement)
{
    if (replacement.isEmpty()) {
        if (!m_numsArr.isEmpty())
            m_numsArr.removeLast();
        redraw();
        return false;
    }
    // One key press is one digit; anything else (a paste, letters) is refused.
    if (m_numsArr.size() > 5 || replacement.size() != 1 || !replacement.at(0).isDigit() ||
        replacement.at(0).unicode() > '9')
        return false;
    m_numsArr.append(replacement);
    redraw();
    return false;
}
