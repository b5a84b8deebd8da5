#include "groups/TOGroupModel.h"

#include "contacts/TOContactsModel.h"
#include "storage/KeyedFields.h"

namespace {

using KeyedFields::Fields;

// The fields a server group and a table row have alike.
const Fields<TOGroupModel>& commonFields()
{
    static const Fields<TOGroupModel> list{
        {"createTime", &TOGroupModel::createTime}, {"createrId", &TOGroupModel::createrId},
        {"descriptions", &TOGroupModel::descriptions}, {"detail", &TOGroupModel::detail},
        {"headUrl", &TOGroupModel::headUrl}, {"id", &TOGroupModel::groupId},
        {"name", &TOGroupModel::name}, {"status", &TOGroupModel::status},
        {"type", &TOGroupModel::type}, {"hifiVoice", &TOGroupModel::hifiVoice},
    };
    return list;
}

}  // namespace

std::shared_ptr<TOGroupModel> TOGroupModel::initWithDic(const QVariantMap& dic)
{
    auto m = std::make_shared<TOGroupModel>();
    KeyedFields::read(*m, dic, commonFields());
    // The user's own mute switch is the store's business; a server group always notifies.
    m->receiveTip = QStringLiteral("1");
    return m;
}

std::shared_ptr<TOGroupModel> TOGroupModel::initWithSQResultSet(const QVariantMap& row)
{
    auto m = std::make_shared<TOGroupModel>();
    KeyedFields::read(*m, row, commonFields());
    m->receiveTip = KeyedFields::text(row, "receiveTip");
    return m;
}
