#pragma once

#include <QString>

// Files shipped with the app under resources/: Localizable tables, plists, images, sounds.
namespace Resources {

// The resources folder: $TAVRENDO_RESOURCES, else beside the executable, else the source tree.
[[nodiscard]] QString root();
// Full path of a resource file, or an empty text when it does not exist.
[[nodiscard]] QString path(const QString& relative);

}  // namespace Resources
