#include "messaging/TOMessageModel.h"

#include "messaging/LocalFilePath.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Values.h"

namespace {

QString text(const QVariantMap& row, const char* column)
{
    const auto it = row.constFind(QLatin1String(column));
    if (it == row.constEnd() || Values::isMissing(it.value()))
        return {};
    return Values::string(it.value());
}

}  // namespace

std::shared_ptr<TOMessageModel> TOMessageModel::initWithSQResultSet(const QVariantMap& row)
{
    auto model = std::make_shared<TOMessageModel>();
    model->fromType = text(row, "fromType");
    model->destId = text(row, "destId");
    model->fromId = text(row, "fromId");
    model->version = text(row, "version");
    model->msgId = text(row, "msgId");
    model->messageType = text(row, "messageType");
    model->content = text(row, "content");
    model->durantion = text(row, "durantion");
    model->status = text(row, "status");
    model->sendTime = text(row, "sendTime");
    model->devType = text(row, "devType");
    model->translateContent = text(row, "translateContent");
    // Checked again at every read: a row an older version stored may hold a peer's path.
    model->audioLocationPath = LocalFilePath::checked(text(row, "audioLocationPath"));
    model->sessionId = text(row, "sessionId");
    model->isHide = true;
    model->isTranslateContentShow = true;
    model->fromName = text(row, "fromName");
    model->imageIconUrl = text(row, "imageIconUrl");
    model->language_type = text(row, "language_type");
    model->sendStatus = int(Values::integerValue(text(row, "sendStatus")));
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
