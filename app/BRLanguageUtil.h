#pragma once

#include <QString>
#include <QStringList>

// The UI language: chosen at start-up from the device's language and the language table,
// kept in the user defaults, changed by the language screens.
class BRLanguageUtil final {
public:
    // User-defaults keys.
    static constexpr const char* kAppLanguage = "appLanguage";
    static constexpr const char* kCurrentLanguage = "current_language";
    static constexpr const char* kIsFollowedLanguage = "is_follewed_language";
    static constexpr const char* kLangCodeString = "langCodeString";
    static constexpr const char* kAppleLanguages = "AppleLanguages";

    // The start-up choice: a first start, or a user following the device language, takes
    // the device's first language; otherwise the chosen language stays.
    static void setupLanguage();
    // Stores in "current_language" the table's code for the device code, or "en".
    static void judgeLanguageIsBelongsTo14Languages(const QString& deviceCode);
    // Copies "current_language" into "appLanguage" (an absent value removes it).
    static void setCurrentLanguage();
    // The device's first language, reduced to "zh-Hans" or "zh-Hant" for Chinese.
    [[nodiscard]] static QString getCurrentLanguage();

    // The device's preferred languages, first preferred first: the user default
    // "AppleLanguages" when set, otherwise the system locale's.
    [[nodiscard]] static QStringList preferredLanguages();
    // "zh-Hans", "ko", "zh-Hant-HK", "zh-Hant" and "ja" show the tab shell; any other
    // language the side-drawer shell.
    [[nodiscard]] static bool isTabShellLanguage(const QString& code);
    [[nodiscard]] static QString appLanguage();
};
