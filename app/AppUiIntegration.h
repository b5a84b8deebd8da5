#pragma once

#include "platform/ui/kernel/UiIntegration.h"

// Hands the UI kit the app's localised texts: the kit's own words (the back button,
// keyboard keys) are looked up like every UI text, in the current UI language.
class AppUiIntegration final : public UiIntegration {
public:
    [[nodiscard]] QString localized(const QString& text) const override;

    // Installs the one shared instance into the kit.
    static void install();
};
