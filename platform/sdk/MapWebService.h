#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

// The vendors' map web service as the map kits reach it: GET of a path under the setting
// "maps/searchBase" (empty: "server/apiBase"), the JSON object of the reply, or a failure
// text for transport errors, bad statuses and replies that are not objects. Main queue.
namespace MapWebService {

using Completion = std::function<void(const QVariantMap& reply, const QString& error)>;

void get(const QString& path, const QVariantMap& parameters, Completion completion);
[[nodiscard]] QString baseAddress();
// "lat,lng" with six decimals.
[[nodiscard]] QString pair(double latitude, double longitude);

}  // namespace MapWebService
