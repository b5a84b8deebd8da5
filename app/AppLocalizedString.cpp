#include "app/AppLocalizedString.h"

#include "app/StringsFile.h"

#include "platform/foundation/Resources.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

#include <QRegularExpression>

namespace LocalizedText {

QString folderForLanguage(const QString& code)
{
    // Codes come from the user defaults: only plain language tags name a folder.
    static const QRegularExpression plainTag(QStringLiteral("^[A-Za-z0-9_]+(-[A-Za-z0-9_]+)*\\z"));
    if (!plainTag.match(code).hasMatch())
        return {};
    QString candidate = code;
    while (!candidate.isEmpty()) {
        const QString folder = Resources::path(candidate + QStringLiteral(".lproj"));
        if (!folder.isEmpty())
            return folder;
        const qsizetype dash = candidate.lastIndexOf(QLatin1Char('-'));
        if (dash < 0)
            break;
        candidate.truncate(dash);
    }
    return {};
}

QString lookup(const QString& folder, const QString& key, const QString& table)
{
    if (folder.isEmpty())
        return key;
    const StringsFile::Table strings = StringsFile::load(folder + QLatin1Char('/') + table + QStringLiteral(".strings"));
    const auto it = strings.constFind(key);
    return it == strings.cend() ? key : it.value();
}

}  // namespace LocalizedText

QString AppLocalizedString(const QString& key)
{
    const QString code = Values::describe(UserDefaults::standard().objectForKey(QStringLiteral("appLanguage")));
    return LocalizedText::lookup(LocalizedText::folderForLanguage(code), key);
}
