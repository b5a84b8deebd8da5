#include "platform/ui/kernel/Responder.h"

#include "platform/ui/text/Keyboard.h"
#include "platform/ui/kernel/Screen.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

QPointer<QWidget> g_current;
bool g_installed = false;
bool g_changing = false;

FirstResponder* hooks(QWidget* widget)
{
    return dynamic_cast<FirstResponder*>(widget);
}

bool onScreen(const QWidget* widget)
{
    return Screen::exists() && widget && widget->window() == &Screen::main();
}

void updateKeyboard()
{
    if (!Screen::exists())
        return;
    Keyboard& keyboard = Screen::main().keyboard();
    QWidget* widget = g_current;
    FirstResponder* responder = widget ? hooks(widget) : nullptr;
    if (responder && onScreen(widget) && (responder->keyInput() || responder->inputView()))
        keyboard.present(responder->inputView());
    else
        keyboard.dismiss();
}

// Resigns the first responder when its view leaves the screen (its screen was popped,
// its window hidden).
class Watcher final : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous() && object == g_current) {
            QPointer<QWidget> widget = g_current;
            QTimer::singleShot(0, this, [widget] {
                if (widget && widget == g_current && !widget->isVisible())
                    Responder::resign(widget);
            });
        }
        return false;
    }
};

Watcher* watcher()
{
    static Watcher* instance = new Watcher;
    return instance;
}

void setCurrent(QWidget* widget)
{
    if (g_current)
        g_current->removeEventFilter(watcher());
    g_current = widget;
    if (widget)
        widget->installEventFilter(watcher());
}

bool resignCurrent(bool force)
{
    QWidget* widget = g_current;
    if (!widget)
        return true;
    FirstResponder* responder = hooks(widget);
    if (!force && responder && !responder->canResignFirstResponder())
        return false;
    setCurrent(nullptr);
    g_changing = true;
    if (widget->hasFocus())
        widget->clearFocus();
    g_changing = false;
    if (responder)
        responder->didResignFirstResponder();
    return true;
}

void focusChanged(QWidget* old, QWidget* now)
{
    if (g_changing || !now)
        return;
    if (now == g_current)
        return;
    if (hooks(now)) {
        if (!Responder::become(now)) {
            g_changing = true;
            if (g_current)
                g_current->setFocus(Qt::OtherFocusReason);
            else
                now->clearFocus();
            g_changing = false;
        }
        return;
    }
    // A widget that is no responder took the focus (a click on a button): give it back.
    if (g_current && g_current->isVisible()) {
        g_changing = true;
        g_current->setFocus(Qt::OtherFocusReason);
        g_changing = false;
    }
}

}  // namespace

namespace Responder {

QWidget* current()
{
    return g_current;
}

bool become(QWidget* widget)
{
    FirstResponder* responder = hooks(widget);
    if (!responder)
        return false;
    if (g_current == widget)
        return true;
    if (!responder->canBecomeFirstResponder())
        return false;
    if (!resignCurrent(false))
        return false;
    setCurrent(widget);
    if (widget->focusPolicy() != Qt::NoFocus) {
        g_changing = true;
        widget->setFocus(Qt::OtherFocusReason);
        g_changing = false;
    }
    responder->didBecomeFirstResponder();
    if (g_current == widget)
        updateKeyboard();
    return g_current == widget;
}

bool resign(QWidget* widget)
{
    if (!widget || g_current != widget)
        return true;
    if (!resignCurrent(false))
        return false;
    updateKeyboard();
    return true;
}

bool endEditing(QWidget* root, bool force)
{
    QWidget* widget = g_current;
    if (!widget || !root || !(root == widget || root->isAncestorOf(widget)))
        return false;
    if (!resignCurrent(force))
        return false;
    updateKeyboard();
    return true;
}

void reloadInputViews(QWidget* widget)
{
    if (widget && widget == g_current)
        updateKeyboard();
}

void install()
{
    if (g_installed || !qApp)
        return;
    g_installed = true;
    QObject::connect(qApp, &QApplication::focusChanged, watcher(), &focusChanged);
}

}  // namespace Responder
