#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// The geo service's view of the current user.
class TOStockManger final {
public:
    using Completed = std::function<void(int result, const QVariant& data)>;

    TOStockManger() = delete;

    // Posts "/geo/findNearby" with the single field "uid" (the partner user key of the current
    // user: Base64 of the key of "exchange/partnerKey" followed by the id). Every reply gives
    // (1, the whole parsed reply), whatever its code; a failure of the HTTP layer (no answer, an
    // error status, a body that is no JSON) gives (-1, {"error": description}). Main queue.
    static void checkUserStatusKTMNACU_userStatusCompleted(Completed completed);

    // Base64 of the partner key followed by userId, as text.
    [[nodiscard]] static QString partnerUserKey(const QString& userId);
};
