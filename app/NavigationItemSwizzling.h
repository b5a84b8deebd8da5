#pragma once

#include <QString>

class NavigationItem;

// Navigation titles in a label with middle truncation. Installs nothing: the app keeps the
// kit's own titles, and nothing calls these.
namespace NavigationItemSwizzling {

// The load step; replaces nothing.
void load();
// Shows title in a 19-point black label with middle truncation as the item's title view.
void swizzling_setTitle(NavigationItem* item, const QString& title);
// The label's text when the title view is such a label, else the item's title.
[[nodiscard]] QString swizzling_title(const NavigationItem* item);

}  // namespace NavigationItemSwizzling
