#include "messaging/TOMessageModel.h"

#include "messaging/LocalFilePath.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Values.h"
#include "storage/KeyedFields.h"

std::shared_ptr<TOMessageModel> TOMessageModel::initWithSQResultSet(const QVariantMap& row)
{
    auto model = std::make_shared<TOMessageModel>();
    model->fromType = KeyedFields::text(row, "fromType");
    model->destId = KeyedFields::text(row, "destId");
    model->fromId = KeyedFields::text(row, "fromId");
    model->version = KeyedFields::text(row, "version");
    model->msgId = KeyedFields::text(row, "msgId");
    model->messageType = KeyedFields::text(row, "messageType");
    model->content = KeyedFields::text(row, "content");
    model->durantion = KeyedFields::text(row, "durantion");
    model->status = KeyedFields::text(row, "status");
    model->sendTime = KeyedFields::text(row, "sendTime");
    model->devType = KeyedFields::text(row, "devType");
    model->translateContent = KeyedFields::text(row, "translateContent");
    // Checked again at every read: a row an older version stored may hold a peer's path.
    model->audioLocationPath = LocalFilePath::checked(KeyedFields::text(row, "audioLocationPath"));
    model->sessionId = KeyedFields::text(row, "sessionId");
    model->isHide = true;
    model->isTranslateContentShow = true;
    model->fromName = KeyedFields::text(row, "fromName");
    model->imageIconUrl = KeyedFields::text(row, "imageIconUrl");
    model->language_type = KeyedFields::text(row, "language_type");
    model->sendStatus = int(Values::integerValue(KeyedFields::text(row, "sendStatus")));
    model->fromStore = true;
    model->receiptSent = row.value(QStringLiteral("receiptSent")).toInt() == 1;
    return model;
}

OperationQueue& TOMessageModel::downloadQueue()
{
    // Made on first use and kept for the process: downloads may still be finishing at exit.
    static OperationQueue* queue = new OperationQueue(3);
    return *queue;
}
