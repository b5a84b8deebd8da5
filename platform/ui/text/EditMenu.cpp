/*
 * Shows one shared bar of titled buttons beside a target rectangle. Items, target and arrow
 * direction are only stored until build() turns them into a bar inside the target's window. New
 * items or a new target rebuild a bar that is already up, while a new direction waits for the next
 * build. showStandardActions() fills the items by asking a chain of responders which of them can
 * perform each action. An event filter on the application, installed when the bar is shown, hides
 * it on a press outside.
 */
#include "platform/ui/text/EditMenu.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/UiIntegration.h"
#include "platform/ui/kernel/Window.h"

#include <QAbstractButton>
#include <QHash>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kBarHeight = 36;
constexpr double kArrow = 9;
constexpr double kItemPadding = 12;
constexpr double kScreenMargin = 6;
const QColor kFill(34, 34, 34, 235);

class MenuItemButton final : public QAbstractButton {
public:
    MenuItemButton(QWidget* parent, const QString& title) : QAbstractButton(parent)
    {
        // Without this a click on an item could move keyboard focus away from the text being
        // edited.
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("editMenuItem"));
        setText(title);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (isDown())
            p.fillRect(rect(), QColor(255, 255, 255, 40));
        p.setPen(Qt::white);
        p.setFont(Fonts::systemFont(14));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// Paints the body, arrow and separators as build() sets them. The widget is kArrow taller than the
// body, and the arrow takes the strip at the bottom or at the top.
class MenuBar final : public QWidget {
public:
    explicit MenuBar(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("editMenu")); }
    bool arrowDown = true;
    // Tip of the arrow in the bar's own coordinates, not the window's.
    double arrowX = 0;
    QList<double> separators;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // With the arrow down the body spans 0 to 36 and the tip reaches 45; with the arrow up the
        // tip is at 0 and the body spans 9 to 45.
        const QRectF bar = arrowDown ? QRectF(0, 0, width(), kBarHeight) : QRectF(0, kArrow, width(), kBarHeight);
        QPainterPath path;
        path.addRoundedRect(bar, 7, 7);
        QPolygonF arrow;
        if (arrowDown)
            arrow << QPointF(arrowX - kArrow, bar.bottom()) << QPointF(arrowX, bar.bottom() + kArrow)
                  << QPointF(arrowX + kArrow, bar.bottom());
        else
            arrow << QPointF(arrowX - kArrow, bar.top()) << QPointF(arrowX, bar.top() - kArrow)
                  << QPointF(arrowX + kArrow, bar.top());
        path.addPolygon(arrow);
        path.setFillRule(Qt::WindingFill);
        // Body and arrow are filled as one outline, so the translucent colour is laid down once
        // across the edge they share.
        p.fillPath(path.simplified(), kFill);
        p.setPen(QPen(QColor(255, 255, 255, 60), 0.5));
        for (double x : separators)
            p.drawLine(QPointF(x, bar.top() + 8), QPointF(x, bar.bottom() - 8));
    }
};

void post(const char* name)
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(name));
}

}  // namespace

EditMenu& EditMenu::shared()
{
    static EditMenu* menu = new EditMenu;
    return *menu;
}

void EditMenu::setMenuItems(const QList<Item>& items)
{
    // Stored before the visibility test, because build() reads m_items. An empty list makes
    // build() hide a visible bar.
    m_items = items;
    if (isMenuVisible())
        build();
}

void EditMenu::setTargetRect(const QRectF& rect, QWidget* view)
{
    m_target = rect;
    m_targetView = view;
    if (isMenuVisible())
        build();
}

bool EditMenu::isMenuVisible() const
{
    return m_menu && m_menu->isVisible();
}

QRectF EditMenu::menuFrame() const
{
    if (!isMenuVisible())
        return {};
    return Geometry::convertRect(Geometry::frame(m_menu), m_menu->parentWidget(), nullptr);
}

QWidget* EditMenu::itemButton(const QString& title) const
{
    if (!m_menu)
        return nullptr;
    // With duplicate titles the first match found is returned. The buttons outlive hiding, so a
    // hidden bar can still give one.
    for (auto* button : m_menu->findChildren<QAbstractButton*>())
        if (button->text() == title)
            return button;
    return nullptr;
}

QStringList EditMenu::standardActions()
{
    return {QStringLiteral("select:"), QStringLiteral("selectAll:"), QStringLiteral("cut:"), QStringLiteral("copy:"),
            QStringLiteral("paste:")};
}

bool EditMenu::showStandardActions(QObject* first, const QRectF& rect, QWidget* view)
{
    // The keys must match standardActions(), since an action missing here would get an empty
    // title.
    static const QHash<QString, QString> kTitles{{QStringLiteral("select:"), QStringLiteral("选择")},
                                                 {QStringLiteral("selectAll:"), QStringLiteral("全选")},
                                                 {QStringLiteral("cut:"), QStringLiteral("剪切")},
                                                 {QStringLiteral("copy:"), QStringLiteral("复制")},
                                                 {QStringLiteral("paste:"), QStringLiteral("粘贴")}};
    // The links of the chain, each held weakly until its item runs.
    QList<QPointer<QObject>> chain;
    // The limit of 64 links ends the walk even if nextResponder() leads back into the chain. A
    // widget that is also a responder follows nextResponder(), not its parent.
    for (QObject* link = first; link && chain.size() < 64;) {
        chain.append(link);
        if (auto* responder = dynamic_cast<EditActionResponder*>(link))
            link = responder->nextResponder();
        else if (auto* widget = qobject_cast<QWidget*>(link))
            link = widget->parentWidget();
        else
            link = nullptr;
    }
    QList<Item> items;
    for (const QString& action : standardActions()) {
        for (const QPointer<QObject>& link : chain) {
            auto* responder = dynamic_cast<EditActionResponder*>(link.data());
            if (!responder || !responder->canPerformAction(action))
                continue;
            // The lambda keeps a weak link, so an item whose responder was deleted while the menu
            // was open does nothing when chosen.
            items.append({UiIntegration::tr(kTitles.value(action)), [link, action] {
                              if (auto* r = dynamic_cast<EditActionResponder*>(link.data()))
                                  r->performAction(action);
                          }});
            // The first capable link wins, which gives each action one item at most. If a field
            // and its parent can both copy, only the field's copy is listed.
            break;
        }
    }
    if (items.isEmpty()) {
        setMenuVisible(false);
        return false;
    }
    // If the menu is already up, the two setters rebuild it in place and setMenuVisible(true)
    // returns early. The result is still false when build() finds no window to put the bar in.
    setMenuItems(items);
    setArrowDirection(ArrowDirection::Default);
    setTargetRect(rect, view);
    setMenuVisible(true, true);
    return isMenuVisible();
}

