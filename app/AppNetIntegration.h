#pragma once

#include "net/NetIntegration.h"

// The session layer's way to the screens: loading indicator, toasts, the login page and
// the badges.
class AppNetIntegration final : public NetIntegration {
public:
    void showLoading() override;
    void hideLoading() override;
    void showText(const QString& text) override;
    void goToLoginPage() override;
    void showLoginScreen() override;
    void setApplicationBadge(int number) override;
    void setPushServiceBadge(int number) override;
    void deletePushAlias(int sequence) override;
};
