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

namespace {

// A letter or digit of a script written with blanks between words.
bool spacedWordCharacter(char32_t c)
{
    if (!QChar::isLetterOrNumber(c))
        return false;
    const QChar::Script script = QChar::script(c);
    return script != QChar::Script_Han && script != QChar::Script_Hiragana && script != QChar::Script_Katakana;
}

}  // namespace

QString joinWords(const QStringList& parts)
{
    QString text;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        if (!text.isEmpty()) {
            const QList<uint> left = QStringView(text).right(2).toUcs4();
            const QList<uint> right = QStringView(part).left(2).toUcs4();
            // A Korean counter or unit follows its number directly ("2개").
            if (!left.isEmpty() && !right.isEmpty() && spacedWordCharacter(left.last()) && spacedWordCharacter(right.first())
                && !(QChar::isDigit(left.last()) && QChar::script(right.first()) == QChar::Script_Hangul))
                text += QLatin1Char(' ');
        }
        text += part;
    }
    return text;
}

QString fill(const QString& format, const QStringList& values)
{
    QString text = format;
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QLatin1String("%@"), from);
        if (at < 0)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

}  // namespace LocalizedText

QString AppLocalizedString(const QString& key)
{
    const QString code = Values::describe(UserDefaults::standard().objectForKey(QStringLiteral("appLanguage")));
    return LocalizedText::lookup(LocalizedText::folderForLanguage(code), key);
}
