#pragma once

#include "storage/SQLiteStore.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// Pinned conversations of the user who signed in last, in "TopListData.db". A pin is the
// pair (destId, destType); a pin dictionary has "destId", "destType" and "userId".
class TOSQDBTopListDataModel final : public SQLiteStore {
public:
    static TOSQDBTopListDataModel& sharedInstance();

    void initDataBase() override;

    void insertDataToTopListDataBaseWithDic(const QVariantMap& dic);
    [[nodiscard]] QList<QVariantMap> queryDataFromTopListDataBaseWithDestId(const QString& destId,
                                                                            const QString& destType);
    // "1" when pinned, otherwise "0".
    [[nodiscard]] QString queryTopFlagWithDestId(const QString& destId, const QString& destType);
    bool deleteDataFromTopListDataBaseWithDestId(const QString& destId, const QString& destType);
    // Rewrites the userId of the pin named by the dictionary's destId and destType.
    void updateDataToTopListDataBaseWithDic(const QVariantMap& dic);

    TOSQDBTopListDataModel();

private:
    QString m_contactDatadbPath;
};
