#pragma once

#include "platform/sdk/MapCoordinate.h"

#include <QString>

#include <optional>

// The content of a location message: a JSON object of texts {"addr", "lat", "lut", "oriLat",
// "oriLut", "url"}, coordinates written with "%f". Content comes from peers: the reader takes a
// missing or unreadable member as empty text or 0 and checks every coordinate's range.
namespace LocationContent {

// "%f" of a number: "-33.868800".
[[nodiscard]] QString number(double value);
// The picker's content (no "url"); without an origin "oriLat"/"oriLut" read "0.000000", and an
// older picker's content leaves them out (withOrigin false).
[[nodiscard]] QString write(const QString& addr, const MapCoordinate& place, const MapCoordinate& origin,
                            bool withOrigin = true);
// The content with "url" set (or replaced); empty when the text is not a JSON object.
[[nodiscard]] QString withUrl(const QString& content, const QString& url);

struct Fields {
    bool isObject = false;   // the text is a JSON object
    QString addr;
    QString url;
    double lat = 0;
    double lut = 0;
    double oriLat = 0;
    double oriLut = 0;
    // The place is on the earth (|lat| ≤ 90, |lut| ≤ 180, finite).
    [[nodiscard]] bool placeIsValid() const;
    // The sender's position, when it is usable: both members present, in range, not 0,0.
    std::optional<MapCoordinate> origin;
};
[[nodiscard]] Fields read(const QString& content);

}  // namespace LocationContent
