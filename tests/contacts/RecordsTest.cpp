// The person and friend-request records: what each source fills, and what a stored request
// gives back.
#include "TestSupport.h"

#include "contacts/TOContactsModel.h"
#include "contacts/TONewFriendListModel.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/TOSQDBAddFriendRequestDataModel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Person = std::shared_ptr<TOContactsModel>;

// Builds person records from five kinds of source and one friend request from a message, and
// checks which fields are filled, emptied or left alone. The person test is a table: each case
// holds a finished record and the checks for it, and one loop runs them. The request test also
// writes its record to the store and reads it back. QString treats null and empty as equal, so
// isNull() is used where a field must never have been set. This constant is the text "(null)" as
// it can stand in a stored column.
const QString kNullText = QStringLiteral("(null)");

}  // namespace

TEST(PersonRecord, EachSourceFillsItsOwnFields)
{
    // The label goes into the trace, so a failing check names its source. The checks take a
    // reference, which is why the loop asserts the pointer first.
    struct Case {
        const char* source;
        Person person;
        std::function<void(const TOContactsModel&)> check;
    };
    // The id and the latitude are given as numbers on purpose: the record holds them as text,
    // 10005 as "10005" and 31.23 as "31.23".
    const QVariantMap nearby{{QStringLiteral("id"), 10005}, {QStringLiteral("name"), QStringLiteral("阿成")},
                             {QStringLiteral("latitude"), 31.23}, {QStringLiteral("sign"), QStringLiteral("hi")}};
    // Shared by both friend readers. "(null)" stands in two columns to show that cleaning goes by
    // column, and realName is there to show that the table reader leaves it out.
    const QVariantMap friendRow{{QStringLiteral("id"), QStringLiteral("10002")}, {QStringLiteral("markName"), QStringLiteral("小李")},
                                {QStringLiteral("name"), QStringLiteral("Li")},  {QStringLiteral("district"), kNullText},
                                {QStringLiteral("city"), kNullText},             {QStringLiteral("hifiVoice"), QStringLiteral("1")},
                                {QStringLiteral("realName"), QStringLiteral("李")}};
    // The phone number is given to prove that it is ignored. The district is not given, so it must
    // stay null instead of becoming empty.
    const QVariantMap memberRow{{QStringLiteral("id"), QStringLiteral("10003")}, {QStringLiteral("headUrl"), kNullText},
                                {QStringLiteral("name"), kNullText},           {QStringLiteral("markName"), QStringLiteral("安娜")},
                                {QStringLiteral("city"), kNullText},           {QStringLiteral("province"), QStringLiteral("上海")},
                                {QStringLiteral("mobile"), QStringLiteral("13800000003")}};
    const QList<Case> cases{
        {"nearby result", TOContactsModel::initWithNearByPeopleDic(nearby),
         [](const TOContactsModel& p) {
             EXPECT_EQ(p.name, QStringLiteral("阿成"));
             EXPECT_TRUE(p.nickName.isNull()) << "a nearby person's name is not his nickname";
             EXPECT_EQ(p.contactId, QStringLiteral("10005"));
             EXPECT_EQ(p.latitude, QStringLiteral("31.23"));
             EXPECT_EQ(p.sign, QStringLiteral("hi"));
             EXPECT_TRUE(p.province.isNull());
         }},
        {"friends table row", TOContactsModel::initWithSQResultSet(friendRow),
         [](const TOContactsModel& p) {
             EXPECT_EQ(p.markName, QStringLiteral("小李"));
             // The row's "name" column lands in the nickname here, whereas the nearby result above
             // puts the same key into the name.
             EXPECT_EQ(p.nickName, QStringLiteral("Li"));
             EXPECT_EQ(p.district, QStringLiteral(""));
             EXPECT_EQ(p.city, QStringLiteral("(null)")) << "only the district is cleaned";
             EXPECT_TRUE(p.isBlack.isNull()) << "no default for a row";
             EXPECT_EQ(p.hifiVoice, QStringLiteral("1"));
             EXPECT_TRUE(p.realName.isNull());
         }},
        {"friends list row", TOContactsModel::initWithFriendsSQResultSet(friendRow),
         [](const TOContactsModel& p) {
             EXPECT_EQ(p.markName, QStringLiteral("小李"));
             EXPECT_EQ(p.district, QStringLiteral(""));
             EXPECT_TRUE(p.isBlack.isNull());
         }},
        {"group member row", TOContactsModel::initWithSQResultSetGroupMember(memberRow),
         [](const TOContactsModel& p) {
             EXPECT_EQ(p.contactId, QStringLiteral("10003"));
             EXPECT_EQ(p.headUrl, QStringLiteral("(null)")) << "the picture address is taken as read";
             EXPECT_EQ(p.nickName, QStringLiteral(""));
             // For a member the city is cleaned, unlike in the friends row, where "(null)" comes
             // through as it is.
             EXPECT_EQ(p.city, QStringLiteral(""));
             EXPECT_EQ(p.province, QStringLiteral("上海"));
             EXPECT_EQ(p.markName, QStringLiteral("安娜"));
             EXPECT_TRUE(p.mobile.isNull()) << "a member row carries no phone number";
             EXPECT_TRUE(p.district.isNull());
         }},
        {"shake result", TOContactsModel::initWithYaoYiYaoDic({{QStringLiteral("id"), 7}, {QStringLiteral("district"), QStringLiteral("x")},
                                                                {QStringLiteral("distance"), QStringLiteral("120")}}),
         [](const TOContactsModel& p) {
             // The source does carry a district, "x", and the record still ends up without it; the
             // distance next to it is taken over.
             EXPECT_EQ(p.district, QStringLiteral(""));
             EXPECT_EQ(p.distance, QStringLiteral("120"));
             EXPECT_EQ(p.contactId, QStringLiteral("7"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // Being an ASSERT, a null record ends the whole test and leaves the later cases unchecked.
        // The checks themselves use EXPECT, so one wrong field does not hide the others.
        ASSERT_NE(c.person, nullptr);
        c.check(*c.person);
    }
}

TEST(FriendRequestRecord, ReadBackCarriesNoRequestMessage)
{
    // The signed-in user is set before the record is made, with the same id as the message's
    // destId: the request is one addressed to him.
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("10001")}}, QStringLiteral("userInfo"));
    // The content is JSON inside a text field, so it is parsed a second time to give the picture,
    // name and time. The sender's numeric id becomes request_id "10002" and the type 11 becomes
    // "11".
    auto request = TONewFriendListModel::initWithNewAddFriendMessage(
        {{QStringLiteral("messageType"), 11},
         {QStringLiteral("fromId"), 10002},
         {QStringLiteral("destId"), 10001},
         {QStringLiteral("content"), QStringLiteral("{\"headUrl\":\"/h.png\",\"name\":\"Li\",\"sendTime\":\"2026-12-15 08:00\"}")}});
    EXPECT_EQ(request->request_id, QStringLiteral("10002"));
    EXPECT_EQ(request->category, QStringLiteral("1"));
    EXPECT_EQ(request->messageType, QStringLiteral("11"));
    EXPECT_EQ(request->request_head_img, QStringLiteral("/h.png"));
    EXPECT_EQ(request->request_user_name, QStringLiteral("Li"));
    EXPECT_EQ(request->request_time, QStringLiteral("2026-12-15 08:00"));
    // A fresh request has no decision yet, and the field stays null instead of getting a default.
    EXPECT_TRUE(request->audit_status.isNull());

    // Filled in by hand, since the message brings none of the three. Without values here the null
    // checks after reading back would prove nothing.
    request->request_comment = QStringLiteral("我是小李");
    request->audit_comment = QStringLiteral("ok");
    request->request_attach_info = QStringLiteral("x");
    auto& store = TOSQDBAddFriendRequestDataModel::sharedInstance();
    store.upDataToDataBaseWithDic(*request);
    // A request is looked up by sender and category together; "1" is the category the record was
    // given when it was made from the message.
    const auto stored = store.queryDataFromDataBaseWithRequestId(QStringLiteral("10002"), QStringLiteral("1"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored.first()->request_comment.isNull());
    EXPECT_TRUE(stored.first()->audit_comment.isNull());
    EXPECT_TRUE(stored.first()->request_attach_info.isNull());
    // The name and type do come back, which shows that the row was really written and that just
    // the three texts above are missing from it.
    EXPECT_EQ(stored.first()->request_user_name, QStringLiteral("Li"));
    EXPECT_EQ(stored.first()->messageType, QStringLiteral("11"));
}
