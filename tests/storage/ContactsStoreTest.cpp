#include "contacts/TOContactsModel.h"
#include "messaging/TOMessageListModel.h"
#include "storage/HanziInitialLetter.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"
#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

using namespace storagetest;

namespace {

std::shared_ptr<TOContactsModel> person(const QString& id, const QString& nickName, const QString& markName = {},
                                        const QString& isBlack = QStringLiteral("0"))
{
    auto p = std::make_shared<TOContactsModel>();
    p->contactId = id;
    p->nickName = nickName;
    p->markName = markName;
    p->isBlack = isBlack;
    p->receiveTip = QStringLiteral("1");
    return p;
}

QStringList ids(const TOSQDBContactsDataModel::Contacts& list)
{
    QStringList result;
    for (const auto& p : list)
        result.append(p->contactId);
    return result;
}

auto& friends()
{
    return TOSQDBContactsDataModel::sharedInstance();
}

}  // namespace

TEST(HanziInitial, TellingEntriesAndChosenReadings)
{
    const std::pair<char16_t, char16_t> cases[] = {
        {0x4E00, u'y'}, {0x4E01, u'd'}, {0x4E03, u'q'}, {0x4E2D, u'z'}, {0x738B, u'w'}, {0x674E, u'l'},
        {0x5F20, u'z'}, {0x9648, u'c'}, {0x963F, u'a'}, {0x6B27, u'o'}, {0x9FA5, u'y'}, {0x91CD, u'z'},
        {0x957F, u'z'}, {0x5355, u'd'}, {0x66FE, u'c'}, {0x4E50, u'l'}, {0x884C, u'x'},
        // Outside the range: unchanged.
        {u'b', u'b'}, {u'7', u'7'}, {0x00C9, 0x00C9}, {0x9FA6, 0x9FA6}, {0xD83D, 0xD83D}};
    for (const auto& [code, letter] : cases)
        EXPECT_EQ(hanziInitialLetter(code), letter) << std::hex << int(code);
    // Every ideograph has a lower-case initial, and no syllable starts with i, u or v.
    for (char16_t c = 0x4E00; c <= 0x9FA5; ++c) {
        const char16_t l = hanziInitialLetter(c);
        EXPECT_TRUE(l >= u'a' && l <= u'z' && l != u'i' && l != u'u' && l != u'v') << std::hex << int(c);
    }
    // The ideographs ICU gives no reading have one chosen for them.
    const std::pair<char16_t, char16_t> chosen[] = {{0x5159, u's'}, {0x5161, u'b'}, {0x55E7, u'j'}, {0x685B, u'l'},
                                                    {0x70EA, u'g'}, {0x74E7, u's'}, {0x74F0, u'f'}, {0x74F1, u'h'},
                                                    {0x74FC, u'l'}, {0x7505, u'l'}};
    for (const auto& [code, letter] : chosen)
        EXPECT_EQ(hanziInitialLetter(code), letter) << std::hex << int(code);
}

