#pragma once

#include <QString>

// Every UI text is written as its Chinese source text and looked up at each use in the
// "Localizable" table of the language folder "<appLanguage>.lproj" among the resources.
// A key the table lacks gives the key itself. A code without a folder of its own uses the
// folder of its nearest parent code ("en-US" reads "en"), and failing that the source text.
QString AppLocalizedString(const QString& key);

namespace LocalizedText {

// The folder ("…/en.lproj") that lookups for the code read; empty when there is none.
[[nodiscard]] QString folderForLanguage(const QString& code);
// The text for key in the table of the folder, or the key itself.
[[nodiscard]] QString lookup(const QString& folder, const QString& key, const QString& table = QStringLiteral("Localizable"));

}  // namespace LocalizedText
