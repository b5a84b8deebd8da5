#pragma once

#include "platform/ui/kernel/Screen.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class ViewController;

// A window inside the phone screen. The app's main window holds the root view controller,
// replaced whole by setRootViewController(); alerts, HUDs, toasts and overlays are views
// added to the key window above the root. Further windows (call windows) stand above it
// by their window level. A window starts hidden; makeKeyAndVisible() shows it.
//
// Windows are owned by the screen (deleted with it) or by whoever deletes them first.
// The window owns a root controller that had no QObject parent when it was set; a
// replaced root it owns is deleted once control returns to the event loop, unless the
// caller gave it another parent by then.
class Window : public QWidget {
public:
    static constexpr double kLevelNormal = 0;
    static constexpr double kLevelStatusBar = 1000;
    static constexpr double kLevelAlert = 2000;

    explicit Window(const QRectF& frame = Screen::bounds());
    ~Window() override;

    [[nodiscard]] static Window* keyWindow();
    // Every window of the screen, back to front.
    [[nodiscard]] static QList<Window*> windows();
    // The window that holds view (null when it is in none).
    [[nodiscard]] static Window* of(const QWidget* view);

    [[nodiscard]] ViewController* rootViewController() const;
    void setRootViewController(ViewController* controller);
    // The root, or the last controller presented over it (where alerts go).
    [[nodiscard]] ViewController* topViewController() const;

    void makeKeyAndVisible();
    void makeKeyWindow();
    [[nodiscard]] bool isKeyWindow() const;

    [[nodiscard]] double windowLevel() const { return m_level; }
    void setWindowLevel(double level);

    [[nodiscard]] QRectF bounds() const;
    // The whole screen at 2×, as the user sees it.
    [[nodiscard]] QImage screenshot() const;

    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void installRootView();

    QPointer<ViewController> m_root;
    double m_level = kLevelNormal;
};