// The built-in table gives, for every ideograph, the initial ICU's transliteration gives
// (the characters with a chosen reading aside).
TEST(HanziInitial, TableAgreesWithIcuForEveryIdeograph)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> icuReading(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
    ASSERT_FALSE(U_FAILURE(status));
    const QList<char16_t> chosen{0x91CD, 0x957F, 0x5355, 0x66FE, 0x4E50, 0x884C, 0x5159, 0x5161,
                                 0x55E7, 0x685B, 0x70EA, 0x74E7, 0x74F0, 0x74F1, 0x74FC, 0x7505};
    int mismatches = 0;
    for (char16_t c = 0x4E00; c <= 0x9FA5; ++c) {
        if (chosen.contains(c))
            continue;
        icu::UnicodeString text(static_cast<UChar>(c));
        icuReading->transliterate(text);
        char16_t expected = c;
        for (int i = 0; i < text.length(); ++i) {
            const char16_t u = text.charAt(i);
            if (u >= u'A' && u <= u'Z')
                expected = char16_t(u - u'A' + u'a');
            else if (u >= u'a' && u <= u'z')
                expected = u;
            if (u != u' ')
                break;
        }
        if (hanziInitialLetter(c) != expected && ++mismatches <= 10)
            ADD_FAILURE() << std::hex << int(c) << " table " << int(hanziInitialLetter(c)) << " icu " << int(expected);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ContactsStore, SectionsByRemarkThenNickname)
{
    const auto zhang = person(QStringLiteral("1"), QStringLiteral("apple"), QStringLiteral("张三"));
    const auto bob = person(QStringLiteral("2"), QStringLiteral("bob"), QString(""));
    const auto digit = person(QStringLiteral("3"), QStringLiteral("9lives"));
    const auto accent = person(QStringLiteral("4"), QStringLiteral("Émile"));
    const auto emoji = person(QStringLiteral("5"), QStringLiteral("😀 smile"));
    const auto nameless = person(QStringLiteral("6"), QString());
    const auto heavy = person(QStringLiteral("7"), QStringLiteral("重阳"));
    const auto zeng = person(QStringLiteral("8"), QStringLiteral("曾经"));
    const auto betty = person(QStringLiteral("9"), QStringLiteral("Betty"));
    const auto sections = TOSQDBContactsDataModel::sortingWithArray(
        {zhang, bob, digit, accent, emoji, nameless, heavy, zeng, betty});

    EXPECT_EQ(sections.keys(), (QStringList{QStringLiteral("#"), QStringLiteral("B"), QStringLiteral("C"),
                                            QStringLiteral("Z")}));
    EXPECT_EQ(ids(sections.value(QStringLiteral("Z"))), (QStringList{QStringLiteral("1"), QStringLiteral("7")}));
    EXPECT_EQ(ids(sections.value(QStringLiteral("B"))), (QStringList{QStringLiteral("2"), QStringLiteral("9")}));
    EXPECT_EQ(ids(sections.value(QStringLiteral("C"))), (QStringList{QStringLiteral("8")}));
    EXPECT_EQ(ids(sections.value(QStringLiteral("#"))),
              (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")}));
    EXPECT_TRUE(TOSQDBContactsDataModel::sortingWithArray({}).isEmpty());
}

TEST(ContactsStore, BlacklistedPersonKeepsHisRow)
{
    friends().upDataToDataBaseWithContactsModel(*person(QStringLiteral("10002"), QStringLiteral("Li")));
    friends().upDataToDataBaseWithContactsModel(*person(QStringLiteral("10004"), QStringLiteral("Zhang")));
    friends().AddBlockListWithUid(QStringLiteral("10004"));

    EXPECT_TRUE(friends().isFriendWithContactId(QStringLiteral("10004")));
    EXPECT_TRUE(friends().queryDataFromDataBaseWithFriendContactId(QStringLiteral("10004")).isEmpty());
    EXPECT_EQ(friends().queryDataFromDataBaseWithContactId(QStringLiteral("10004")).value(0)->isBlack, QStringLiteral("1"));
    EXPECT_EQ(ids(friends().queryBlockListDataFromDataBase()), QStringList{QStringLiteral("10004")});
    EXPECT_EQ(ids(friends().queryAllDataFromDataBase()), QStringList{QStringLiteral("10002")});
    EXPECT_TRUE(friends().queryDataFromDataBaseWithKey(QStringLiteral("Zh")).isEmpty());

    friends().RemoveBlockListWithUid(QStringLiteral("10004"));
    EXPECT_EQ(friends().queryAllDataFromDataBase().size(), 2);
    // Ids are texts: a number-looking id given as text matches.
    EXPECT_TRUE(friends().isFriendWithContactId(QStringLiteral("10002")));
    EXPECT_FALSE(friends().isFriendWithContactId(QStringLiteral(" 10002")));
}

TEST(ContactsStore, SearchIsALiteralCaseSensitiveSubstring)
{
    friends().upDataToDataBaseWithContactsModel(*person(QStringLiteral("10002"), QStringLiteral("Li Bowen"), QStringLiteral("小李")));
    friends().upDataToDataBaseWithContactsModel(*person(QStringLiteral("20003"), QStringLiteral("100%_done")));
    friends().upDataToDataBaseWithContactsModel(*person(QStringLiteral("30004"), QStringLiteral("O'Brien")));

    struct Case {
        QString key;
        QStringList expected;
    };
    const Case cases[] = {
        {QStringLiteral("0002"), {QStringLiteral("10002")}},  // anywhere in the id
        {QStringLiteral("li"), {}},                           // case-sensitive
        {QStringLiteral("Li"), {QStringLiteral("10002")}},
        {QStringLiteral("小"), {QStringLiteral("10002")}},
        {QStringLiteral("%"), {QStringLiteral("20003")}},     // pattern characters are literal
        {QStringLiteral("_"), {QStringLiteral("20003")}},
        {QStringLiteral("'"), {QStringLiteral("30004")}},
        {QStringLiteral("' OR '1'='1"), {}},
        {QStringLiteral("x'); DROP TABLE ContactData; --"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(friends().queryDataFromDataBaseWithKey(c.key)), c.expected) << qPrintable(c.key);
    EXPECT_EQ(friends().queryAllDataFromDataBase().size(), 3);
}

// The search made on friends already read finds what the store's query finds, in the
// same order, for every kind of text.
TEST(ContactsStore, SearchOnReadFriendsMatchesTheStoreQuery)
{
    const std::shared_ptr<TOContactsModel> rows[] = {
        person(QStringLiteral("10002"), QStringLiteral("Li Bowen"), QStringLiteral("小李")),
        person(QStringLiteral("20003"), QStringLiteral("100%_done")),
        person(QStringLiteral("30004"), QStringLiteral("O'Brien")),
        person(QStringLiteral("40005"), QStringLiteral("😀 smile"), QStringLiteral("笑脸")),
        person(QStringLiteral("50006"), QStringLiteral("张伟"), QString()),  // no remark
        person(QStringLiteral("60007"), QStringLiteral("Zed"), QStringLiteral("li")),
        person(QStringLiteral("70008"), QStringLiteral("Blocked Li"), QStringLiteral("😀"), QStringLiteral("1")),
        person(QStringLiteral("80009"), QString(), QStringLiteral("")),  // no nickname, empty remark
    };
    for (const auto& p : rows)
        friends().upDataToDataBaseWithContactsModel(*p);

    struct Case {
        QString key;
        QStringList expected;
    };
    const Case cases[] = {
        {QStringLiteral("0"), {"10002", "20003", "30004", "40005", "50006", "60007", "80009"}},
        {QStringLiteral("0005"), {"40005"}},
        {QStringLiteral("Li"), {"10002"}},  // case-sensitive; a blacklisted friend is never found
        {QStringLiteral("li"), {"60007"}},
        {QStringLiteral("LI"), {}},
        {QStringLiteral("张"), {"50006"}},
        {QStringLiteral("张伟"), {"50006"}},
        {QStringLiteral("小李"), {"10002"}},
        {QStringLiteral("😀"), {"40005"}},
        {QStringLiteral("😀 s"), {"40005"}},
        {QString(QChar(0xD83D)), {}},  // half of the emoji cuts a character
        {QString(QChar(0xDE00)), {}},
        {QStringLiteral("%"), {"20003"}},
        {QStringLiteral("_"), {"20003"}},
        {QStringLiteral("'"), {"30004"}},
        {QStringLiteral("' OR '1'='1"), {}},
        {QStringLiteral(""), {"10002", "20003", "30004", "40005", "50006", "60007", "80009"}},
        {QStringLiteral(" "), {"10002", "40005"}},
    };
    const auto all = friends().queryAllDataFromDataBase();
    for (const Case& c : cases) {
        const QStringList inMemory = ids(TOSQDBContactsDataModel::contactsWithKey(all, c.key));
        EXPECT_EQ(inMemory, c.expected) << qPrintable(c.key);
        EXPECT_EQ(inMemory, ids(friends().queryDataFromDataBaseWithKey(c.key))) << qPrintable(c.key);
    }
    // Blacklisted friends in the list handed over are left out as well.
    EXPECT_EQ(ids(TOSQDBContactsDataModel::contactsWithKey({rows[6], rows[0]}, QStringLiteral("Li"))),
              QStringList{"10002"});
}

// Rows read back column by column hold what was written, NULL columns as null texts.
TEST(ContactsStore, FriendRowsReadBackEveryColumn)
{
    friends().upDataToDataBaseWithDic({{"id", "10020"}, {"headUrl", "http://127.0.0.1/a.png"}, {"remark", "备注"},
                                       {"mobile", "13800000020"}, {"sex", "1"}, {"sign", "hi"}, {"name", "Ann"},
                                       {"status", "2"}, {"birthday", "2000-01-01"}, {"city", "c"}, {"province", "p"},
                                       {"district", "(null)"}, {"detail", "d"}, {"mail", "a@b.c"}, {"receiveTip", "1"},
                                       {"isOnline", "0"}, {"isBlack", "0"}, {"hifiVoice", "1"}});
    friends().upDataToDataBaseWithDic({{"id", "10021"}, {"name", "Bo"}, {"isBlack", "0"}});
    const auto all = friends().queryAllDataFromDataBase();
    ASSERT_EQ(all.size(), 2);
    const TOContactsModel& a = *all.at(0);
    const QStringList got{a.contactId, a.headUrl, a.markName, a.mobile, a.sex, a.sign, a.nickName, a.status,
                          a.birthday, a.city, a.province, a.district, a.detail, a.mail, a.receiveTip, a.isOnline,
                          a.isBlack, a.hifiVoice};
    EXPECT_EQ(got, (QStringList{"10020", "http://127.0.0.1/a.png", "备注", "13800000020", "1", "hi", "Ann", "2",
                                "2000-01-01", "c", "p", "", "d", "a@b.c", "1", "0", "0", "1"}));
    EXPECT_FALSE(a.district.isNull());
    const TOContactsModel& b = *all.at(1);
    EXPECT_EQ(b.nickName, QStringLiteral("Bo"));
    EXPECT_TRUE(b.markName.isNull());
    EXPECT_TRUE(b.headUrl.isNull());
    EXPECT_TRUE(b.hifiVoice.isNull());
    EXPECT_EQ(ids(friends().queryDataFromDataBaseWithContactId(QStringLiteral("10021"))), QStringList{"10021"});
    friends().AddBlockListWithUid(QStringLiteral("10021"));
    EXPECT_EQ(ids(friends().queryBlockListDataFromDataBase()), QStringList{"10021"});
    EXPECT_TRUE(friends().queryDataFromDataBaseWithFriendContactId(QStringLiteral("10021")).isEmpty());
}

TEST(ContactsStore, ReceiveTipAndMuteMirroredIntoTheConversationRow)
{
    signIn(QStringLiteral("10001"));
    EXPECT_TRUE(friends().queryContactReceiveTipWithUid(QStringLiteral("none")));
    auto noTip = person(QStringLiteral("10003"), QStringLiteral("Wang"));
    noTip->receiveTip = QString();
    friends().upDataToDataBaseWithContactsModel(*noTip);
    EXPECT_FALSE(friends().queryContactReceiveTipWithUid(QStringLiteral("10003")));

    TOMessageListModel row;
    row.sessionId = QStringLiteral("10000010003");
    row.disturbFlag = QStringLiteral("1");
    TOSQDBMessageDataModel::sharedInstance()->upDataToSessionListWithSessionModel(row);
    NotificationLog log({QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST")});
    friends().updateIgonreWithUid(QStringLiteral("10003"), QStringLiteral("0"));
    EXPECT_EQ(log.count(QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST")), 1);
    EXPECT_EQ(TOSQDBMessageDataModel::sharedInstance()->querySessionListWithmsgId(QStringLiteral("10000010003")).value(0)->disturbFlag,
              QStringLiteral("0"));
    EXPECT_EQ(friends().queryDataFromDataBaseWithContactId(QStringLiteral("10003")).value(0)->receiveTip, QStringLiteral("0"));
}

TEST(ContactsStore, DeletingAFriendRemovesHisConversation)
{
    signIn(QStringLiteral("10001"));
    friends().upDataToDataBaseWithContactsModel(*person(QStringLiteral("10002"), QStringLiteral("Li")));
    auto messages = TOSQDBMessageDataModel::sharedInstance();
    messages->upDataToDataBaseWithDic({{QStringLiteral("msgId"), QStringLiteral("m")}, {QStringLiteral("fromType"), 1},
                                       {QStringLiteral("fromId"), 10002}, {QStringLiteral("destId"), 10001}});
    NotificationLog log({QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"), QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"),
                         QStringLiteral("NOTIFICATION_DELETEFRIEND_MESSAGE")});
    TOSQDBContactsDataModel::deleteFriendWithUid(QStringLiteral("10002"));
    EXPECT_EQ(log.names(), (QStringList{QStringLiteral("NOTIFICATION_REFRESH_FRIENDS"),
                                        QStringLiteral("NOTIFICATION_REFRESH_SESSIONLIST"),
                                        QStringLiteral("NOTIFICATION_DELETEFRIEND_MESSAGE")}));
    EXPECT_EQ(log.objects().last().toMap().value(QStringLiteral("uid")).toString(), QStringLiteral("10002"));
    EXPECT_FALSE(friends().isFriendWithContactId(QStringLiteral("10002")));
    EXPECT_TRUE(TOSQDBMessageDataModel::sharedInstance()->queryDataFromDataBaseWithUid(QStringLiteral("10000010002")).isEmpty());
}

TEST(ContactsStore, UpdatesFromModelAndDictionary)
{
    auto li = person(QStringLiteral("10002"), QStringLiteral("Li"), QStringLiteral("小李"));
    li->city = QStringLiteral("Beijing");
    friends().upDataToDataBaseWithContactsModel(*li);
    friends().updateRemarkWithUid(QStringLiteral("10002"), QStringLiteral("Bowen"));
    friends().updateHifiWithUid(QStringLiteral("10002"), QStringLiteral("1"));
    auto stored = friends().queryDataFromDataBaseWithContactId(QStringLiteral("10002")).value(0);
    EXPECT_EQ(stored->markName, QStringLiteral("Bowen"));
    EXPECT_EQ(stored->hifiVoice, QStringLiteral("1"));

    // A dictionary that names only some fields leaves the others.
    friends().upDataToDataBaseWithDic({{QStringLiteral("id"), 10002}, {QStringLiteral("sign"), QStringLiteral("hi")}});
    stored = friends().queryDataFromDataBaseWithContactId(QStringLiteral("10002")).value(0);
    EXPECT_EQ(stored->sign, QStringLiteral("hi"));
    EXPECT_EQ(stored->city, QStringLiteral("Beijing"));
    EXPECT_EQ(stored->markName, QStringLiteral("Bowen"));
    friends().upDataToDataBaseWithDic({{QStringLiteral("id"), 10009}, {QStringLiteral("remark"), QStringLiteral("R")},
                                       {QStringLiteral("district"), QStringLiteral("(null)")}});
    stored = friends().queryDataFromDataBaseWithContactId(QStringLiteral("10009")).value(0);
    EXPECT_EQ(stored->markName, QStringLiteral("R"));
    EXPECT_EQ(stored->district, QStringLiteral(""));

    // Group picker: friends already in the group are left out.
    const auto sections = friends().queryDataFromDataBaseDelGroupMember({person(QStringLiteral("10009"), {})});
    EXPECT_EQ(ids(sections.value(QStringLiteral("B"))), QStringList{QStringLiteral("10002")});
    EXPECT_FALSE(sections.contains(QStringLiteral("R")));
    const auto all = friends().queryDataFromDataBase();
    const auto none = friends().queryDataFromDataBaseDelGroupMember({});
    EXPECT_EQ(none.keys(), all.keys());
    for (const QString& key : all.keys())
        EXPECT_EQ(ids(none.value(key)), ids(all.value(key)));
}

TEST(ContactsStore, PersonFromServerDictionaries)
{
    const QVariantMap user{{QStringLiteral("id"), 10002}, {QStringLiteral("name"), QStringLiteral("Li")},
                           {QStringLiteral("remark"), QStringLiteral("小李")},
                           {QStringLiteral("district"), QStringLiteral("(null)")},
                           {QStringLiteral("city"), QStringLiteral("(null)")}, {QStringLiteral("realName"), QStringLiteral("李")}};
    const auto p = TOContactsModel::initWithDic(user);
    EXPECT_EQ(p->contactId, QStringLiteral("10002"));
    EXPECT_EQ(p->markName, QStringLiteral("小李"));
    EXPECT_EQ(p->district, QStringLiteral(""));
    EXPECT_EQ(p->city, QStringLiteral("(null)"));
    EXPECT_EQ(p->isBlack, QStringLiteral("0"));
    EXPECT_EQ(p->realName, QStringLiteral("李"));
    const auto member = TOContactsModel::initWithGroupMemberDic(user);
    EXPECT_TRUE(member->isBlack.isNull());
    EXPECT_TRUE(member->markName.isNull());
    EXPECT_TRUE(member->realName.isNull());
    const auto shake = TOContactsModel::initWithYaoYiYaoDic({{QStringLiteral("id"), 5}, {QStringLiteral("city"), QStringLiteral("x")}});
    EXPECT_EQ(shake->city, QStringLiteral(""));
    EXPECT_EQ(shake->province, QStringLiteral(""));
}

TEST(ContactsStore, PersonFromTheGenericMapping)
{
    const auto p = TOContactsModel::objectWithKeyValues(
        {{QStringLiteral("id"), 10007}, {QStringLiteral("name"), QStringLiteral("阿成")},
         {QStringLiteral("headUrl"), QStringLiteral("/h.png")}, {QStringLiteral("nickName"), QStringLiteral("成")},
         {QStringLiteral("contactId"), QStringLiteral("99")}, {QStringLiteral("latitude"), 31.5}});
    EXPECT_EQ(p->nearbyPeopleId, QStringLiteral("10007"));
    EXPECT_TRUE(p->contactId.isNull());
    EXPECT_EQ(p->name, QStringLiteral("阿成"));
    EXPECT_EQ(p->nickName, QStringLiteral("成"));
    EXPECT_EQ(p->headUrl, QStringLiteral("/h.png"));
    EXPECT_EQ(p->latitude, QStringLiteral("31.5"));
    EXPECT_TRUE(p->mobile.isNull());
    EXPECT_TRUE(p->isBlack.isNull());
}

TEST(ContactsStore, CorruptFileGivesEmptyAnswers)
{
    // A file that is not a database is moved aside (StoreConnections); one that cannot be
    // opened at all still gives the documented defaults.
    makeUnopenable(documentsFile(QStringLiteral("ContactData.db")));
    friends().upDataToDataBaseWithContactsModel(*person(QStringLiteral("1"), QStringLiteral("a")));
    EXPECT_FALSE(friends().isFriendWithContactId(QStringLiteral("1")));
    EXPECT_TRUE(friends().queryContactReceiveTipWithUid(QStringLiteral("1")));
    EXPECT_TRUE(friends().queryDataFromDataBase().isEmpty());
    EXPECT_FALSE(friends().deleteDataFromDataBaseWithContactId(QStringLiteral("1")));
    EXPECT_FALSE(friends().lastError().isEmpty());
}
