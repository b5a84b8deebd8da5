/*
 * Paints and lays out the reusable views, and turns mouse and touch-cancel events on a cell into
 * calls on its collection view. A press sets m_pressed; release and cancel act only while it is
 * set and clear it first, so one press is reported as ended at most once. Selection and highlight
 * are separate flags, joined with "or" to choose the background.
 */
#include "platform/ui/lists/CollectionViewCell.h"

#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/kernel/Decoration.h"
#include "platform/ui/kernel/TouchCancelEvent.h"

#include <QMouseEvent>
#include <QPainter>

CollectionReusableView::CollectionReusableView(QWidget* parent) : QWidget(parent)
{
    Decoration::adopt(this);
}

void CollectionReusableView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void CollectionReusableView::paintEvent(QPaintEvent*)
{
    const QColor background = Decoration::backgroundColor(this);
    // A view with no colour or a fully transparent one paints nothing, so what lies behind it
    // shows.
    if (background.isValid() && background.alpha() > 0) {
        QPainter p(this);
        p.fillRect(rect(), background);
    }
}

CollectionViewCell::CollectionViewCell(QWidget* parent) : CollectionReusableView(parent)
{
    // A child of the cell, so Qt deletes it together with the cell.
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setAttribute(Qt::WA_NoSystemBackground);
}

void CollectionViewCell::setBackgroundView(QWidget* view)
{
    // The new view has no geometry from this cell yet, and waiting for the next resize could leave
    // it misplaced.
    if (m_backgrounds.setBackground(this, view))
        layoutSubviews();
}

void CollectionViewCell::setSelectedBackgroundView(QWidget* view)
{
    if (m_backgrounds.setSelectedBackground(this, view))
        layoutSubviews();
}

void CollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    updateBackgrounds();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateBackgrounds();
}

void CollectionViewCell::updateBackgrounds()
{
    // Ending the highlight of a selected cell gives true || false, so the selected look stays.
    m_backgrounds.updateVisibility(m_selected || m_highlighted);
}

void CollectionViewCell::prepareForReuse()
{
    // Goes through the virtual setters so that subclass overrides also reset their look. An
    // override of prepareForReuse should call this one, or the next item inherits the old state.
    setHighlighted(false);
    setSelected(false);
}

void CollectionViewCell::layoutSubviews()
{
    m_contentView->setGeometry(rect());
    m_backgrounds.layout(QRectF(rect()), m_contentView, m_selected || m_highlighted);
}

void CollectionViewCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_collection) {
        // Qt passes an ignored mouse event on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = true;
    m_collection->cellPressed(this);
}

void CollectionViewCell::mouseMoveEvent(QMouseEvent* event)
{
    event->setAccepted(m_pressed);
}

void CollectionViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    event->accept();
    // Cleared before the call, so a cancel arriving during cellReleased cannot report a second
    // release.
    m_pressed = false;
    // The position is rounded first: in a cell 100 wide, x 99.4 becomes 99 and is inside, while
    // 99.6 becomes 100 and is outside.
    if (m_collection)
        m_collection->cellReleased(this, rect().contains(event->position().toPoint()));
}

bool CollectionViewCell::event(QEvent* event)
{
    if (event->type() == TouchCancelEvent::eventType() && m_pressed) {
        m_pressed = false;
        if (m_collection)
            m_collection->cellReleased(this, false);
        event->accept();
        return true;
    }
    return CollectionReusableView::event(event);
}
