#pragma once

#include <QString>
#include <QStringList>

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
// One sentence glued from looked-up words and values ("来自" + name + "红包"): where a part
// ends and the next begins with a letter or digit of a script that spaces its words (Latin,
// Cyrillic, Hangul…), one blank goes between them; Chinese and Japanese parts join as they are.
[[nodiscard]] QString joinWords(const QStringList& parts);
// A looked-up sentence with each "%@" in turn filled with the next value, as "%@" formatting
// does; a "%@" inside a value is left as it is.
[[nodiscard]] QString fill(const QString& format, const QStringList& values);

}  // namespace LocalizedText
