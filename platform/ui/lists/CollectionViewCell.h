#pragma once

#include "platform/ui/lists/CellBackgrounds.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class CollectionView;

// A view of a CollectionView that it can reuse: cells and supplementary views (section
// headers and footers) derive from it.
class CollectionReusableView : public QWidget {
    Q_OBJECT
public:
    explicit CollectionReusableView(QWidget* parent = nullptr);

    [[nodiscard]] QString reuseIdentifier() const { return m_reuseIdentifier; }
    // Called before the collection view hands the view out again.
    virtual void prepareForReuse() {}
    virtual void layoutSubviews() {}

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CollectionView;
    QString m_reuseIdentifier;
};

// An item of a CollectionView. Put subviews in contentView(). Its object name is
// "item-<section>-<item>" while it shows an item.
class CollectionViewCell : public CollectionReusableView {
    Q_OBJECT
public:
    explicit CollectionViewCell(QWidget* parent = nullptr);

    [[nodiscard]] QWidget* contentView() const { return m_contentView; }
    [[nodiscard]] QWidget* backgroundView() const { return m_backgrounds.background(); }
    void setBackgroundView(QWidget* view);
    // Shown while the cell is selected or highlighted.
    [[nodiscard]] QWidget* selectedBackgroundView() const { return m_backgrounds.selectedBackground(); }
    void setSelectedBackgroundView(QWidget* view);

    [[nodiscard]] bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    void prepareForReuse() override;
    void layoutSubviews() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class CollectionView;
    void updateBackgrounds();

    QWidget* m_contentView = nullptr;
    CellBackgrounds m_backgrounds;
    QPointer<CollectionView> m_collection;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_pressed = false;
};