void EditMenu::build()
{
    Window* window = m_targetView ? Window::of(m_targetView) : nullptr;
    if (!window)
        window = Window::keyWindow();
    if (!window || m_items.isEmpty()) {
        if (m_menu)
            m_menu->hide();
        return;
    }
    // A bar belongs to one window as its child, so a target in another window needs a new bar.
    if (m_menu && m_menu->parentWidget() != window) {
        delete m_menu.data();
        m_menu = nullptr;
    }
    if (!m_menu)
        m_menu = new MenuBar(window);
    // The cast holds because m_menu is only ever assigned a MenuBar, just above.
    auto* bar = static_cast<MenuBar*>(m_menu.data());
    qDeleteAll(bar->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly));
    bar->separators.clear();
    const QFont font = Fonts::systemFont(14);
    double x = 0;
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < m_items.size(); ++i) {
        // Rounding up keeps the title from being wider than its slot: a text width of 30.2 gives
        // 31 + 24 = 55.
        const double w = std::ceil(QFontMetricsF(font).horizontalAdvance(m_items.at(i).title)) + 2 * kItemPadding;
        auto* button = new MenuItemButton(bar, m_items.at(i).title);
        // The index refers to m_items as it is now, so the buttons have to be rebuilt whenever a
        // visible menu's items change.
        QObject::connect(button, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        Geometry::setFrame(button, QRectF(x, 0, w, kBarHeight));
        buttons.append(button);
        x += w;
        if (i + 1 < m_items.size())
            bar->separators.append(x);
    }
    const double width = x;
    const QRectF target = m_targetView ? Geometry::convertRect(m_target, m_targetView, window) : m_target;
    const QRectF bounds = window->bounds();
    const double top = Screen::main().statusBarHeight();
    bool down = m_direction != ArrowDirection::Up;
    // Default prefers the place above the target and goes below when the bar would reach into the
    // status bar. With a status bar of 20 and a target top of 60, 60 - 36 - 9 = 15 is less than
    // 20, so it goes below. An explicit Down skips this test.
    if (m_direction == ArrowDirection::Default && target.top() - kBarHeight - kArrow < top)
        down = false;
    double left = std::clamp(target.center().x() - width / 2, kScreenMargin, bounds.width() - kScreenMargin - width);
    const double y = down ? target.top() - kBarHeight - kArrow : target.bottom();
    bar->arrowDown = down;
    // The tip follows the target's centre even where the bar was pushed in from the edge. For a
    // width of 100 and a centre at 20 in a 320 wide window, left is 6 and the tip is at 14.
    bar->arrowX = std::clamp(target.center().x() - left, 14.0, width - 14.0);
    for (QAbstractButton* button : buttons)
        Geometry::setOrigin(button, QPointF(Geometry::frame(button).x(), down ? 0 : kArrow));
    Geometry::setFrame(bar, QRectF(left, y, width, kBarHeight + kArrow));
    bar->raise();
    bar->show();
    // Children added to a bar that is already visible stay hidden until shown themselves.
    for (QAbstractButton* button : buttons)
        button->show();
    bar->update();
}

void EditMenu::setMenuVisible(bool visible, bool)
{
    if (visible == isMenuVisible())
        return;
    if (visible) {
        post("UIMenuControllerWillShowMenuNotification");
        build();
        // build() leaves the bar hidden when it has no window or no items; then neither the filter
        // nor the "did show" notification follows.
        if (!isMenuVisible())
            return;
        if (!m_filtering) {
            qApp->installEventFilter(this);
            m_filtering = true;
        }
        post("UIMenuControllerDidShowMenuNotification");
    } else {
        post("UIMenuControllerWillHideMenuNotification");
        if (m_menu)
            m_menu->hide();
        if (m_filtering) {
            qApp->removeEventFilter(this);
            m_filtering = false;
        }
        post("UIMenuControllerDidHideMenuNotification");
    }
}

void EditMenu::choose(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Copied before hiding, because the item list may be replaced while the menu closes or while
    // the action runs.
    const auto action = m_items.at(index).action;
    setMenuVisible(false);
    if (action)
        action();
}

bool EditMenu::eventFilter(QObject* object, QEvent* event)
{
    // build() can hide the bar without removing the filter, so visibility is tested here as well.
    if (event->type() == QEvent::MouseButtonPress && m_menu && m_menu->isVisible()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && widget != m_menu && !m_menu->isAncestorOf(widget))
            setMenuVisible(false);
    }
    // The press is not consumed, so the widget under it still receives it.
    return false;
}
