#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// The moments client; here the album strip of the person page.
class BRFieldManager final {
public:
    using Completed = std::function<void(int result, const QVariant& data)>;

    static BRFieldManager& sharedManager();

    // "/feed/getFeedAlbum" with "userId" and "destId": (1, data) on code 1, where data's
    // "album" is a comma-separated list of photo addresses; (code, data) on a refusal;
    // (-1, nothing) when no usable reply came. Completes on the main queue.
    void getThumbAlbumWithDestId(const QString& destId, Completed completed);

private:
    BRFieldManager() = default;
};
