#pragma once

#include <QMarginsF>
#include <QSizeF>

// How a CollectionView places its items: in lines across the scroll direction, each line
// filled with as many items as fit (spaced at least minimumInteritemSpacing, full lines
// spread to the edges), lines minimumLineSpacing apart, inside each section's insets,
// after an optional header and before an optional footer. The delegate
// (CollectionViewDelegateFlowLayout) may give these per item or per section.
class CollectionViewFlowLayout {
public:
    enum class ScrollDirection { Vertical, Horizontal };

    [[nodiscard]] QSizeF itemSize() const { return m_itemSize; }
    void setItemSize(const QSizeF& size) { m_itemSize = size; }
    [[nodiscard]] double minimumLineSpacing() const { return m_lineSpacing; }
    void setMinimumLineSpacing(double spacing) { m_lineSpacing = spacing; }
    [[nodiscard]] double minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumInteritemSpacing(double spacing) { m_interitemSpacing = spacing; }
    [[nodiscard]] QMarginsF sectionInset() const { return m_sectionInset; }
    void setSectionInset(const QMarginsF& inset) { m_sectionInset = inset; }
    // Header and footer: their height counts in vertical layouts, their width in horizontal ones.
    [[nodiscard]] QSizeF headerReferenceSize() const { return m_headerSize; }
    void setHeaderReferenceSize(const QSizeF& size) { m_headerSize = size; }
    [[nodiscard]] QSizeF footerReferenceSize() const { return m_footerSize; }
    void setFooterReferenceSize(const QSizeF& size) { m_footerSize = size; }
    [[nodiscard]] ScrollDirection scrollDirection() const { return m_direction; }
    void setScrollDirection(ScrollDirection direction) { m_direction = direction; }
    [[nodiscard]] bool sectionHeadersPinToVisibleBounds() const { return m_pinHeaders; }
    void setSectionHeadersPinToVisibleBounds(bool pin) { m_pinHeaders = pin; }

private:
    QSizeF m_itemSize{50, 50};
    double m_lineSpacing = 10;
    double m_interitemSpacing = 10;
    QMarginsF m_sectionInset;
    QSizeF m_headerSize;
    QSizeF m_footerSize;
    ScrollDirection m_direction = ScrollDirection::Vertical;
    bool m_pinHeaders = false;
};
