#include "discover/SGAlertView.h"

#include "app/AppLocalizedString.h"
#include "app/ViewAnimations.h"
#include "discover/FilledView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Label.h"

#include <QFontMetricsF>
#include <QTimer>

SGAlertView::SGAlertView(const QString& title, SGAlertViewDelegate* delegate, QObject* delegateOwner,
                         const QString& contentTitle, unsigned alertViewBottomViewType)
    : View(Screen::bounds()), m_messageTitle(title), m_contentTitle(contentTitle), m_type(alertViewBottomViewType),
      m_delegate(delegate), m_delegateOwner(delegateOwner)
{
    setObjectName(QStringLiteral("sgAlert"));
    setupAlertView();
}

SGAlertView* SGAlertView::alertViewWithTitle(const QString& title, SGAlertViewDelegate* delegate, QObject* delegateOwner,
                                             const QString& contentTitle, unsigned alertViewBottomViewType)
{
    return new SGAlertView(title, delegate, delegateOwner, contentTitle, alertViewBottomViewType);
}

QSizeF SGAlertView::sizeWithText(const QString& text, const QFont& font, const QSizeF& maxSize)
{
    return QFontMetricsF(font)
        .boundingRect(QRectF(QPointF(0, 0), maxSize), Qt::TextWordWrap, text)
        .size();
}

void SGAlertView::setupAlertView()
{
    const QRectF screen = Screen::bounds();
    m_coverView = filledView(this, QColor(0, 0, 0, int(0.3 * 255)));
    Geometry::setFrame(m_coverView, screen);

    auto* content = new QWidget;
    auto* title = new Label(content);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(17);
    title->setFont(bold);
    title->setNumberOfLines(0);
    title->setTextAlignment(TextAlignment::Center);
    title->setText(m_messageTitle);
    QFont plain17 = title->font();
    plain17.setBold(false);
    const double titleHeight = m_messageTitle.isEmpty() ? 0 : sizeWithText(m_messageTitle, plain17, {240, 9000}).height();
    Geometry::setFrame(title, QRectF(20, m_messageTitle.isEmpty() ? 5 : 20, 240, titleHeight));

    auto* message = new Label(content);
    QFont small = message->font();
    small.setPixelSize(14);
    message->setFont(small);
    message->setTextColor(QColor::fromRgbF(0.3, 0.3, 0.3));
    message->setNumberOfLines(0);
    message->setTextAlignment(TextAlignment::Center);
    message->setText(m_contentTitle);
    const double messageHeight = sizeWithText(m_contentTitle, small, {240, 9000}).height();
    const QRectF titleFrame = Geometry::frame(title);
    Geometry::setFrame(message, QRectF(20, titleFrame.bottom() + 16, 240, messageHeight));
    const double contentHeight = (m_contentTitle.isEmpty() ? titleFrame.bottom() : Geometry::frame(message).bottom()) + 20;

    m_bgView = filledView(m_coverView, Qt::white);
    m_bgView->setObjectName(QStringLiteral("sgAlertPanel"));
    Geometry::setCornerRadius(m_bgView, 7);
    content->setParent(m_bgView);
    Geometry::setFrame(content, QRectF(0, 0, 280, contentHeight));
    // The button row: grey 1-point lines above and between the buttons, which lie on the
    // panel's own white so that its rounded bottom corners show.
    auto* row = new QWidget(m_bgView);
    row->setObjectName(QStringLiteral("sgAlertButtons"));
    Geometry::setFrame(row, QRectF(0, contentHeight, 280, 45));
    Geometry::setFrame(filledView(row, QColor(200, 200, 200)), QRectF(0, 0, 280, 1));
    if (m_type != 0)
        Geometry::setFrame(filledView(row, QColor(200, 200, 200)), QRectF(140, 1, 1, 44));
    const auto makeButton = [row](const QString& text, const QRectF& frame) {
        auto* button = new Button(row);
        button->setTitle(text);
        button->setTitleColor(Qt::black);
        QFont font = button->titleLabel()->font();
        font.setPixelSize(16);
        button->titleLabel()->setFont(font);
        Geometry::setFrame(button, frame);
        return button;
    };
    if (m_type == 0) {
        m_sureButton = makeButton(AppLocalizedString(QStringLiteral("确定")), QRectF(0, 1, 280, 44));
        m_sureButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { dismiss(); }, this);
    } else {
        m_cancelButton = makeButton(AppLocalizedString(QStringLiteral("取消")), QRectF(0, 1, 140, 44));
        m_cancelButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { dismiss(); }, this);
        m_sureButton = makeButton(AppLocalizedString(QStringLiteral("确定")), QRectF(141, 1, 139, 44));
        m_sureButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { sureButtonClick(); }, this);
    }
    const double panelHeight = contentHeight + 45;
    Geometry::setFrame(m_bgView, QRectF((screen.width() - 280) / 2, (screen.height() - panelHeight) / 2, 280, panelHeight));
}

void SGAlertView::show()
{
    if (parentWidget())
        return;
    Window* key = Window::keyWindow();
    if (!key)
        return;
    setParent(key);
    Geometry::setFrame(this, Geometry::bounds(key));
    QWidget::show();
    raise();
    // The panel pops: 1, 1.1, 1 over 0.15 s.
    if (m_bgView) {
        const QTransform base = Geometry::transform(m_bgView);
        ViewAnimation::addAnimation(m_bgView, ViewAnimation::animationWithValues(
            {base, ViewAnimation::transform3DScale(m_bgView, 1.1), base}, {0, 0.5, 1}, kPopDuration));
    }
}

void SGAlertView::dismiss()
{
    QPointer<SGAlertView> self(this);
    QTimer::singleShot(Animation::enabled() ? 200 : 0, this, [self] {
        if (!self)
            return;
        self->hide();
        self->setParent(nullptr);
        self->deleteLater();
    });
}

void SGAlertView::sureButtonClick()
{
    QPointer<QObject> owner = m_delegateOwner;
    SGAlertViewDelegate* delegate = m_delegate;
    dismiss();
    QTimer::singleShot(Animation::enabled() ? 200 : 0, [owner, delegate] {
        if (owner && delegate)
            delegate->didSelectedSureButtonClick();
    });
}
