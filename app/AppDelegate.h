#pragma once

#include <QObject>
#include <QPointer>

#include "platform/ui/Window.h"

// The application delegate: owns the app window and runs the launch sequence and the
// life-cycle steps.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    static AppDelegate& sharedInstance();

    [[nodiscard]] Window* window() const { return m_window; }
    // The app window, made when there is none yet.
    Window* ensureWindow();

private:
    AppDelegate() = default;

    QPointer<Window> m_window;
};
