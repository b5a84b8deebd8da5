#pragma once

#include "platform/sdk/MapView.h"

#include <QString>

// A place of the pickers' lists: its name, address and coordinate.
struct PoiInfo {
    QString name;
    QString address;
    MapCoordinate pt;
};
