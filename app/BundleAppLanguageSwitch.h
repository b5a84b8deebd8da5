#pragma once

#include <QString>

// Override of the main bundle's language (texts of the platform and packages only).
namespace BundleAppLanguageSwitch {

inline constexpr const char* kAppLanguageSwitchKey = "App_Language_Switch_Key";
inline constexpr const char* kAppLanguageSwitchedNotification = "AppLanguageSwitchedNotification";

// With a code: opens its folder (none when missing), stores the code and saves the user
// defaults at once; with a null code: removes the key and saves. Either way the folder (or
// none) becomes the override and AppLanguageSwitchedNotification is posted.
void setCusLanguage(const QString& code);
[[nodiscard]] QString getCusLanguage();
void restoreSysLanguage();

// The start-up hook: re-applies a stored override code. Runs once per sandbox home; the
// main-bundle lookups call it before they answer.
void load();

// Runs at start, before the launch sequence: the platform's own texts (the HTTP client's
// error descriptions) are looked up through ZZBundleEx from then on, and load() runs.
void installMainBundle();

}  // namespace BundleAppLanguageSwitch
