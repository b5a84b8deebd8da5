#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// A link of the responder chain that the edit menu asks for the standard edit actions
// ("select:", "selectAll:", "cut:", "copy:", "paste:").
class EditActionResponder {
public:
    virtual ~EditActionResponder() = default;
    [[nodiscard]] virtual bool canPerformAction(const QString& action) const = 0;
    virtual void performAction(const QString& action) = 0;
    // The next link (null: the chain ends; a plain widget passes on to its parent).
    [[nodiscard]] virtual QObject* nextResponder() const { return nullptr; }
};

// The one edit menu: a dark bar of items that points at a target rectangle, above it
// (arrow down) or below it. Choosing an item hides the menu, then runs the item's action;
// a touch anywhere else hides it. Posts "UIMenuControllerWillShowMenuNotification",
// "UIMenuControllerDidShowMenuNotification", "UIMenuControllerWillHideMenuNotification"
// and "UIMenuControllerDidHideMenuNotification".
class EditMenu final : public QObject {
    Q_OBJECT
public:
    enum class ArrowDirection { Default, Up, Down };
    struct Item {
        QString title;
        std::function<void()> action;
    };

    static EditMenu& shared();

    void setMenuItems(const QList<Item>& items);
    [[nodiscard]] QList<Item> menuItems() const { return m_items; }
    // rect in view's coordinates.
    void setTargetRect(const QRectF& rect, QWidget* view);
    void setArrowDirection(ArrowDirection direction) { m_direction = direction; }
    [[nodiscard]] ArrowDirection arrowDirection() const { return m_direction; }
    void setMenuVisible(bool visible, bool animated = false);
    [[nodiscard]] bool isMenuVisible() const;
    // The menu's frame in screen coordinates (empty while hidden).
    [[nodiscard]] QRectF menuFrame() const;
    [[nodiscard]] QWidget* menuView() const { return m_menu; }
    // The item button with title (for tests).
    [[nodiscard]] QWidget* itemButton(const QString& title) const;

    // The standard actions, in menu order.
    [[nodiscard]] static QStringList standardActions();
    // Shows the standard actions that the responder chain from first on can perform, each
    // run by the first link that can, pointing at rect of view; the titles are the kit's
    // localised words. False (and the menu hidden) when no link can perform any.
    bool showStandardActions(QObject* first, const QRectF& rect, QWidget* view);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    EditMenu() = default;
    void build();
    void choose(int index);

    QList<Item> m_items;
    QRectF m_target;
    QPointer<QWidget> m_targetView;
    ArrowDirection m_direction = ArrowDirection::Default;
    QPointer<QWidget> m_menu;
    bool m_filtering = false;
};
