#pragma once

#include <QString>

// The app's folders: Documents, Library, Caches and tmp under the home folder, which is
// $TAVRENDO_HOME or the desktop's app-data folder.
namespace Sandbox {

[[nodiscard]] QString home();
// Tests give every case a fresh home. Anything cached from the old home (user defaults)
// is dropped.
void setHome(const QString& path);
[[nodiscard]] int generation();

[[nodiscard]] QString documentsPath();
[[nodiscard]] QString libraryPath();
[[nodiscard]] QString cachesPath();
[[nodiscard]] QString tmpPath();
[[nodiscard]] QString preferencesPath();
// The phone's photo library: the home's "Pictures" folder.
[[nodiscard]] QString picturesPath();

}  // namespace Sandbox
