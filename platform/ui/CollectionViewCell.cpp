/*
 * Turns left mouse presses on a cell into calls on its collection, and keeps up to two background
 * widgets stacked behind a content widget. Resizing the cell or swapping a background runs
 * layoutSubviews(), which sets geometry, stacking and visibility again. A press sets m_pressed,
 * and that flag lets at most one cellReleased() follow, from either the mouse release or a touch
 * cancel.
 */
#include "platform/ui/CollectionViewCell.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/Decoration.h"
#include "platform/ui/TouchCancelEvent.h"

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
    if (background.isValid() && background.alpha() > 0) {
        QPainter p(this);
        p.fillRect(rect(), background);
    }
}

CollectionViewCell::CollectionViewCell(QWidget* parent) : CollectionReusableView(parent)
{
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setAttribute(Qt::WA_NoSystemBackground);
}

void CollectionViewCell::setBackgroundView(QWidget* view)
{
    if (m_backgroundView == view)
        return;
    // Deletion waits for the event loop, so a view replaced from inside its own event handler
    // outlives that handler.
    if (m_backgroundView)
        m_backgroundView->deleteLater();
    m_backgroundView = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    layoutSubviews();
}

void CollectionViewCell::setSelectedBackgroundView(QWidget* view)
{
    if (m_selectedBackgroundView == view)
        return;
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->deleteLater();
    m_selectedBackgroundView = view;
    // No show() here, unlike the plain background: reparenting hides the view, and
    // updateBackgrounds() shows it only while the cell is selected or highlighted.
    if (view)
        view->setParent(this);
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
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setVisible(m_selected || m_highlighted);
}

void CollectionViewCell::prepareForReuse()
{
    setHighlighted(false);
    setSelected(false);
}

void CollectionViewCell::layoutSubviews()
{
    m_contentView->setGeometry(rect());
    if (m_backgroundView) {
        m_backgroundView->setGeometry(rect());
        m_backgroundView->lower();
    }
    if (m_selectedBackgroundView) {
        m_selectedBackgroundView->setGeometry(rect());
        // Back to front the order is background, selected background, content. A newly parented
        // view starts on top, so it would cover the content without this restacking.
        m_selectedBackgroundView->stackUnder(m_contentView);
    }
    updateBackgrounds();
}

void CollectionViewCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_collection) {
        // Ignoring hands the press to the parent widget; m_pressed stays false, so the matching
        // release is ignored too.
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
    // Cleared before the call, so a cancel arriving during cellReleased() is not reported as a
    // second release.
    m_pressed = false;
    if (m_collection)
        m_collection->cellReleased(this, rect().contains(event->position().toPoint()));
}

bool CollectionViewCell::event(QEvent* event)
{
    // Without a tracked press the event goes on to the base class.
    if (event->type() == TouchCancelEvent::eventType() && m_pressed) {
        m_pressed = false;
        if (m_collection)
            m_collection->cellReleased(this, false);
        event->accept();
        return true;
    }
    return CollectionReusableView::event(event);
}
