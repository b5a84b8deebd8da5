#pragma once

#include <QObject>
#include <QPointer>

#include "app/BRSideViewController.h"
#include "app/RCDNavigationViewController.h"

// The launch counter and the ways of replacing the root of the app's window: the login
// page, the side-drawer shell and the tab shell. The switches are queued on the main queue,
// so they take effect after the caller's current work.
class BRHelper final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kOpenTimes = "opentimes";

    static BRHelper& sharedManager();

    // "opentimes" grows by one; called once per launch.
    static void recordAppOpenTimes();
    // "opentimes" (0 before the first launch counted, 1 during the first launch).
    [[nodiscard]] static qint64 appOpenTimes();

    // A new login screen in a new app navigation controller as the window's root.
    static void goToLoginPage();
    // The side-drawer shell as the window's root.
    static void goToSideBarPage();
    // A new tab shell inside a new app navigation controller as the window's root.
    static void goToTabbarPage();
    void goSideMenu();

    // The centre navigation controller and the drawer container of the last drawer shell.
    [[nodiscard]] RCDNavigationViewController* centerVc() const { return m_centerVc; }
    [[nodiscard]] BRSideViewController* sideController() const { return m_sideController; }

private:
    BRHelper() = default;

    // Owned by the helper (so the drawer never deletes it) until the next drawer shell.
    QPointer<RCDNavigationViewController> m_centerVc;
    // Owned by the window while it is the root.
    QPointer<BRSideViewController> m_sideController;
};
