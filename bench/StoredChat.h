#pragma once

#include "storage/StoreBatch.h"
#include "storage/TOSQDBMessageDataModel.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// Replaces the stored messages of the conversation session, in one batch.
inline void replaceStoredMessages(const QString& session, const QList<QVariantMap>& messages)
{
    auto store = TOSQDBMessageDataModel::sharedInstance();
    StoreBatch batch;
    store->deleteDataFromDataBaseWithUid(session);
    for (const QVariantMap& m : messages)
        (void)store->insertNewMessageWithDic(m);
    batch.commit();
}
