/*
 * Checks how TOAccountModel is filled from three sources: a dictionary, a database row and the
 * "myInfo" entry in UserDefaults. The fields are QStrings, so the tests keep a null string, which
 * stands for no value, apart from an empty one. Both initialisers leave payInfo null even when
 * their input holds it, while myself() brings it in from the stored entry. The tests that store
 * "myInfo" write to the shared UserDefaults::standard(), and the first test expects that entry to
 * be absent.
 */
#include "QtPrinters.h"

#include "net/TOAccountModel.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

TEST(AccountModel, MyselfWithoutMyInfoIsAnEmptyModel)
{
    // Nothing is stored beforehand, so this relies on the shared defaults holding no "myInfo". An
    // entry like the ones written further down would give uid "7" instead of null.
    const TOAccountModel me = TOAccountModel::myself();
    EXPECT_TRUE(me.uid.isNull());
    EXPECT_TRUE(me.account.isNull());
    EXPECT_TRUE(me.payInfo.isNull());
}

TEST(AccountModel, DictionaryKeysMapToFields)
{
    // The values mix types on purpose: the numbers 10001 and 2 have to come out as the strings
    // "10001" and "2", while the JSON null has to give a null string, not an empty one.
    const QVariantMap dic{
        {"id", 10001}, {"pwd", "secret"}, {"newNotification", "1"}, {"nickName", "Ann"}, {"payInfo", "1"},
        {"realName", "安"}, {"country", "CN"}, {"needAuth", QVariant::fromValue(nullptr)}, {"sex", 2},
    };
    const TOAccountModel m = TOAccountModel::initWithDic(dic);
    EXPECT_EQ(m.uid, "10001");
    EXPECT_EQ(m.password, "secret");
    EXPECT_EQ(m.notificationNew, "1");
    EXPECT_EQ(m.nickName, "Ann");
    EXPECT_EQ(m.realName, QStringLiteral("安"));
    EXPECT_EQ(m.country, "CN");
    EXPECT_EQ(m.sex, "2");
    EXPECT_TRUE(m.needAuth.isNull());   // JSON null is no value
    EXPECT_TRUE(m.payInfo.isNull());    // never read from the dictionary
    EXPECT_TRUE(m.mail.isNull());
}

TEST(AccountModel, EveryFieldComesFromItsOwnKeyAndColumn)
{
    struct Case {
        // A pointer to a data member, so one table row can read the same field from both models
        // through the .* operator.
        QString TOAccountModel::*field;
        // Key and column differ for two fields: password is read from "pwd" in a dictionary and
        // from "password" in a row, and uid from "id" and "uid". A new field needs a row here with
        // both names.
        const char* key;
        const char* column;
    };
    const Case cases[] = {
        {&TOAccountModel::account, "account", "account"},       {&TOAccountModel::country, "country", "country"},
        {&TOAccountModel::password, "pwd", "password"},         {&TOAccountModel::headUrl, "headUrl", "headUrl"},
        {&TOAccountModel::birthday, "birthday", "birthday"},    {&TOAccountModel::city, "city", "city"},
        {&TOAccountModel::createTime, "createTime", "createTime"}, {&TOAccountModel::detail, "detail", "detail"},
        {&TOAccountModel::district, "district", "district"},    {&TOAccountModel::uid, "id", "uid"},
        {&TOAccountModel::isOnline, "isOnline", "isOnline"},    {&TOAccountModel::mail, "mail", "mail"},
        {&TOAccountModel::mobile, "mobile", "mobile"},          {&TOAccountModel::name, "name", "name"},
        {&TOAccountModel::nickName, "nickName", "nickName"},    {&TOAccountModel::province, "province", "province"},
        {&TOAccountModel::sex, "sex", "sex"},                   {&TOAccountModel::sign, "sign", "sign"},
        {&TOAccountModel::status, "status", "status"},          {&TOAccountModel::needAuth, "needAuth", "needAuth"},
        {&TOAccountModel::notificationNew, "newNotification", "newNotification"},
        {&TOAccountModel::searchMobile, "searchMobile", "searchMobile"},
        {&TOAccountModel::idNo, "idNo", "idNo"},                {&TOAccountModel::isAuth, "isAuth", "isAuth"},
        {&TOAccountModel::realName, "realName", "realName"},
    };
    // Each source value names its own key, so a field read from another key shows it.
    QVariantMap dic;
    QVariantMap row;
    for (const auto& c : cases) {
        // For uid this stores "dic:id" here and "row:uid" below. If the model read uid from a
        // wrong key, the comparison would show that key's name in the value.
        dic.insert(QLatin1String(c.key), QStringLiteral("dic:") + QLatin1String(c.key));
        row.insert(QLatin1String(c.column), QStringLiteral("row:") + QLatin1String(c.column));
    }
    // payInfo is supplied to both sources, so the null checks at the end prove that it is ignored
    // and not just absent.
    dic.insert("payInfo", "1");
    row.insert("payInfo", "1");
    const TOAccountModel fromDic = TOAccountModel::initWithDic(dic);
    const TOAccountModel fromRow = TOAccountModel::initWithSQResultSet(row);
    for (const auto& c : cases) {
        EXPECT_EQ(fromDic.*c.field, QStringLiteral("dic:") + QLatin1String(c.key)) << c.key;
        EXPECT_EQ(fromRow.*c.field, QStringLiteral("row:") + QLatin1String(c.column)) << c.column;
    }
    EXPECT_TRUE(fromDic.payInfo.isNull());
    EXPECT_TRUE(fromRow.payInfo.isNull());
}

