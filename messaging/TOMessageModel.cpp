#include "messaging/TOMessageModel.h"

#include "messaging/LocalFilePath.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Values.h"

const QStringList& TOMessageModel::storedColumns()
{
    static const QStringList columns = [] {
        QStringList names;
        for (const auto& column : TOMessageModelColumns::kTextColumns)
            names << QLatin1String(column.name);
        return names << QStringLiteral("audioLocationPath") << QStringLiteral("sendStatus");
    }();
    return columns;
}

std::shared_ptr<TOMessageModel> TOMessageModel::initWithSQResultSet(const QVariantMap& row)
{
    const QStringList& columns = storedColumns();
    return initWithStoredValues([&row, &columns](int i) { return row.value(columns.at(i)); });
}

namespace TOMessageModelColumns {

QString text(const QVariant& value)
{
    return Values::isMissing(value) ? QString() : Values::string(value);
}

void finishStored(TOMessageModel& model, const QString& audioLocationPath, const QString& sendStatus)
{
    // Checked again at every read: a row an older version stored may hold a peer's path.
    model.audioLocationPath = LocalFilePath::checked(audioLocationPath);
    model.isHide = true;
    model.isTranslateContentShow = true;
    model.sendStatus = int(Values::integerValue(sendStatus));
}

}  // namespace TOMessageModelColumns

OperationQueue& TOMessageModel::downloadQueue()
{
    // Made on first use and kept for the process: downloads may still be finishing at exit.
    static OperationQueue* queue = new OperationQueue(3);
    return *queue;
}
