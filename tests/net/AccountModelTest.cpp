#include "QtPrinters.h"

#include "net/TOAccountModel.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

TEST(AccountModel, MyselfWithoutMyInfoIsAnEmptyModel)
{
    const TOAccountModel me = TOAccountModel::myself();
    EXPECT_TRUE(me.uid.isNull());
    EXPECT_TRUE(me.account.isNull());
    EXPECT_TRUE(me.payInfo.isNull());
}

TEST(AccountModel, DictionaryKeysMapToFields)
{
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

TEST(AccountModel, UidComesOnlyFromId)
{
    EXPECT_TRUE(TOAccountModel::initWithDic({{"uid", "5"}}).uid.isNull());
    EXPECT_EQ(TOAccountModel::initWithSQResultSet({{"uid", "5"}, {"payInfo", "1"}, {"headurl", "h"}}).uid, "5");
    const TOAccountModel row = TOAccountModel::initWithSQResultSet({{"uid", "5"}, {"payInfo", "1"}, {"headurl", "h"},
                                                                    {"newNotification", "0"}, {"password", "p"}});
    EXPECT_TRUE(row.payInfo.isNull());
    EXPECT_EQ(row.headUrl, "h");
    EXPECT_EQ(row.notificationNew, "0");
    EXPECT_EQ(row.password, "p");
}

TEST(AccountModel, MyselfIsANewCopyEachTime)
{
    UserDefaults::standard().setObject(QVariantMap{{"id", "7"}, {"account", "ann"}}, "myInfo");
    TOAccountModel me = TOAccountModel::myself();
    EXPECT_EQ(me.uid, "7");
    me.account = "changed";
    EXPECT_EQ(TOAccountModel::myself().account, "ann");
}
