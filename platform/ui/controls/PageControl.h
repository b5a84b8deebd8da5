#pragma once

#include "platform/ui/kernel/Control.h"

#include <QColor>

// A row of dots for the pages of a paging scroll view, the current one highlighted.
// A tap on the left or right half moves one page back or on (ValueChanged).
class PageControl : public Control {
    Q_OBJECT
public:
    static constexpr double kDotSize = 7.0;
    static constexpr double kDotSpacing = 9.0;

    explicit PageControl(QWidget* parent = nullptr);

    [[nodiscard]] int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    [[nodiscard]] int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    [[nodiscard]] bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    [[nodiscard]] QColor pageIndicatorTintColor() const { return m_dotColor; }
    void setPageIndicatorTintColor(const QColor& color);
    [[nodiscard]] QColor currentPageIndicatorTintColor() const { return m_currentColor; }
    void setCurrentPageIndicatorTintColor(const QColor& color);

    [[nodiscard]] static QSizeF sizeForNumberOfPages(int pages);
    [[nodiscard]] QRectF dotRect(int page) const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void endTracking(const QPointF& point, bool inside) override;

private:
    void updateVisibility();

    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = false;
    QColor m_dotColor = QColor(255, 255, 255, 90);
    QColor m_currentColor = Qt::white;
};
