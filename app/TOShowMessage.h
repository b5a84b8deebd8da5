#pragma once

#include <QString>

// A message box in the middle of the key window over a dimmed layer that blocks touches.
class TOShowMessage final {
public:
    static void showOnKeyWindowWithMessage(const QString& message, double showTime);
    static void showOnKeyWindowWithMessage(const QString& message);
};
