#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class SQLiteConnection;

// The moments feed cache in "friendField.sqlite": one row per post, the whole post kept as
// JSON text; device-wide, emptied when another account signs in. Every operation opens the
// file and closes it when done.
class FriendFieldData final {
public:
    static FriendFieldData& sharedInstance();

    void initDataBase();
    [[nodiscard]] QString getFilePath() const;

    // Stores each item that has both "feedId" and "userId"; a cached post takes the newer copy.
    void addFriendFieldDataWithlist(const QVariantList& list);
    [[nodiscard]] QVariantList getAllFriendFileds();
    // The cached post, or an empty map.
    [[nodiscard]] QVariantMap selectFromTableWithFeedId(const QString& feedId);
    [[nodiscard]] QVariantList getMyOwnFieldsWithFriendId(const QString& friendId);
    void updateSingleFieldWithFeedId(const QString& feedId, const QVariantMap& dic);
    void deleteSingleFeedWithFeedId(const QString& feedId);
    // Empties the cache (the file and its table stay).
    void deleteAllFeeds();

    FriendFieldData(const FriendFieldData&) = delete;
    FriendFieldData& operator=(const FriendFieldData&) = delete;
    ~FriendFieldData();

private:
    FriendFieldData();

    std::unique_ptr<SQLiteConnection> m_db;
};
