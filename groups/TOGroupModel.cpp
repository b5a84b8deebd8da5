#include "groups/TOGroupModel.h"

#include "contacts/TOContactsModel.h"
#include "platform/foundation/Values.h"

namespace {

QString text(const QVariantMap& map, const char* key)
{
    const auto it = map.constFind(QLatin1String(key));
    if (it == map.constEnd() || Values::isMissing(it.value()))
        return {};
    return Values::string(it.value());
}

}  // namespace

std::shared_ptr<TOGroupModel> TOGroupModel::initWithDic(const QVariantMap& dic)
{
    auto m = std::make_shared<TOGroupModel>();
    m->createTime = text(dic, "createTime");
    m->createrId = text(dic, "createrId");
    m->descriptions = text(dic, "descriptions");
    m->detail = text(dic, "detail");
    m->headUrl = text(dic, "headUrl");
    m->groupId = text(dic, "id");
    m->name = text(dic, "name");
    m->status = text(dic, "status");
    m->type = text(dic, "type");
    m->hifiVoice = text(dic, "hifiVoice");
    // The user's own mute switch is the store's business; a server group always notifies.
    m->receiveTip = QStringLiteral("1");
    return m;
}

std::shared_ptr<TOGroupModel> TOGroupModel::initWithSQResultSet(const QVariantMap& row)
{
    auto m = std::make_shared<TOGroupModel>();
    m->createTime = text(row, "createTime");
    m->createrId = text(row, "createrId");
    m->descriptions = text(row, "descriptions");
    m->detail = text(row, "detail");
    m->headUrl = text(row, "headUrl");
    m->groupId = text(row, "id");
    m->name = text(row, "name");
    m->status = text(row, "status");
    m->type = text(row, "type");
    m->receiveTip = text(row, "receiveTip");
    m->hifiVoice = text(row, "hifiVoice");
    return m;
}
