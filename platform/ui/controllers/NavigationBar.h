#pragma once

#include <QColor>
#include <QPointF>
#include <QHash>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class BarButtonItem;
class NavigationItem;

// The bar at the top of a navigation stack: 44 points high below the status bar, with a
// background that reaches up behind the status bar. It shows the top controller's
// navigation item: a back button (when there is a controller below and the item sets no
// left item), left items, the title or title view, right items.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;

    struct TitleTextAttributes {
        QFont font;
        QColor color;
    };
    // The look given to every bar made afterwards.
    struct Appearance {
        QColor barTintColor;  // invalid: the standard light grey
        QColor tintColor;     // bar button items; invalid: the standard blue
        TitleTextAttributes titleTextAttributes;
        bool translucent = true;  // off: bars are opaque and views stay below them
        // Moves the back buttons' titles (not their chevrons) by this many points; a title
        // moved off the bar is not seen.
        QPointF backButtonTitlePositionAdjustment;
    };
    static Appearance& appearance();

    explicit NavigationBar(QWidget* parent = nullptr);
    ~NavigationBar() override;

    [[nodiscard]] QColor barTintColor() const { return m_barTint; }
    void setBarTintColor(const QColor& color);
    [[nodiscard]] QColor tintColor() const;
    void setTintColor(const QColor& color);
    [[nodiscard]] TitleTextAttributes titleTextAttributes() const { return m_titleAttributes; }
    void setTitleTextAttributes(const TitleTextAttributes& attributes);
    [[nodiscard]] bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    // A background image replaces the bar tint; a null image makes the bar clear.
    void setBackgroundImage(const QImage& image);
    void resetBackgroundImage();
    [[nodiscard]] bool hasBackgroundImage() const { return m_backgroundImage.has_value(); }
    // The hairline under the bar; a null image removes it.
    void setShadowImage(const QImage& image);
    void resetShadowImage();

    // The part behind the status bar and the bar (its sibling under it).
    [[nodiscard]] QWidget* backgroundView() const;

    // Shows item; previous is the item of the controller below (null on the root).
    void showItem(NavigationItem* item, NavigationItem* previous);
    [[nodiscard]] NavigationItem* topItem() const;
    void setBackAction(std::function<void()> action) { m_backAction = std::move(action); }
    // The title shown on the back button (empty when there is none).
    [[nodiscard]] QString backButtonTitle() const;

    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    class Background;
    void rebuild();
    void layoutItems();
    void placeBackground();

    QPointer<Background> m_background;
    QPointer<NavigationItem> m_item;
    QPointer<NavigationItem> m_previous;
    QColor m_barTint;
    QColor m_tint;
    TitleTextAttributes m_titleAttributes;
    bool m_translucent = true;
    std::optional<QImage> m_backgroundImage;
    std::optional<QImage> m_shadowImage;
    std::function<void()> m_backAction;
    QList<QPointer<QWidget>> m_itemWidgets;  // made here for text and image items
    QHash<const BarButtonItem*, QPointer<QWidget>> m_widgetFor;
    QList<QPointer<QWidget>> m_shownCustom;  // custom and title views now in the bar
    QWidget* m_title = nullptr;
    QWidget* m_back = nullptr;
    bool m_rebuildQueued = false;
};
