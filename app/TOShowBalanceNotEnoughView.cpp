#include "app/TOShowBalanceNotEnoughView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"

#include <QPointer>

namespace {
constexpr double kBoxWidth = 280;
constexpr double kBoxHeight = 170;
}  // namespace

// Built in code in place of an interface file: a white box with title, message and two
// buttons side by side under a thin rule.
TOShowBalanceNotEnoughView::TOShowBalanceNotEnoughView()
{
    setObjectName(QStringLiteral("TOShowBalanceNotEnoughView"));
    QRectF screen(0, 0, 375, 667);
    if (Window* window = Window::keyWindow())
        screen = QRectF(QPointF(0, 0), Geometry::bounds(window).size());
    setFrame(screen);
    setBackgroundColor(Color::rgb(0, 0, 0, 0.4));

    m_notEnoughView = new QWidget(this);
    Geometry::setBackgroundColor(m_notEnoughView, Qt::white);
    Geometry::setFrame(m_notEnoughView, QRectF((screen.width() - kBoxWidth) / 2, (screen.height() - kBoxHeight) / 2,
                                               kBoxWidth, kBoxHeight));
    m_infoLabel = new Label(m_notEnoughView);
    m_infoLabel->setObjectName(QStringLiteral("InfoLabel"));
    m_infoLabel->setFont(Fonts::boldSystemFont(17));
    m_infoLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_infoLabel, QRectF(15, 18, kBoxWidth - 30, 22));
    m_messageInfoLabel = new Label(m_notEnoughView);
    m_messageInfoLabel->setObjectName(QStringLiteral("MessageInfoLabel"));
    m_messageInfoLabel->setFont(Fonts::systemFont(15));
    m_messageInfoLabel->setTextColor(Color::rgb(102, 102, 102));
    m_messageInfoLabel->setNumberOfLines(0);
    m_messageInfoLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_messageInfoLabel, QRectF(15, 50, kBoxWidth - 30, 66));
    auto* rule = new QWidget(m_notEnoughView);
    Geometry::setBackgroundColor(rule, Color::rgb(221, 221, 221));
    Geometry::setFrame(rule, QRectF(0, kBoxHeight - 45, kBoxWidth, 0.5));
    auto* divider = new QWidget(m_notEnoughView);
    Geometry::setBackgroundColor(divider, Color::rgb(221, 221, 221));
    Geometry::setFrame(divider, QRectF(kBoxWidth / 2, kBoxHeight - 45, 0.5, 45));

    m_cancleBtn = new Button(ButtonType::Custom, m_notEnoughView);
    m_cancleBtn->setObjectName(QStringLiteral("cancleBtn"));
    m_cancleBtn->setTitleColor(Color::rgb(102, 102, 102));
    Geometry::setFrame(m_cancleBtn, QRectF(0, kBoxHeight - 44, kBoxWidth / 2, 44));
    m_sureBtn = new Button(ButtonType::Custom, m_notEnoughView);
    m_sureBtn->setObjectName(QStringLiteral("sureBtn"));
    m_sureBtn->setTitleColor(Color::rgb(0, 175, 240));
    Geometry::setFrame(m_sureBtn, QRectF(kBoxWidth / 2, kBoxHeight - 44, kBoxWidth / 2, 44));

    m_cancleBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapCancleBtn(m_cancleBtn); }, this);
    m_sureBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapSureBtn(m_sureBtn); }, this);
    awakeFromNib();
}

void TOShowBalanceNotEnoughView::awakeFromNib()
{
    m_infoLabel->setText(AppLocalizedString(QStringLiteral("提示")));
    m_cancleBtn->setTitle(AppLocalizedString(QStringLiteral("取消")));
    m_sureBtn->setTitle(AppLocalizedString(QStringLiteral("确定")));
    Geometry::setCornerRadius(m_notEnoughView, 6);
}

void TOShowBalanceNotEnoughView::setTitleText(const QString& title, const QString& messageInfo,
                                              const QString& cancleBtnTitle, const QString& sureBtnTitle)
{
    m_infoLabel->setText(title);
    m_messageInfoLabel->setText(messageInfo);
    m_cancleBtn->setTitle(AppLocalizedString(cancleBtnTitle));
    m_sureBtn->setTitle(AppLocalizedString(sureBtnTitle));
}

void TOShowBalanceNotEnoughView::show()
{
    showInView(Window::keyWindow());
}

void TOShowBalanceNotEnoughView::showInView(QWidget* view)
{
    Window* window = view ? Window::of(view) : nullptr;
    if (!window && view)
        window = dynamic_cast<Window*>(view);
    if (!window)
        return;
    setParent(window);
    setFrame(QRectF(QPointF(0, 0), Geometry::bounds(window).size()));
    QWidget::show();
    raise();
}

// The caller's own action on the button may still run after this one, so the panel goes
// once control returns to the event loop.
void TOShowBalanceNotEnoughView::tapCancleBtn(Button*)
{
    hide();
    deleteLater();
}

void TOShowBalanceNotEnoughView::tapSureBtn(Button*)
{
    hide();
    deleteLater();
}
