#include "chatdisplay/RevertEmjoView.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

namespace {
constexpr double kRevertCardHeight = 250;
constexpr double kRevertMargin = 20;
}  // namespace

RevertEmjoView::RevertEmjoView(const QRectF& frame, QWidget* parent) : View(frame, parent)
{
    setObjectName(QStringLiteral("revertEmjoView"));
    QColor dim = QColor::fromRgbF(0.3, 0.3, 0.3);
    dim.setAlphaF(0.4);
    setBackgroundColor(dim);
    addSubViews();
}

void RevertEmjoView::addSubViews()
{
    const QRectF bounds = this->bounds();
    const double cardWidth = bounds.width() - 2 * kRevertMargin;
    auto* card = new View(QRectF(kRevertMargin, (bounds.height() - kRevertCardHeight) / 2, cardWidth, kRevertCardHeight), this);
    card->setObjectName(QStringLiteral("revertCard"));
    card->setBackgroundColor(Qt::white);

    auto* title = new Label(QStringLiteral("转发的内容:"), card);
    title->setTextColor(QColor(170, 170, 170));
    title->setFont(Fonts::systemFont(17));
    title->sizeToFit();
    const QRectF titleFrame = Geometry::frame(title);
    Geometry::setFrame(title, QRectF(kRevertMargin, kRevertMargin, titleFrame.width(), titleFrame.height()));

    m_ejmoImageView = new ImageView(card);
    m_ejmoImageView->setObjectName(QStringLiteral("revertImageView"));
    const double imageY = kRevertMargin + titleFrame.height() + kRevertMargin;
    Geometry::setFrame(m_ejmoImageView, QRectF(kRevertMargin, imageY, 100, 100));

    const double lineY = imageY + 100 + kRevertMargin;
    auto* line = new View(QRectF(kRevertMargin, lineY, cardWidth - 2 * kRevertMargin, 1), card);
    line->setBackgroundColor(QColor(137, 217, 82));

    const double buttonY = lineY + 1 + kRevertMargin;
    QPointer<RevertEmjoView> self(this);
    m_sureButton = new Button(card);
    m_sureButton->setObjectName(QStringLiteral("revertSureButton"));
    m_sureButton->setTitle(QStringLiteral("确定"));
    m_sureButton->setTitleColor(QColor(0, 175, 240));
    m_sureButton->titleLabel()->setFont(Fonts::systemFont(15));
    Geometry::setFrame(m_sureButton, QRectF(cardWidth - kRevertMargin - 80, buttonY, 80, 30));
    m_sureButton->addTarget(ControlEventFlag::TouchUpInside, [self](Control*) {
        if (self)
            self->sureClick();
    }, this);

    m_cancelButton = new Button(card);
    m_cancelButton->setObjectName(QStringLiteral("revertCancelButton"));
    m_cancelButton->setTitle(QStringLiteral("取消"));
    m_cancelButton->setTitleColor(QColor(170, 170, 170));
    m_cancelButton->titleLabel()->setFont(Fonts::systemFont(15));
    Geometry::setFrame(m_cancelButton, QRectF(cardWidth - kRevertMargin - 80 - kRevertMargin - 80, buttonY, 80, 30));
    m_cancelButton->addTarget(ControlEventFlag::TouchUpInside, [self](Control*) {
        if (self)
            self->cancelClick();
    }, this);
}

void RevertEmjoView::setEjmoImage(const QImage& image)
{
    m_ejmoImage = image;
    if (m_ejmoImageView)
        m_ejmoImageView->setImage(image);
}

void RevertEmjoView::sureClick()
{
    if (!sendEjomblock)
        return;
    // The block may push a screen; the popup goes after it has run.
    const auto block = sendEjomblock;
    block();
    hide();
    deleteLater();
}

void RevertEmjoView::cancelClick()
{
    hide();
    deleteLater();
}
