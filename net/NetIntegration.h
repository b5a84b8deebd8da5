#pragma once

#include <QString>

#include <memory>

// What the session layer needs from the screens: loading indicator, toasts, the login page
// and badges. net/ does not link the UI kit; the app installs an implementation at start-up.
// Until then every call does nothing. Main thread only.
class NetIntegration {
public:
    virtual ~NetIntegration() = default;

    virtual void showLoading() {}
    // Removes every loading indicator of the key window.
    virtual void hideLoading() {}
    // A short text toast; the text is shown as given (callers localise it when they must).
    virtual void showText(const QString& text) {}
    // The login page as the window's root, installed on the main queue (after logout).
    virtual void goToLoginPage() {}
    // A new navigation controller with a new login screen as the window's root, at once (the
    // server said the session is over).
    virtual void showLoginScreen() {}
    virtual void setApplicationBadge(int number) {}
    virtual void setPushServiceBadge(int number) {}
    // Deletes the alias bound to the push service at login.
    virtual void deletePushAlias(int sequence) {}

    static void install(std::unique_ptr<NetIntegration> integration);
    [[nodiscard]] static NetIntegration& instance();
};
