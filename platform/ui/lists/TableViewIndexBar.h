#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>

// The section index down the right edge of a table: touching or sliding over a title
// reports its index. Drags on it never scroll the table.
class TableViewIndexBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kWidth = 16.0;

    explicit TableViewIndexBar(QWidget* parent = nullptr);

    void setTitles(const QStringList& titles);
    [[nodiscard]] QStringList titles() const { return m_titles; }
    void setColor(const QColor& color);
    void setBackgroundColor(const QColor& color) { m_background = color; update(); }
    void setTrackingBackgroundColor(const QColor& color) { m_trackingBackground = color; update(); }
    void setOnSelect(std::function<void(int index)> onSelect) { m_onSelect = std::move(onSelect); }

    // The title index at a point of the bar, or -1.
    [[nodiscard]] int indexAt(const QPointF& point) const;
    [[nodiscard]] QRectF titleRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void select(const QPointF& point);
    [[nodiscard]] double rowHeight() const;

    QStringList m_titles;
    QColor m_color = QColor(0x00, 0x7a, 0xff);
    QColor m_background = Qt::transparent;
    QColor m_trackingBackground = Qt::transparent;
    std::function<void(int)> m_onSelect;
    bool m_tracking = false;
    int m_last = -1;
};
