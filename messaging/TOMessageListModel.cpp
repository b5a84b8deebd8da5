#include "messaging/TOMessageListModel.h"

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

std::shared_ptr<TOMessageListModel> TOMessageListModel::initWithSQResultSet(const QVariantMap& row)
{
    auto model = std::make_shared<TOMessageListModel>();
    model->fromType = text(row, "fromType");
    model->destId = text(row, "destId");
    model->topFlag = text(row, "topFlag");
    model->disturbFlag = Values::describe(row.value(QStringLiteral("disturbFlag")));
    model->headImg = text(row, "headImg");
    model->lastMsg = text(row, "lastMsg");
    model->lastTime = text(row, "lastTime");
    model->name = text(row, "name");
    model->unReadMessageNum = text(row, "unReadMessageNum");
    model->messageType = QVariant::fromValue<qint64>(Values::integerValue(text(row, "messageType")));
    model->status = text(row, "status");
    model->version = QVariant::fromValue<qint64>(Values::integerValue(text(row, "version")));
    model->sessionId = text(row, "sessionId");
    model->hidden = text(row, "hidden");
    model->fromId = text(row, "fromId");
    return model;
}
