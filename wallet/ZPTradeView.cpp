#include "wallet/ZPTradeView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/VisualEffectView.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"

ZPTradeView::ZPTradeView(const QRectF&, QWidget* parent) : View(Screen::bounds(), parent)
{
    setObjectName(QStringLiteral("tradeView"));
    setBackgroundColor(Qt::transparent);
    m_cover = new Button(ButtonType::Custom, this);
    m_cover->setObjectName(QStringLiteral("tradeCover"));
    Geometry::setFrame(m_cover, Screen::bounds());
    Geometry::setBackgroundColor(m_cover, Qt::black);
    Geometry::setAlpha(m_cover, 0.01);
    // The cover only keeps touches from the screen beneath.
    m_cover->addTarget(ControlEventFlag::TouchUpInside, [](Control*) {}, this);

    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("UIKeyboardWillShowNotification"), [this](const Notification& note) {
        m_keyboardHeight = note.userInfo.value(QStringLiteral("UIKeyboardFrameEndUserInfoKey")).toRectF().height();
        m_keyboardShow = true;
    });
    center.addObserver(this, QStringLiteral("UIKeyboardWillHideNotification"),
                       [this](const Notification&) { m_keyboardShow = false; });
}

ZPTradeView::~ZPTradeView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

ZPTradeView* ZPTradeView::tradeView()
{
    return new ZPTradeView;
}

void ZPTradeView::show()
{
    showInView(Window::keyWindow());
}

void ZPTradeView::showInView(QWidget* view)
{
    if (!view || m_inputView)
        return;
    setParent(view);
    Geometry::setFrame(this, Screen::bounds());
    QWidget::show();
    raise();

    const double w = width();
    const double h = height();
    const double panelHeight = 0.4 * w;
    m_inputView = new ZPTradeInputView(QRectF(0.15 * w, -panelHeight, 0.7 * w, panelHeight), this);
    m_inputView->setDelegate(this);
    // The extra-light blur lies over the panel's grey, under all of its content.
    auto* blur = new VisualEffectView(VisualEffectView::BlurStyle::ExtraLight, m_inputView);
    Geometry::setFrame(blur, QRectF(0, 0, m_inputView->width(), m_inputView->height()));
    blur->lower();
    blur->show();
    Geometry::setCornerRadius(m_inputView, 5);
    m_inputView->show();
    m_inputView->responsder()->becomeFirstResponder();

    const QPointer<ZPTradeInputView> panel = m_inputView;
    const QPointer<Button> cover = m_cover;
    const double restY = (h - panelHeight - m_keyboardHeight) / 2;
    const auto moveTo = [panel](double y) {
        if (panel)
            Geometry::setFrame(panel, QRectF(panel->frame().x(), y, panel->width(), panel->height()));
    };
    Animation::animate(250, [=] {
        moveTo(restY + 30);
        if (cover)
            Geometry::setAlpha(cover, 0.01);
    }, [=](bool) {
        Animation::animate(100, [=] { moveTo(restY); }, [=](bool) {
            Animation::animate(50, [=] { moveTo(restY + 10); },
                               [=](bool) { Animation::animate(50, [=] { moveTo(restY + 5); }); });
        });
    });
}

void ZPTradeView::setTitleText(const QString& text)
{
    if (m_inputView)
        m_inputView->setTitleLblText(text);
}

void ZPTradeView::tradeInputViewOkBtnClick(ZPTradeInputView&, Button*, const QString& password)
{
    if (m_leaving)
        return;
    m_leaving = true;
    m_passWord = password;
    if (m_delegate)
        m_delegate->finish(m_passWord);
    const Finish finish = m_finish;
    m_finish = nullptr;
    if (finish)
        finish(m_passWord);
    leave();
}

void ZPTradeView::tradeInputViewCancleBtnClick(ZPTradeInputView&, Button*, QStringList& numsArr)
{
    if (m_leaving)
        return;
    m_leaving = true;
    numsArr.clear();
    m_finish = nullptr;
    leave();
}

void ZPTradeView::leave()
{
    const QPointer<ZPTradeView> self(this);
    const QPointer<ZPTradeInputView> panel = m_inputView;
    if (!panel) {
        deleteLater();
        return;
    }
    const QRectF start = panel->frame();
    Animation::animate(250, [=] { Geometry::setFrame(panel, start.translated(0, 30)); }, [=](bool) {
        Animation::animate(250, [=] {
            if (panel)
                Geometry::setFrame(panel, QRectF(start.x(), -start.height(), start.width(), start.height()));
        }, [=](bool) {
            // The number pad goes with the sheet, when its hidden field leaves the window.
            if (panel)
                panel->responsder()->resignFirstResponder();
            if (self) {
                self->hide();
                self->deleteLater();
            }
        });
    });
}
