#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/controllers/ViewController.h"

#include <functional>

class PanGesture;
class TapGesture;

// A centre screen with a drawer on the left (280 points by default) that opens by sliding
// the centre to the right. The gesture masks choose where a pan opens or closes it and
// where a tap closes it. While the drawer is open the centre takes no touches of its own.
//
// The container's pan and tap recognizers have the container as delegate; subclasses may
// override gestureShouldRecognizeSimultaneously() (the base answers no).
class DrawerController : public ViewController, public GestureDelegate {
    Q_OBJECT
public:
    enum OpenMode {
        OpenNone = 0,
        OpenPanningNavigationBar = 2,
        OpenPanningCenterView = 4,
        OpenBezelPanningCenterView = 8,
        OpenCustom = 16,
        OpenAll = 30,
    };
    enum CloseMode {
        CloseNone = 0,
        ClosePanningNavigationBar = 2,
        ClosePanningCenterView = 4,
        CloseBezelPanningCenterView = 8,
        CloseTapNavigationBar = 16,
        CloseTapCenterView = 32,
        ClosePanningDrawerView = 64,
        CloseCustom = 128,
        CloseAll = 254,
    };
    enum class Side { None, Left };
    using Completion = std::function<void(bool finished)>;
    // Decides the custom modes: whether gesture may act on touch.
    using CustomGestureTest = std::function<bool(DrawerController&, GestureRecognizer&, const Touch&)>;

    explicit DrawerController(ViewController* center = nullptr, ViewController* leftDrawer = nullptr,
                              QObject* parent = nullptr);

    [[nodiscard]] ViewController* centerViewController() const { return m_center; }
    void setCenterViewController(ViewController* controller, bool withCloseAnimation = false,
                                 Completion completion = {});
    [[nodiscard]] ViewController* leftDrawerViewController() const { return m_left; }
    void setLeftDrawerViewController(ViewController* controller);

    [[nodiscard]] double maximumLeftDrawerWidth() const { return m_maximumWidth; }
    void setMaximumLeftDrawerWidth(double width);
    [[nodiscard]] int openDrawerGestureModeMask() const { return m_openMask; }
    void setOpenDrawerGestureModeMask(int mask) { m_openMask = mask; }
    [[nodiscard]] int closeDrawerGestureModeMask() const { return m_closeMask; }
    void setCloseDrawerGestureModeMask(int mask) { m_closeMask = mask; }
    [[nodiscard]] bool showsShadow() const { return m_showsShadow; }
    void setShowsShadow(bool shows);
    // Points per second of the open and close animations.
    [[nodiscard]] double animationVelocity() const { return m_velocity; }
    void setAnimationVelocity(double velocity) { m_velocity = std::max(1.0, velocity); }
    void setGestureShouldRecognizeTouch(CustomGestureTest test) { m_customTest = std::move(test); }

    [[nodiscard]] Side openSide() const { return m_openSide; }
    void openDrawerSide(Side side, bool animated, Completion completion = {});
    void closeDrawer(bool animated, Completion completion = {});
    void toggleDrawerSide(Side side, bool animated, Completion completion = {});

    [[nodiscard]] PanGesture* panGesture() const { return m_pan; }
    [[nodiscard]] TapGesture* tapGesture() const { return m_tap; }

    bool gestureShouldReceiveTouch(GestureRecognizer& gesture, const Touch& touch) override;
    bool gestureShouldRecognizeSimultaneously(GestureRecognizer& gesture, GestureRecognizer& other) override;

    void loadView() override;
    void viewWillAppear(bool animated) override;

protected:
    [[nodiscard]] QList<ViewController*> appearingChildren() const override;

private:
    void layout();
    void setOffset(double x);
    [[nodiscard]] double offset() const;
    void animateTo(double x, bool animated, Completion completion);
    void pan(GestureRecognizer& gesture);
    void installCenter();
    void installLeft();
    [[nodiscard]] bool inNavigationBar(const QPointF& point) const;
    [[nodiscard]] bool onScreen() const;

    QPointer<ViewController> m_center;
    QPointer<ViewController> m_left;
    QWidget* m_centerContainer = nullptr;
    QWidget* m_leftContainer = nullptr;
    QWidget* m_shadow = nullptr;
    PanGesture* m_pan = nullptr;
    TapGesture* m_tap = nullptr;
    double m_maximumWidth = 280;
    int m_openMask = OpenNone;
    int m_closeMask = CloseNone;
    bool m_showsShadow = true;
    double m_velocity = 840;
    Side m_openSide = Side::None;
    double m_panStart = 0;
    bool m_leftAppearing = false;
    CustomGestureTest m_customTest;
};
