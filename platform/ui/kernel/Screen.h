#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QWidget>

class Keyboard;
class Window;

// The phone's one screen: a 375 × 667 point desktop window that holds the app's windows
// (ordered by window level), the status bar and the simulated keyboard. Everything the
// app shows lives inside it; nothing opens a desktop window of its own.
//
// Made on first use (Window's constructor asks for it) and shown when a window first
// becomes visible. tearDown() deletes it with every window inside (tests do so after
// each test).
class Screen final : public QWidget {
public:
    static constexpr double kWidth = 375;
    static constexpr double kHeight = 667;
    static constexpr double kScale = 2;  // screenshots are taken at this pixel ratio
    static constexpr double kStatusBarHeight = 20;

    enum class StatusBarStyle { Default, LightContent };

    static Screen& main();
    [[nodiscard]] static bool exists();
    static void tearDown();
    [[nodiscard]] static QRectF bounds() { return QRectF(0, 0, kWidth, kHeight); }

    // Height of the status bar area (0 while it is hidden).
    [[nodiscard]] double statusBarHeight() const;
    [[nodiscard]] QRectF statusBarFrame() const;
    void setStatusBarHidden(bool hidden);
    [[nodiscard]] bool isStatusBarHidden() const;
    void setStatusBarStyle(StatusBarStyle style);
    [[nodiscard]] StatusBarStyle statusBarStyle() const;

    Keyboard& keyboard();
    // Windows from back to front.
    [[nodiscard]] QList<Window*> windows() const;

    // The whole screen rendered at 2× (750 × 1334 pixels).
    [[nodiscard]] QImage screenshot();
    bool saveScreenshot(const QString& path);
    // Writes a screenshot as PNG; a reader of path sees the old file or the whole new one.
    static bool writeScreenshot(const QImage& shot, const QString& path);

    // Puts windows, status bar and keyboard in their order; windows call it.
    void restack();

private:
    Screen();
    ~Screen() override;

    class StatusBar;
    StatusBar* m_statusBar = nullptr;
    Keyboard* m_keyboard = nullptr;
};
