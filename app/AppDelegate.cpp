#include "app/AppDelegate.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

AppDelegate& AppDelegate::sharedInstance()
{
    static AppDelegate* delegate = new AppDelegate;
    return *delegate;
}

Window* AppDelegate::ensureWindow()
{
    if (!m_window)
        m_window = new Window(Screen::bounds());
    return m_window;
}
