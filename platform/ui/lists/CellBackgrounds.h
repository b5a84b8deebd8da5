#pragma once

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QPainter;

// The selection and highlight look shared by the list cells (TableViewCell,
// CollectionViewCell): an optional background view at the back, an optional selected
// background view shown while the cell is selected or highlighted (just under the content
// view), and, without one, a flat selection colour that the cell paints itself.
class CellBackgrounds final {
public:
    static inline const QColor kSelectionColor{0xd9, 0xd9, 0xd9};

    [[nodiscard]] QWidget* background() const { return m_background; }
    [[nodiscard]] QWidget* selectedBackground() const { return m_selectedBackground; }
    // Replace the views (the old one is deleted later, the new one becomes the cell's
    // child); false when nothing changed.
    bool setBackground(QWidget* cell, QWidget* view);
    bool setSelectedBackground(QWidget* cell, QWidget* view);

    // Places both views over frame; the selected one shows when showsSelection.
    void layout(const QRectF& frame, QWidget* contentView, bool showsSelection) const;
    void updateVisibility(bool showsSelection) const;
    // Fills area with background (when not clear) and, while showsSelection and no selected
    // background view stands in, with the selection colour.
    void paint(QPainter& painter, const QRectF& area, const QColor& background, bool showsSelection) const;

private:
    QPointer<QWidget> m_background;
    QPointer<QWidget> m_selectedBackground;
};
