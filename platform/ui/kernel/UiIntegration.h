#pragma once

#include <QString>

// What the UI kit needs from the app, installed once at start-up: the localised form of
// the few texts the kit shows by itself (the default back button, keyboard keys).
class UiIntegration {
public:
    virtual ~UiIntegration() = default;

    // The text in the current UI language; the default returns it unchanged.
    [[nodiscard]] virtual QString localized(const QString& text) const { return text; }

    // Not owned; null restores the default. Call on the main thread.
    static void install(UiIntegration* integration);
    [[nodiscard]] static const UiIntegration& instance();
    // Shorthand for instance().localized(text).
    [[nodiscard]] static QString tr(const QString& text);
};
