#include "app/AppUiIntegration.h"

#include "app/AppLocalizedString.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

QString AppUiIntegration::localized(const QString& text) const
{
    const QString code = Values::describe(UserDefaults::standard().objectForKey(QStringLiteral("appLanguage")));
    QString folder = LocalizedText::folderForLanguage(code);
    // No UI language chosen yet: the app's own texts show their Chinese source text, so the
    // kit's words come from the Chinese table to match them.
    if (folder.isEmpty())
        folder = LocalizedText::folderForLanguage(QStringLiteral("zh-Hans"));
    return LocalizedText::lookup(folder, text);
}

void AppUiIntegration::install()
{
    static AppUiIntegration instance;
    UiIntegration::install(&instance);
}
