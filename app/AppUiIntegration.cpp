#include "app/AppUiIntegration.h"

#include "app/AppLocalizedString.h"

QString AppUiIntegration::localized(const QString& text) const
{
    return AppLocalizedString(text);
}

void AppUiIntegration::install()
{
    static AppUiIntegration instance;
    UiIntegration::install(&instance);
}
