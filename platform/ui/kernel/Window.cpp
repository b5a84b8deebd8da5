/*
 * Tracks which window is key and swaps, shows and hides root controllers. The key window is a
 * single weak pointer shared by the windows and chosen again on demand when it is gone or hidden.
 * When a root comes or goes on screen, its view is changed between beginAppearanceTransition() and
 * endAppearanceTransition(), so that order must stay.
 */
#include "platform/ui/kernel/Window.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/controllers/ViewController.h"

#include <QTimer>

namespace {

QPointer<Window> g_keyWindow;

// Keeps a key window that is not hidden, else takes the front-most shown one, as windows() runs
// back to front. With every window hidden the pointer stays as it was.
void chooseKeyWindow()
{
    if (g_keyWindow && !g_keyWindow->isHidden())
        return;
    const QList<Window*> all = Window::windows();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (!(*it)->isHidden()) {
            g_keyWindow = *it;
            return;
        }
    }
}

}  // namespace

Window::Window(const QRectF& frame) : QWidget(&Screen::main())
{
    setObjectName(QStringLiteral("window"));
    setFocusPolicy(Qt::NoFocus);
    Geometry::setFrame(this, frame);
    // An explicit hide, so that showing the screen does not show this child too; the override and
    // its transitions are bypassed.
    QWidget::setVisible(false);
    Responder::install();
}

Window::~Window()
{
    // Going away with the window is no disappearance: the controllers just go.
    if (m_root) {
        ViewController* root = m_root;
        // Cleared first, so that code run by the release finds a window without a root.
        m_root = nullptr;
        if (root->parent() == this)
            root->releaseNow();
        else if (root->m_window == this)
            root->m_window = nullptr;
    }
    if (g_keyWindow == this)
        g_keyWindow = nullptr;
}

Window* Window::keyWindow()
{
    if (!g_keyWindow || g_keyWindow->isHidden())
        chooseKeyWindow();
    return g_keyWindow;
}

QList<Window*> Window::windows()
{
    if (!Screen::exists())
        return {};
    return Screen::main().windows();
}

Window* Window::of(const QWidget* view)
{
    for (const QWidget* w = view; w; w = w->parentWidget())
        if (auto* window = dynamic_cast<const Window*>(w))
            return const_cast<Window*>(window);
    return nullptr;
}

ViewController* Window::rootViewController() const
{
    return m_root;
}

ViewController* Window::topViewController() const
{
    ViewController* top = m_root;
    // Stops below a controller on its way out, so that nothing new is presented on it.
    while (top && top->presentedViewController() && !top->presentedViewController()->isBeingDismissed())
        top = top->presentedViewController();
    return top;
}

QRectF Window::bounds() const
{
    return QRectF(QPointF(0, 0), Geometry::frame(this).size());
}

void Window::installRootView()
{
    if (!m_root)
        return;
    QWidget* view = m_root->view();
    if (view->parentWidget() != this)
        view->setParent(this);
    m_root->layoutView(bounds());
    m_root->setLayoutGuides(Screen::main().statusBarHeight(), 0);
    // Under the views added straight to the window, such as alerts. The show() is needed because
    // setParent() hides a widget.
    view->lower();
    view->show();
}

void Window::setRootViewController(ViewController* controller)
{
    if (controller == m_root)
        return;
    const bool onScreen = !isHidden();
    ViewController* old = m_root;
    // Whatever the old root presents goes with it.
    if (old && old->presentedViewController())
        old->dismissViewController(false);
    if (controller) {
        if (!controller->parent())
            controller->setParent(this);
        controller->m_window = this;
        // Loads the view before any transition begins.
        controller->view();
    }
    if (onScreen && old)
        old->beginAppearanceTransition(false, false);
    if (onScreen && controller)
        controller->beginAppearanceTransition(true, false);
    m_root = controller;
    if (old) {
        // A view that has since moved elsewhere is left alone.
        if (QWidget* view = old->viewIfLoaded(); view && view->parentWidget() == this) {
            view->hide();
            view->setParent(nullptr);
        }
    }
    installRootView();
    if (onScreen && old)
        old->endAppearanceTransition();
    if (onScreen && controller)
        controller->endAppearanceTransition();
    if (old) {
        if (old->m_window == this)
            old->m_window = nullptr;
        if (old->parent() == this) {
            QPointer<ViewController> guard(old);
            QPointer<Window> self(this);
            // Released from the event loop, since the caller may be running inside the old
            // controller. By then it may be the root again or have another parent, and is then
            // kept.
            QTimer::singleShot(0, old, [guard, self] {
                if (guard && self && guard->parent() == self && self->m_root != guard && !guard->parentViewController())
                    guard->releaseNow();
            });
        }
    }
}

void Window::makeKeyWindow()
{
    g_keyWindow = this;
}

bool Window::isKeyWindow() const
{
    return keyWindow() == this;
}

void Window::makeKeyAndVisible()
{
    // Key first: chooseKeyWindow() in setVisible() then keeps this window once it is shown.
    makeKeyWindow();
    show();
}

void Window::setWindowLevel(double level)
{
    m_level = level;
    if (Screen::exists())
        Screen::main().restack();
}

void Window::setVisible(bool visible)
{
    const bool wasShown = !isHidden();
    // No change of state, so no transition for the root.
    if (visible == wasShown) {
        QWidget::setVisible(visible);
        return;
    }
    ViewController* root = m_root;
    if (visible) {
        Screen& screen = Screen::main();
        if (root)
            root->beginAppearanceTransition(true, false);
        installRootView();
        QWidget::setVisible(true);
        screen.restack();
        if (!screen.isVisible())
            screen.show();
        if (root)
            root->endAppearanceTransition();
        chooseKeyWindow();
    } else {
        if (root)
            root->beginAppearanceTransition(false, false);
        QWidget::setVisible(false);
        if (root)
            root->endAppearanceTransition();
        // Without this the hidden window would stay key when no other window is shown.
        if (g_keyWindow == this)
            g_keyWindow = nullptr;
        chooseKeyWindow();
    }
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_root)
        m_root->layoutView(bounds());
}

QImage Window::screenshot() const
{
    return Screen::main().screenshot();
}
