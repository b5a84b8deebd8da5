#include "app/ZZBundleEx.h"

#include "app/AppLocalizedString.h"
#include "app/BRLanguageUtil.h"
#include "app/BundleAppLanguageSwitch.h"
#include "app/StringsFile.h"

#include <QMutex>

namespace {

struct Override {
    QMutex mutex;
    bool attached = false;
    QString folder;
};

Override& state()
{
    static Override s;
    return s;
}

// The development language, used when none of the device's languages has a folder.
constexpr const char* kDevelopmentLanguage = "zh-Hans";

}  // namespace

QString ZZBundleEx::localizedStringForKey(const QString& key, const QString& value, const QString& table)
{
    BundleAppLanguageSwitch::load();
    QString folder;
    bool attached = false;
    {
        QMutexLocker lock(&state().mutex);
        attached = state().attached;
        folder = state().folder;
    }
    if (!attached) {
        for (const QString& code : BRLanguageUtil::preferredLanguages()) {
            folder = LocalizedText::folderForLanguage(code);
            if (!folder.isEmpty())
                break;
        }
        if (folder.isEmpty())
            folder = LocalizedText::folderForLanguage(QString::fromLatin1(kDevelopmentLanguage));
    }
    const QString fallback = value.isEmpty() ? key : value;
    if (folder.isEmpty())
        return fallback;
    const QString name = table.isEmpty() ? QStringLiteral("Localizable") : table;
    const StringsFile::Table strings = StringsFile::load(folder + QLatin1Char('/') + name + QStringLiteral(".strings"));
    const auto it = strings.constFind(key);
    return it == strings.cend() ? fallback : it.value();
}

QString ZZBundleEx::overrideFolder()
{
    QMutexLocker lock(&state().mutex);
    return state().folder;
}

bool ZZBundleEx::hasOverride()
{
    QMutexLocker lock(&state().mutex);
    return state().attached;
}

void ZZBundleEx::attachOverride(bool attached, const QString& folder)
{
    QMutexLocker lock(&state().mutex);
    state().attached = attached;
    state().folder = attached ? folder : QString();
}
