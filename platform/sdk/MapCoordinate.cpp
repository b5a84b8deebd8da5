/*
 * Range-checks a coordinate; the poles and the 180 degree meridians pass.
 */
#include "platform/sdk/MapCoordinate.h"

#include <cmath>

bool MapCoordinate::isValid() const
{
    return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90
           && std::abs(longitude) <= 180;
}
