#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>

// A controller's entry in a tab bar: title, image and selected image, badge, and the
// title's look in the normal and selected states.
class TabBarItem : public QObject {
    Q_OBJECT
public:
    struct TitleStyle {
        QFont font;
        QColor color;  // invalid: the tab bar's colours
    };

    explicit TabBarItem(QObject* parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);
    [[nodiscard]] QImage image() const { return m_image; }
    void setImage(const QImage& image);
    // Null: the image is used when selected too.
    [[nodiscard]] QImage selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const QImage& image);
    // Empty (or null) text: no badge.
    [[nodiscard]] QString badgeValue() const { return m_badge; }
    void setBadgeValue(const QString& badge);
    [[nodiscard]] QPointF titlePositionAdjustment() const { return m_titleOffset; }
    void setTitlePositionAdjustment(const QPointF& offset);
    [[nodiscard]] TitleStyle titleStyle(bool selected) const { return selected ? m_selectedStyle : m_normalStyle; }
    void setTitleStyle(bool selected, const TitleStyle& style);
    [[nodiscard]] int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    QImage m_image;
    QImage m_selectedImage;
    QString m_badge;
    QPointF m_titleOffset;
    TitleStyle m_normalStyle;
    TitleStyle m_selectedStyle;
    int m_tag = 0;
    bool m_enabled = true;
};
