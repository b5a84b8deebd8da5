#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class TabBarItem;

// The 49-point bar of a tab bar controller: one button per item with image, title and
// badge. Screens may add their own subviews (they stay under the buttons).
class TabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 49;

    explicit TabBar(QWidget* parent = nullptr);

    void setItems(const QList<TabBarItem*>& items);
    [[nodiscard]] QList<TabBarItem*> items() const;
    [[nodiscard]] int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    // The button of item index (for tests and badges).
    [[nodiscard]] QWidget* buttonAt(int index) const;

    [[nodiscard]] QColor barTintColor() const { return m_barTint; }
    void setBarTintColor(const QColor& color);
    // Selected title and (template) colour; default the standard blue.
    [[nodiscard]] QColor tintColor() const;
    void setTintColor(const QColor& color);
    [[nodiscard]] QColor unselectedItemTintColor() const;
    void setUnselectedItemTintColor(const QColor& color);
    [[nodiscard]] bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    // A background image replaces the tint; a null image makes the bar clear.
    void setBackgroundImage(const QImage& image);
    void setShadowImage(const QImage& image);

Q_SIGNALS:
    void itemTapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void rebuild();
    void layoutButtons();

    QList<QPointer<TabBarItem>> m_items;
    QList<QWidget*> m_buttons;
    int m_selected = -1;
    QColor m_barTint;
    QColor m_tint;
    QColor m_unselectedTint;
    bool m_translucent = true;
    std::optional<QImage> m_backgroundImage;
    std::optional<QImage> m_shadowImage;
};
