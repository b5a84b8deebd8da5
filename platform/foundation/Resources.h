#pragma once

#include <QString>

#include <functional>

// Files shipped with the app under resources/: Localizable tables, plists, images, sounds.
namespace Resources {

// The resources folder: $TAVRENDO_RESOURCES, else beside the executable, else the source tree.
[[nodiscard]] QString root();
// Full path of a resource file, or an empty text when it does not exist.
[[nodiscard]] QString path(const QString& relative);

// The main bundle's text lookup, for texts the platform and packages show themselves (the
// HTTP client's error descriptions). The app installs its lookup at start; until then, and
// when it answers empty, the key itself is the text.
using TextLookup = std::function<QString(const QString& key)>;
void setMainBundleTextLookup(TextLookup lookup);
[[nodiscard]] QString mainBundleText(const QString& key);

}  // namespace Resources
