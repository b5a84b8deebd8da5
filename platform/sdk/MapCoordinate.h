#pragma once

// A point on the earth, degrees.
struct MapCoordinate {
    double latitude = 0;
    double longitude = 0;
    // Both finite, |latitude| ≤ 90 and |longitude| ≤ 180.
    [[nodiscard]] bool isValid() const;
    friend bool operator==(const MapCoordinate&, const MapCoordinate&) = default;
};
