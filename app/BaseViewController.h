#pragma once

#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/controllers/ViewController.h"

#include <QColor>
#include <QImage>
#include <QRectF>

class BarButtonItem;
class Button;

// The base of almost every screen: background, full-screen frame, the creatUI build hook,
// the first-appearance flag, push and pop, navigation-bar button factories, an own bar
// tint, the standard alerts and the text toast.
class BaseViewController : public ViewController, public GestureDelegate, public AlertViewDelegate {
    Q_OBJECT
public:
    explicit BaseViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Every reported change sets the additional insets to 10 at the top and 34 at the bottom.
    void viewSafeAreaInsetsDidChange() override;
    void touchesBegan(const QList<Touch>& touches) override;

    // Hooks: nothing in the base.
    virtual void creatUI() {}
    virtual void rightBarButtonItemAction(Button* sender) {}
    virtual void leftBarButtonItemAction(BarButtonItem* sender) {}
    virtual void tapRightNavigationBar(Button* sender) {}
    virtual void tapNavigationBarOne() {}
    virtual void tapNavigationBarTwo() {}
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override {}
    void showBackButton(bool show) {}
    void setLeftBarButtonItemArrow() {}

    // Navigation. Takes a new controller; off any navigation stack (a screen the user left while
    // a reply held it) it is deleted unshown.
    void pushViewController(ViewController* controller);
    // Pops this screen, or dismisses it when it is not on a navigation stack; also the
    // app-wide back button's action. A screen whose navigation controller no longer lists it (its
    // pop is under way) pops nothing more: popping again would take the screen below.
    virtual void popViewController();
    // False once screen's navigation controller no longer lists it (or the screen it is a child
    // of): its pop is under way (it stays the controller's child until the animation ends) or done.
    // A screen in no navigation controller counts as held.
    [[nodiscard]] static bool isOnItsStack(const ViewController* screen);
    // Pops screen together with any screen pushed above it; nothing once it left its stack.
    static void popOffItsStack(ViewController* screen);
    void popNavigationItemAnimated() { popViewController(); }
    void presentModalController(ViewController* controller, bool animated);
    void dismissModalController(bool animated);
    void setEdgesNone();

    // Navigation-bar buttons.
    void setRightBarButtonItem(const QString& title);
    void setLeftBarButtonItem(const QString& title);
    void creatButtonOnNavigationBarWithImageOne(const QImage& imageOne, const QImage& imageTwo);
    void creatButtonOnNavigationBarWithTitleOne(const QString& titleOne, const QString& titleTwo);
    BarButtonItem* creatButtonOnNavigationBarWithTitle(const QString& title, const QRectF& frame, int tag);
    BarButtonItem* creatButtonOnNavigationBarWithImage(const QImage& image, const QRectF& frame, int tag);
    void setNavigationBarTintColor(const QColor& color);

    // Titles.
    void changeTitleWithTitle(const QString& title);
    void customTitleView() {}

    // Messages (texts are localised here).
    void showText(const QString& text);
    // The server's answer to a change screen sent: true when it took it (result 1). While the
    // screen is there it shows "修改失败" otherwise, and "修改成功" on success when announced.
    static bool showChangeResult(BaseViewController* screen, int result, bool announceSuccess);
    void showAlertMessage(const QString& message);
    void showAlertMessage(const QString& message, bool isCancel, int tag);
    void alertView(const QString& title, const QString& content, const QString& cancelBtn, const QString& other);

    // The tint restored when a screen with its own tint goes.
    static QColor standardBarTint();

protected:
    bool isFirstAppear = false;

private:
    bool m_isNeedChangeNavigationBarColor = false;
    QColor m_otherBarTintColor;
};
