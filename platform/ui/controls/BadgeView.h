#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QWidget>

// A red count badge: the text on a rounded pill (a circle for one character), or a small
// dot without text. Hidden while it has neither a value nor the dot. It sizes itself to
// its text; the point given by alignment (the centre by default) stays where it is.
class BadgeView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 18.0;
    static constexpr double kDotSize = 8.0;

    explicit BadgeView(QWidget* parent = nullptr);

    [[nodiscard]] QString badgeValue() const { return m_value; }
    void setBadgeValue(const QString& value);
    [[nodiscard]] bool showsDot() const { return m_dot; }
    void setShowsDot(bool dot);

    [[nodiscard]] QColor badgeColor() const { return m_color; }
    void setBadgeColor(const QColor& color);
    [[nodiscard]] QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    void setBadgeFont(const QFont& font);
    // Which point stays put when the badge resizes: Qt::AlignLeft, AlignHCenter, AlignRight.
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    [[nodiscard]] QSizeF sizeThatFits() const;
    void sizeToFit();
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QString m_value;
    bool m_dot = false;
    QColor m_color = QColor(0xff, 0x3b, 0x30);
    QColor m_textColor = Qt::white;
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};
