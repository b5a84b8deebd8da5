#include "app/BRLanguageUtil.h"

#include "translation/TKLanguageModel.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

#include <QLocale>

namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// The platform's form of a locale: Chinese always names its script ("zh-Hans-CN").
QString deviceCode(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QStringLiteral("en");
    QString code = QLocale::languageToCode(locale.language());
    if (locale.language() == QLocale::Chinese) {
        const bool traditional = locale.script() == QLocale::TraditionalHanScript
            || (locale.script() == QLocale::AnyScript
                && (locale.territory() == QLocale::Taiwan || locale.territory() == QLocale::HongKong
                    || locale.territory() == QLocale::Macao));
        code += traditional ? QStringLiteral("-Hant") : QStringLiteral("-Hans");
    }
    if (locale.territory() != QLocale::AnyTerritory)
        code += QLatin1Char('-') + QLocale::territoryToCode(locale.territory());
    return code;
}

}  // namespace

QStringList BRLanguageUtil::preferredLanguages()
{
    const QVariant stored = UserDefaults::standard().objectForKey(key(kAppleLanguages));
    if (Values::isList(stored))
        return stored.toStringList();
    QStringList codes{deviceCode(QLocale::system())};
    for (const QString& name : QLocale::system().uiLanguages()) {
        const QString code = deviceCode(QLocale(name));
        if (!codes.contains(code))
            codes.append(code);
    }
    return codes;
}

void BRLanguageUtil::setupLanguage()
{
    UserDefaults& defaults = UserDefaults::standard();
    const QVariant current = defaults.objectForKey(key(kCurrentLanguage));
    // A code is a text: a value of another kind (a number, a list) names no language and counts
    // as missing, so the device's language is judged as at a first start.
    const bool missing = Values::isMissing(current) || current.typeId() != QMetaType::QString;
    if (missing || defaults.boolForKey(key(kIsFollowedLanguage))) {
        const QStringList preferred = preferredLanguages();
        judgeLanguageIsBelongsTo14Languages(preferred.isEmpty() ? QString() : preferred.first());
    }
}

void BRLanguageUtil::judgeLanguageIsBelongsTo14Languages(const QString& deviceCode)
{
    const TKLanguageModel record = TKLanguageModel::queryLanguagesWithAppleCode(deviceCode);
    const bool supported = TKLanguageModel::belongsToLanguages(record.language_code);
    UserDefaults::standard().setString(supported ? record.apple_language_code : QStringLiteral("en"),
                                       key(kCurrentLanguage));
}

void BRLanguageUtil::setCurrentLanguage()
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject(defaults.objectForKey(key(kCurrentLanguage)), key(kAppLanguage));
}

QString BRLanguageUtil::getCurrentLanguage()
{
    const QStringList preferred = preferredLanguages();
    const QString first = preferred.isEmpty() ? QString() : preferred.first();
    if (first.contains(QLatin1String("zh-Hans")))
        return QStringLiteral("zh-Hans");
    if (first.contains(QLatin1String("zh-Hant")))
        return QStringLiteral("zh-Hant");
    return first;
}

bool BRLanguageUtil::isTabShellLanguage(const QString& code)
{
    for (const char* tab : {"zh-Hans", "ko", "zh-Hant-HK", "zh-Hant", "ja"}) {
        if (code == QLatin1String(tab))
            return true;
    }
    return false;
}

QString BRLanguageUtil::appLanguage()
{
    // A value that is no text names no language.
    const QVariant stored = UserDefaults::standard().objectForKey(key(kAppLanguage));
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}
