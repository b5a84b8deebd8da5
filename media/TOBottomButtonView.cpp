#include "media/TOBottomButtonView.h"

#include "app/AppLocalizedString.h"
#include "media/TOSendButton.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QPainter>

TOBottomButtonView::TOBottomButtonView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("photoBottomBar"));
    m_previewButton = new Button(ButtonType::System, this);
    m_previewButton->setObjectName(QStringLiteral("photoPreviewButton"));
    m_previewButton->setTitle(AppLocalizedString(QStringLiteral("预览")));
    m_previewButton->setTitleColor(Qt::black, ControlStateFlag::Normal);
    m_previewButton->setTitleColor(Color::rgb(168, 168, 168), ControlStateFlag::Disabled);
    m_previewButton->titleLabel()->setFont(Fonts::systemFont(14));
    m_previewButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { buttonOnClick(m_previewButton); }, this);
    m_sendButton = new TOSendButton(this);
    m_sendButton->setObjectName(QStringLiteral("photoSendButton"));
    m_sendButton->setTitle(AppLocalizedString(QStringLiteral("发送")));
    m_sendButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { buttonOnClick(m_sendButton); }, this);
    setPhotosCount(0);
}

void TOBottomButtonView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRectF bounds = Geometry::bounds(this);
    Geometry::setFrame(m_previewButton, QRectF(0, 0, 60, bounds.height()));
    Geometry::setFrame(m_sendButton, QRectF(bounds.width() - 80, 0, 80, bounds.height()));
}

void TOBottomButtonView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::rgb(249, 249, 249));
}

void TOBottomButtonView::setPhotosCount(qint64 count)
{
    m_photosCount = count;
    m_sendButton->setPhotosCount(count);
    m_previewButton->setEnabled(count != 0);
}

void TOBottomButtonView::buttonOnClick(Button* button)
{
    if (!m_delegate)
        return;
    if (button == m_previewButton)
        m_delegate->bottomButtonViewDidClickOnPreviewButton(this, button);
    else if (button == m_sendButton)
        m_delegate->bottomButtonViewDidClickOnSendButton(this, button);
}