TEST(AccountModel, UidComesOnlyFromId)
{
    // "uid" is the column name, not a dictionary key, so the same pair gives a null uid here and
    // "5" when it arrives as a row.
    EXPECT_TRUE(TOAccountModel::initWithDic({{"uid", "5"}}).uid.isNull());
    EXPECT_EQ(TOAccountModel::initWithSQResultSet({{"uid", "5"}, {"payInfo", "1"}, {"headurl", "h"}}).uid, "5");
    const TOAccountModel row = TOAccountModel::initWithSQResultSet({{"uid", "5"}, {"payInfo", "1"}, {"headurl", "h"},
                                                                    {"newNotification", "0"}, {"password", "p"}});
    EXPECT_TRUE(row.payInfo.isNull());
    // The row spelled this column "headurl", while the table test above uses "headUrl". Both
    // spellings have to fill the field.
    EXPECT_EQ(row.headUrl, "h");
    EXPECT_EQ(row.notificationNew, "0");
    EXPECT_EQ(row.password, "p");
}

TEST(AccountModel, MyselfIsANewCopyEachTime)
{
    UserDefaults::standard().setObject(QVariantMap{{"id", "7"}, {"account", "ann"}}, "myInfo");
    TOAccountModel me = TOAccountModel::myself();
    EXPECT_EQ(me.uid, "7");
    // Changes the local object only. The next call builds its model from the stored entry again
    // and still finds "ann".
    me.account = "changed";
    EXPECT_EQ(TOAccountModel::myself().account, "ann");
}

TEST(AccountModel, MyselfCarriesThePayPasswordStateOfTheStoredUser)
{
    struct Case {
        const char* name;
        // An invalid QVariant and a JSON null are separate cases: the first leaves the key out of
        // the stored dictionary, the second stores the key with a null value. Both have to end as
        // no state.
        QVariant payInfo;  // invalid: the key is missing
        QString expected;  // null: no state
    };
    const Case cases[] = {
        {"missing", QVariant(), QString()},
        {"empty: no pay password", QString(QLatin1String("")), QString(QLatin1String(""))},
        {"set", QStringLiteral("1"), QStringLiteral("1")},
        {"a number", 1, QStringLiteral("1")},
        {"JSON null", QVariant::fromValue(nullptr), QString()},
        {"a dictionary", QVariantMap{{"a", 1}}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap myInfo{{"id", "7"}, {"name", "Ann"}};
        if (c.payInfo.isValid())
            myInfo.insert("payInfo", c.payInfo);
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setObject(myInfo, "myInfo");
        // Writes the preferences out before the reload below opens the same file through a second
        // UserDefaults object.
        ASSERT_TRUE(defaults.synchronize());
        const TOAccountModel me = TOAccountModel::myself();
        EXPECT_EQ(me.payInfo, c.expected);
        // QString's == treats a null and an empty string as equal, so the comparison above would
        // pass for either. This check tells "no pay password" from "state unknown".
        EXPECT_EQ(me.payInfo.isNull(), c.expected.isNull()) << "an empty state is not a missing one";
        EXPECT_EQ(me.uid, "7");
        // The same after the app starts again and reads its preferences file.
        if (c.expected.isEmpty() && !c.expected.isNull()) {
            const UserDefaults reloaded(defaults.filePath());
            // Looks at the type because a key lost on the way to the file would give an invalid
            // QVariant, whose text is empty as well.
            EXPECT_EQ(reloaded.dictionaryForKey("myInfo").value("payInfo").typeId(), QMetaType::QString);
        }
    }
}
