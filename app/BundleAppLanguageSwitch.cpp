#include "app/BundleAppLanguageSwitch.h"

#include "app/AppLocalizedString.h"
#include "app/ZZBundleEx.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Resources.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <QAtomicInt>

namespace BundleAppLanguageSwitch {

void setCusLanguage(const QString& code)
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString key = QString::fromLatin1(kAppLanguageSwitchKey);
    QString folder;
    if (!code.isNull()) {
        folder = LocalizedText::folderForLanguage(code);
        defaults.setString(code, key);
    } else {
        defaults.removeObjectForKey(key);
    }
    defaults.synchronize();
    // A code without a folder attaches a null bundle: ordinary lookups again.
    ZZBundleEx::attachOverride(!folder.isEmpty(), folder);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kAppLanguageSwitchedNotification));
}

QString getCusLanguage()
{
    return UserDefaults::standard().stringForKey(QString::fromLatin1(kAppLanguageSwitchKey));
}

void restoreSysLanguage()
{
    setCusLanguage(QString());
}

void load()
{
    static QAtomicInt loadedGeneration(-1);
    const int generation = Sandbox::generation();
    if (loadedGeneration.fetchAndStoreOrdered(generation) == generation)
        return;
    ZZBundleEx::attachOverride(false, {});
    const QString code = getCusLanguage();
    if (!code.isEmpty())
        setCusLanguage(code);
}

void installMainBundle()
{
    Resources::setMainBundleTextLookup([](const QString& key) { return ZZBundleEx::localizedStringForKey(key); });
    load();
}

}  // namespace BundleAppLanguageSwitch
