#pragma once

#include <QVariant>

#include <functional>

// The wallet user-status check.
class TOMyWalletManger final {
public:
    using Completed = std::function<void(int result, const QVariant& value)>;

    // "/geo/findNearby" {"userId": the current user}: (1, the reply's "data") when its code reads
    // 1 (number or text), else (-1, none); (-1, {"error"}) when the request fails.
    static void checkUserStatusKTMNACU_isLogoinCompleted(Completed completed);
    // Does nothing and never calls the block.
    static void findMyWalletWithCompleted(const std::function<void()>& completed);
};
