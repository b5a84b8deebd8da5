#pragma once

#include "platform/sdk/LocationManager.h"

#include <QList>

#include <optional>

// The position the two shake screens send with a shake.
namespace ShakeLocation {

// Stops manager and keeps the newest of locations in current. True when a shake was waiting
// for this fix (waiting is cleared then): the caller sends it now.
[[nodiscard]] inline bool takeFix(LocationManager& manager, const QList<Location>& locations,
                                  std::optional<Location>& current, bool& waiting)
{
    manager.stopUpdatingLocation();
    if (locations.isEmpty())
        return false;
    current = locations.last();
    if (!waiting)
        return false;
    waiting = false;
    return true;
}

}  // namespace ShakeLocation
