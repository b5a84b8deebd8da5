/*
 * Swaps, places and shows the background views of a cell, and paints plain colours where no view
 * does the job. From back to front the order is background, selected background, content view.
 */
#include "platform/ui/lists/CellBackgrounds.h"

#include "platform/ui/kernel/Geometry.h"

#include <QPainter>

namespace {

// Setting the same view again must stop here, or the view in use would be deleted. A null view
// just empties the slot. The new view needs show() because setParent() hides it.
bool replace(QPointer<QWidget>& slot, QWidget* cell, QWidget* view, bool showNow)
{
    if (slot == view)
        return false;
    if (slot)
        slot->deleteLater();
    slot = view;
    if (view) {
        view->setParent(cell);
        if (showNow)
            view->show();
    }
    return true;
}

}  // namespace

bool CellBackgrounds::setBackground(QWidget* cell, QWidget* view)
{
    return replace(m_background, cell, view, true);
}

bool CellBackgrounds::setSelectedBackground(QWidget* cell, QWidget* view)
{
    return replace(m_selectedBackground, cell, view, false);
}

void CellBackgrounds::layout(const QRectF& frame, QWidget* contentView, bool showsSelection) const
{
    if (m_background) {
        Geometry::setFrame(m_background, frame);
        m_background->lower();
    }
    if (m_selectedBackground) {
        Geometry::setFrame(m_selectedBackground, frame);
        m_selectedBackground->setVisible(showsSelection);
        // Just below the content view and so above the background, which lower() has put at the
        // back.
        m_selectedBackground->stackUnder(contentView);
    }
}

void CellBackgrounds::updateVisibility(bool showsSelection) const
{
    if (m_selectedBackground)
        m_selectedBackground->setVisible(showsSelection);
}

void CellBackgrounds::paint(QPainter& painter, const QRectF& area, const QColor& background, bool showsSelection) const
{
    if (background.isValid() && background.alpha() > 0)
        painter.fillRect(area, background);
    if (showsSelection && !m_selectedBackground)
        painter.fillRect(area, kSelectionColor);
}
