/*
 * Builds request records from three sources: a dictionary with its own key for the id, an incoming
 * message whose details are JSON text, and a stored database row. Each builder fills a new record
 * and leaves the fields its source lacks at their defaults. Saving a message runs the message
 * builder and hands the result to the shared database model.
 */
#include "contacts/TONewFriendListModel.h"

#include "platform/foundation/Values.h"
#include "storage/KeyedFields.h"
#include "storage/TOSQDBAddFriendRequestDataModel.h"

QVariantMap TONewFriendListModel::replacedKeyFromPropertyName()
{
    return {{QStringLiteral("applyId"), QStringLiteral("id")}};
}

std::shared_ptr<TONewFriendListModel> TONewFriendListModel::objectWithKeyValues(const QVariantMap& dic)
{
    const QVariantMap renamed = replacedKeyFromPropertyName();
    auto m = std::make_shared<TONewFriendListModel>();
    // Looks up the key to read for a property, falling back to the property's own name: applyId is
    // read from "id", request_time from "request_time". The temporary Latin-1 bytes live until the
    // call returns.
    auto read = [&](const char* property) {
        const QString name = QString::fromLatin1(property);
        return KeyedFields::text(dic, renamed.value(name, name).toString().toLatin1().constData());
    };
    m->applyId = read("applyId");
    m->request_id = read("request_id");
    m->request_user_name = read("request_user_name");
    m->request_head_img = read("request_head_img");
    m->request_time = read("request_time");
    m->request_comment = read("request_comment");
    m->request_attach_info = read("request_attach_info");
    m->audit_status = read("audit_status");
    m->audit_comment = read("audit_comment");
    m->category = read("category");
    m->messageType = read("messageType");
    return m;
}

std::shared_ptr<TONewFriendListModel> TONewFriendListModel::initWithNewAddFriendMessage(const QVariantMap& message)
{
    auto m = std::make_shared<TONewFriendListModel>();
    const QVariant contentValue = message.value(QStringLiteral("content"));
    QVariantMap content;
    // Missing content, or JSON that is not an object, leaves the map empty; the record is still
    // built, with its id and type taken from the outer message.
    if (!Values::isMissing(contentValue)) {
        const QVariant parsed = Values::fromJson(Values::string(contentValue).toUtf8());
        if (Values::isMap(parsed))
            content = parsed.toMap();
    }
    m->request_id = Values::describe(message.value(QStringLiteral("fromId")));
    m->request_head_img = KeyedFields::text(content, "headUrl");
    m->request_user_name = KeyedFields::text(content, "name");
    m->request_time = KeyedFields::text(content, "sendTime");
    const QString type = Values::describe(message.value(QStringLiteral("messageType")));
    const qint64 code = Values::integerValue(type);
    // This test must come first, because 11 and 12 also lie inside the range below. With fromId 5
    // and destId 70, type 11 gives category "1" and request_id "5", while type 9 gives category
    // "2" and request_id "70". Types outside 8 to 14 keep fromId and get no category.
    if (code == 11 || code == 12) {
        m->category = QStringLiteral("1");
    } else if (code >= 8 && code <= 14) {
        m->category = QStringLiteral("2");
        m->request_id = Values::describe(message.value(QStringLiteral("destId")));
    }
    m->messageType = type;
    return m;
}

std::shared_ptr<TONewFriendListModel> TONewFriendListModel::initWithSQResultSet(const QVariantMap& row)
{
    auto m = std::make_shared<TONewFriendListModel>();
    // Rows use the property name as the column, so the id is read from "applyId" here, not from
    // "id" as in the dictionary builder.
    m->applyId = KeyedFields::text(row, "applyId");
    m->request_head_img = KeyedFields::text(row, "request_head_img");
    m->request_id = KeyedFields::text(row, "request_id");
    m->request_time = KeyedFields::text(row, "request_time");
    m->request_user_name = KeyedFields::text(row, "request_user_name");
    m->messageType = KeyedFields::text(row, "messageType");
    m->audit_status = KeyedFields::text(row, "audit_status");
    m->category = KeyedFields::text(row, "category");
    return m;
}

void TONewFriendListModel::saveNewAddFriendMessage(const QVariantMap& message)
{
    const auto request = initWithNewAddFriendMessage(message);
    TOSQDBAddFriendRequestDataModel::sharedInstance().upDataToDataBaseWithDic(*request);
}
