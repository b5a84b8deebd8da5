/*
 * Runs tables of inputs through the red packet, transfer and payment code classes and compares the
 * answers with fixed results. Small helpers turn JSON literals and lists of grabs into the maps
 * that the model constructors read. Tests on the fixture depend on two entries written to the
 * shared UserDefaults before each of them: the language decides the unit words, and the user id
 * decides whether a packet or transfer counts as one's own. The scanned code tests do without the
 * fixture and pass the user's id as an argument.
 */
#include "TestSupport.h"

#include "app/JSON.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "redpackets/PaymentCode.h"
#include "redpackets/TONewTransferViewController.h"
#include "redpackets/TORedPacketDetailHeaderView.h"
#include "redpackets/TORedPacketModel.h"
#include "redpackets/TOShowRedPacketView.h"
#include "redpackets/TOTransferModel.h"
#include "redpackets/TOTransferResultViewController.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Text that does not parse, or whose top level is not an object, comes back as an empty map, so a
// typo in a literal shows up as empty fields further on and not as a parse error here.
QVariantMap jsonMap(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).toVariant().toMap();
}

// The order of the pairs is kept, which matters where two grabs tie for the largest amount. The
// user id doubles as the name.
QVariantList grabs(const QList<QPair<QString, QString>>& userAndAmount)
{
    QVariantList list;
    for (const auto& [user, amount] : userAndAmount)
        list << QVariantMap{{"userId", user}, {"amount", amount}, {"name", user}};
    return list;
}

// Builds a model the way a server reply does, with packet, history and elapsed time together. The
// default sender "9" equals the user id set by the fixture, so a packet is one's own unless
// another sender is passed. The fixed time of 63 seconds is what the summaries show as 1分3秒.
TORedPacketModel reply(const QString& type, const QString& amount, const QString& count,
                       const QList<QPair<QString, QString>>& taken, const QString& sender = QStringLiteral("9"))
{
    return TORedPacketModel::initWithDataDic(QVariantMap{
        {"redPacket", QVariantMap{{"redPacketType", type}, {"redPacketAmount", amount}, {"redPacketCount", count},
                                  {"userId", sender}, {"name", "Ann"}}},
        {"redPacketHistory", grabs(taken)},
        {"time", 63}});
}

class RedPacketModel : public testing::Test {
protected:
    void SetUp() override
    {
        // The expected texts are Chinese, so the language has to be set before any of them is
        // produced.
        UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        // This id is what makes sender "9" in reply() and userId "9" in the transfer record the
        // current user.
        UserDefaults::standard().setObject(QVariantMap{{"id", "9"}}, QStringLiteral("userInfo"));
    }
};

}  // namespace

// The factories look for similar fields under different keys, and each block pins down one
// spelling. Mixing up the factories leaves fields empty without any error.
TEST_F(RedPacketModel, ContentsFillTheFieldsOfTheirKind)
{
    const QVariantMap single = jsonMap(R"({"msg": "恭喜发财，大吉大利！", "lypacketId": 88, "sendPacketType": 1})");
    const TORedPacketModel one = TORedPacketModel::initWithDic(single);
    EXPECT_EQ(one.redpacketContent, QStringLiteral("恭喜发财，大吉大利！"));
    // The number 88 arrives as text, since the ids are compared as strings.
    EXPECT_EQ(one.lyredPacketId, QStringLiteral("88"));
    for (const QString& field : {one.userId, one.destId, one.redpacketId, one.destType, one.redPacketAmount,
                                 one.redPacketCount, one.redPacketType, one.redPacketId, one.bestUid})
        EXPECT_TRUE(field.isEmpty());
    // The same map gives no id here: the group factory reads lyRedPacketId, while this map spells
    // the key lypacketId.
    EXPECT_TRUE(TORedPacketModel::initWithGroupDic(single).lyredPacketId.isEmpty());

    const TORedPacketModel group = TORedPacketModel::initWithGroupDic(jsonMap(
        R"({"lyRedPacketId": "7", "redPacketId": "r1", "msg": "hi", "destId": "20001", "redPacketCount": "3", "redPacketType": "1"})"));
    EXPECT_EQ(group.lyredPacketId, QStringLiteral("7"));
    // One key, redPacketId, fills two fields whose names differ only in the case of a letter. Both
    // have to be set.
    EXPECT_EQ(group.redpacketId, QStringLiteral("r1"));
    EXPECT_EQ(group.redPacketId, QStringLiteral("r1"));
    EXPECT_EQ(group.destId, QStringLiteral("20001"));

    const TORedPacketModel record = TORedPacketModel::initWithRedPacketDic(
        jsonMap(R"({"id": "5", "redPacketContent": "hey", "status": 1, "lyredPacketId": "L", "redPacketId": "R"})"));
    // In a record the packet's id comes from "id". The "R" under redPacketId must not replace it.
    EXPECT_EQ(record.redpacketId, QStringLiteral("5"));
    EXPECT_EQ(record.redpacketContent, QStringLiteral("hey"));
    EXPECT_EQ(record.status, QStringLiteral("1"));
    EXPECT_EQ(record.lyredPacketId, QStringLiteral("L"));
    EXPECT_TRUE(record.redPacketHistoryArray.isEmpty());

    // Not JSON: an empty model, no crash.
    const TORedPacketModel broken = TORedPacketModel::initWithDic(JSON::objectFromJSONString(QStringLiteral("{nope")).toMap());
    EXPECT_TRUE(broken.lyredPacketId.isEmpty() && broken.redpacketContent.isEmpty());
}

TEST_F(RedPacketModel, SumsBestLuckAndTimeToEmpty)
{
    struct Case {
        const char* name;
        QString type, amount, count;
        QList<QPair<QString, QString>> taken;
        // The money expected to remain, compared exactly and without a tolerance.
        double left;
        // The expected best user, empty as long as the number of grabs differs from the number of
        // shares.
        QString best;
    };
    // For type "2" the amount is per share: 5 × 2.00 less three grabs of 2 leaves 4. For type "1"
    // it is the whole sum: 10 − 3.5 − 2.25 = 4.25. A best user needs as many grabs as shares, and
    // at least one, so 0 of 0 names nobody and two grabs of one share name nobody either. Among
    // equal largest grabs the earlier wins, hence B before C. A negative grab is not added back to
    // the sum, and 1e300 is held to 1e13 per share, which gives 3e13 for three.
    const Case cases[] = {
        {"normal 5 × 2.00, 3 taken", "2", "2.00", "5", {{"a", "2"}, {"b", "2"}, {"c", "2"}}, 4.0, ""},
        {"lucky 10, 3.5 and 2.25 taken", "1", "10", "3", {{"a", "3.5"}, {"b", "2.25"}}, 4.25, ""},
        {"lucky, first of two largest wins", "1", "7", "3", {{"A", "1.00"}, {"B", "3.00"}, {"C", "3.00"}}, 0.0, "B"},
        {"one share, one grab", "2", "8", "1", {{"x", "8"}}, 0.0, "x"},
        {"count 0, no grabs", "1", "5", "0", {}, 5.0, ""},
        {"cents add up exactly", "1", "0.3", "3", {{"a", "0.1"}, {"b", "0.1"}, {"c", "0.1"}}, 0.0, "a"},
        {"letters read as 0", "1", "abc", "x", {}, 0.0, ""},
        // A peer's content never leaves less than nothing, nor an amount that is no number.
        {"lucky, grabs beyond the amount", "1", "1", "3", {{"a", "0.8"}, {"b", "0.9"}}, 0.0, ""},
        {"normal, more grabs than shares", "2", "2", "1", {{"a", "2"}, {"b", "2"}}, 0.0, ""},
        {"negative amount", "1", "-5", "0", {}, 0.0, ""},
        {"negative grab", "1", "5", "2", {{"a", "-3"}}, 5.0, ""},
        {"infinite amount", "2", "inf", "2", {}, 0.0, ""},
        {"not a number", "1", "nan", "0", {}, 0.0, ""},
        {"huge amount held to its bound", "2", "1e300", "3", {}, 3e13, ""},
        {"huge count", "2", "1", "9223372036854775807", {}, 9223372036854775807.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TORedPacketModel m = reply(c.type, c.amount, c.count, c.taken);
        EXPECT_EQ(m.redPacketModelSurplusMoney(), c.left);
        EXPECT_EQ(m.returnBestUserId(), c.best);
        // Read after both calls above, so this checks the state they leave behind, not what the
        // factory alone sets.
        EXPECT_EQ(m.bestUid, c.best);
    }
    // 3725 is 1 × 3600 + 2 × 60 + 5. Once hours are shown the minutes follow even when they are 0,
    // as for 3600, while 59 shows neither. For -3725 the division gives -1 hour, -2 minutes and -5
    // seconds; the first two are not positive and drop out, so -5秒 remains. Empty text counts as
    // 0.
    const QPair<const char*, const char*> times[] = {
        {"", "0秒"}, {"0", "0秒"}, {"59", "59秒"}, {"61", "1分1秒"}, {"3600", "1时0分0秒"}, {"3660", "1时1分0秒"}, {"3725", "1时2分5秒"},
        // Integer division as written: a negative count stays negative.
        {"-5", "-5秒"}, {"-3725", "-5秒"}};
    for (const auto& [secs, text] : times) {
        TORedPacketModel m;
        m.rushedTime = QString::fromUtf8(secs);
        EXPECT_EQ(m.redPacketRushedTime(), QString::fromUtf8(text)) << secs;
    }
    // Each language writes the units in its own words.
    const struct {
        const char* language;
        const char* hours;
        const char* minutes;
    } languages[] = {
        {"ja", "1時間2分5秒", "1分1秒"},
        {"ko", "1시간 2분 5초", "1분 1초"},
        {"en", "1h2m5s", "1m1s"},
    };
    for (const auto& l : languages) {
        // Changed between calls within one test, so a unit word kept from an earlier call would
        // make the next language fail.
        UserDefaults::standard().setObject(QString::fromLatin1(l.language), QStringLiteral("appLanguage"));
        TORedPacketModel m;
        m.rushedTime = QStringLiteral("3725");
        EXPECT_EQ(m.redPacketRushedTime(), QString::fromUtf8(l.hours)) << l.language;
        m.rushedTime = QStringLiteral("61");
        EXPECT_EQ(m.redPacketRushedTime(), QString::fromUtf8(l.minutes)) << l.language;
    }
    // Tests without the fixture do not reset the language, so it is put back here. A failed EXPECT
    // does not leave the function, so this line is reached after a mismatch too.
    UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
}

TEST_F(RedPacketModel, DetailSummaryForEachCase)
{
    struct Case {
        const char* name;
        TORedPacketModel model;
        // The leading two spaces are part of the expected text.
        const char* summary;
    };
    // The sender sees sums, other users see only the counts. A normal packet multiplies first: 3 ×
    // 2 = 6.00, less one grab of 2 leaves 4.00. Display is stricter than the arithmetic above: an
    // amount that redPacketModelSurplusMoney would clamp or skip is written as 金额无效 instead. The
    // total and the rest are judged separately, so the grab of -4 spoils only the rest, and it
    // still counts as one opened share. The table is built inside the test because SetUp must have
    // run first.
    const Case cases[] = {
        {"mine, nobody opened", reply("1", "10", "3", {}), "  已领取0/3个红包,共10.00元,剩余10.00元"},
        {"mine, normal 3 × 2, one taken", reply("2", "2", "3", {{"a", "2"}}), "  已领取1/3个红包,共6.00元,剩余4.00元"},
        {"not mine, two of five", reply("1", "10", "5", {{"a", "1"}, {"b", "2"}}, "4"), "  已领取2/5个红包"},
        {"mine, all taken", reply("1", "10", "2", {{"a", "4"}, {"b", "6"}}), "  2个红包共10.00元,1分3秒被抢光"},
        {"not mine, all taken", reply("1", "10", "2", {{"a", "4"}, {"b", "6"}}, "4"), "  2个红包,1分3秒被抢光"},
        // Amounts no packet can carry are never shown as sums.
        {"mine, amount 1e308", reply("1", "1e308", "3", {}), "  已领取0/3个红包,共金额无效,剩余金额无效"},
        {"mine, amount with three decimals", reply("1", "10.005", "3", {}), "  已领取0/3个红包,共金额无效,剩余金额无效"},
        {"mine, normal, shares past the maximum", reply("2", "2", "99999999999", {}), "  已领取0/99999999999个红包,共金额无效,剩余金额无效"},
        {"mine, a grab that is no amount", reply("1", "10", "3", {{"a", "-4"}}), "  已领取1/3个红包,共10.00元,剩余金额无效"},
        {"mine, all taken, no amount", reply("1", "", "2", {{"a", "4"}, {"b", "6"}}), "  2个红包共金额无效,1分3秒被抢光"},
        {"mine, the largest amount", reply("1", "999999999.99", "3", {}), "  已领取0/3个红包,共999999999.99元,剩余999999999.99元"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TORedPacketDetailHeaderView::summaryFor(c.model), QString::fromUtf8(c.summary)) << c.name;
}

TEST_F(RedPacketModel, TransferRecordTimesAndContents)
{
    // Built from local time, so the expected text is the same in every time zone.
    const qint64 at = QDateTime(QDate(2026, 3, 4), QTime(13, 5, 9)).toMSecsSinceEpoch();
    // sendTime is a count of milliseconds given as text. The extra 999 must be cut off, not
    // rounded up to 13:05:10.
    const TOTransferModel m(QVariantMap{{"id", 42}, {"amount", "8.80"}, {"msg", "饭钱"}, {"status", 1}, {"userId", "9"},
                                        {"sendTime", QString::number(at + 999)}});
    EXPECT_EQ(m.sendTime, QStringLiteral("2026-03-04 13:05:09"));
    // A missing confirmTime reads as 0, the start of the epoch. Its local text depends on the time
    // zone, so it is computed here and not written out.
    EXPECT_EQ(m.confirmTime, QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_TRUE(m.isMine());
    // The id is expected as the number 42 here, whereas sentContentWithData below is expected to
    // write its values as text.
    EXPECT_EQ(JSON::objectFromJSONString(m.acceptedContent()).toMap(),
              (QVariantMap{{"transId", 42}, {"msg", "饭钱"}, {"amount", "8.80"}}));
    // A missing field is written as the literal text (null), not left out, so the three keys are
    // present either way.
    const QVariantMap sent = JSON::objectFromJSONString(
        TOTransferModel::sentContentWithData(QVariantMap{{"id", 7}, {"amount", 12.5}})).toMap();
    EXPECT_EQ(sent, (QVariantMap{{"transId", "7"}, {"msg", "(null)"}, {"amount", "12.5"}}));
    const QVariantMap bare = JSON::objectFromJSONString(TOTransferModel::sentContentWithData(QVariantMap{{"id", 8}})).toMap();
    EXPECT_EQ(bare, (QVariantMap{{"transId", "8"}, {"msg", "(null)"}, {"amount", "(null)"}}));
    // A reply that names no transfer gives no content at all.
    EXPECT_TRUE(TOTransferModel::sentContentWithData(QVariantMap{{"amount", "1"}}).isEmpty());
}

TEST_F(RedPacketModel, ViewTypeFromStatusAndSide)
{
    // Status 1 and 2 have a view of their own for each side. The other values tried, 0 and 7, give
    // the same views as 3: 4 for one's own transfer and 5 for the other side.
    const struct {
        qint64 status;
        bool mine;
        int type;
    } cases[] = {{1, true, 1}, {1, false, 3}, {2, true, 0}, {2, false, 2}, {3, true, 4}, {3, false, 5}, {0, true, 4}, {7, false, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(TOTransferResultViewController::viewTypeFor(c.status, c.mine), c.type) << c.status << c.mine;
}

TEST_F(RedPacketModel, FormChecksOfAmountsAndIds)
{
    // The balance may be text, a number or absent, and an absent one covers nothing. The
    // comparison is by value: as text, "1000.00" would sort before "999.99".
    const struct {
        QVariant balance;
        const char* amount;
        bool covers;
    } money[] = {{"0.1", "0.1", true}, {0.3, "0.30", true}, {"8.79", "8.80", false}, {QVariant(), "0.01", false},
                 {"1000.00", "999.99", true},
                 // Read as 32-bit floating point, both are 16777216.
                 {16777217.01, "16777217.02", true}};
    for (const auto& c : money)
        EXPECT_EQ(TONewTransferViewController::balanceCovers(c.balance, QString::fromUtf8(c.amount)), c.covers) << c.amount;

    // Only plain ASCII digits pass. "٣" is a digit to Unicode, so a test such as QChar::isDigit
    // would let it through. The trailing newline is listed because $ in a regular expression also
    // matches just before a final line break.
    const QPair<const char*, bool> groups[] = {{"20001", true}, {"", false}, {"1; DROP TABLE x", false},
                                                {"20001\"", false}, {"../x", false}, {"٣", false},
                                                {"20001\n", false}, {" 20001", false}, {"20001 ", false}};
    for (const auto& [id, ok] : groups)
        EXPECT_EQ(TOShowRedPacketView::isGroupIdUsable(QString::fromUtf8(id)), ok) << id;
}

TEST(ScannedPaymentCode, ActsOnlyOnCodesWithAPositiveAmountAndAnotherUser)
{
    // The raw strings hand \n to the JSON parser as an escape, so the decoded amount or id ends in
    // a real line break. The side is chosen by qrcodeType and not by the prefix: a d_ code of kind
    // "x" is still paid to receiptId. Kind 2 takes the other user from paymentId.
    const struct {
        const char* text;
        bool valid;
        bool collects;
    } cases[] = {
        {R"(c_{"qrcodeType":1,"amount":"8.80","receiptId":"10002"})", true, false},
        {R"(d_{"qrcodeType":2,"amount":10,"paymentId":10002})", true, true},
        {R"(d_{"qrcodeType":"2","amount":0.3,"paymentId":"10002"})", true, true},
        // The kind is an integer, as a number or a decimal text.
        {R"(d_{"qrcodeType":"2.0","amount":1,"paymentId":"10002"})", true, true},
        {R"(d_{"qrcodeType":2.0,"amount":1,"paymentId":"10002"})", true, true},
        {R"(c_{"qrcodeType":"1.0","amount":1,"receiptId":"10002"})", true, false},
        // Without a kind, or with another one, the code is paid to its payee.
        {R"(c_{"amount":"8.80","receiptId":"10002","paymentId":"10003"})", true, false},
        {R"(c_{"qrcodeType":3,"amount":"8.80","receiptId":"10002"})", true, false},
        {R"(d_{"qrcodeType":"x","amount":"8.80","receiptId":"10002"})", true, false},
        // The amount as delivered: any number of digits and decimals.
        {R"(c_{"qrcodeType":1,"amount":"12.345","receiptId":"10002"})", true, false},
        {R"(c_{"qrcodeType":1,"amount":"12345678901","receiptId":"10002"})", true, false},
        {R"(c_{"amount":"8.80","paymentId":"10002"})", false, false},   // nobody to pay
        {R"(c_{"qrcodeType":1,"amount":1e300,"receiptId":"10002"})", false, false},
        {R"(c_{"qrcodeType":1,"amount":-1e19,"receiptId":"10002"})", false, false},
        {R"(c_{"qrcodeType":1,"amount":"1","receiptId":1e300})", false, false},
        {R"(c_{"qrcodeType":1,"amount":"0.00","receiptId":"10002"})", false, false},
        {R"(c_{"qrcodeType":1,"amount":"-5","receiptId":"10002"})", false, false},
        {R"(c_{"qrcodeType":1,"amount":"1","receiptId":"10001"})", false, false},   // the scanning user himself
        {R"(d_{"qrcodeType":2,"amount":"1","receiptId":"10002"})", false, true},   // nobody to collect from
        {R"(c_{"qrcodeType":1,"amount":"1\n","receiptId":"10002"})", false, false},
        {R"(c_{"qrcodeType":1,"amount":"1","receiptId":"10002\n"})", false, false},
        {R"(x_{"qrcodeType":1,"amount":"1","receiptId":"10002"})", false, false},
        {"c_", false, false},
        {"c", false, false},
    };
    for (const auto& c : cases) {
        // "10001" is the scanning user, so a code naming that id as its payee is refused.
        const PaymentCode::Reading code = PaymentCode::read(QString::fromUtf8(c.text), QStringLiteral("10001"));
        EXPECT_EQ(code.valid, c.valid) << c.text;
        // Checked for refused codes as well: a kind 2 code without paymentId is not valid but
        // still reads as collecting.
        EXPECT_EQ(PaymentCode::collects(code.json), c.collects) << c.text;
    }
    // Amounts match by value, so leading zeros and trailing decimals do not count: 03.50 equals
    // 3.5. Both sides must also be well-formed amounts, which is why two identical texts such as
    // "abc", "-3" or the empty one do not match.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } amounts[] = {{"3", "3.00", true}, {"03.50", "3.5", true}, {"12.345", "12.345", true}, {"0.1", "0.10", true},
                   {"3", "3.01", false}, {"3", " 3", false}, {"3\n", "3", false}, {"", "", false}, {"abc", "abc", false},
                   {"-3", "-3", false}, {"123456789012345678901", "123456789012345678901.0", true}};
    for (const auto& c : amounts)
        EXPECT_EQ(PaymentCode::sameAmount(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " " << c.b;
    // Numbers read as text: whole numbers without a fraction, others in their shortest form.
    const QPair<QVariant, const char*> texts[] = {{12.0, "12"}, {8.8, "8.8"}, {1e300, "1e+300"}, {-1e19, "-1e+19"},
                                                  {qulonglong(18446744073709551615ULL), "18446744073709551615"},
                                                  {true, ""}, {QVariantMap{}, ""}};
    // 1e300 and -1e19 are whole but outside the signed 64-bit range, and keep the exponent form.
    // The largest unsigned 64-bit value keeps its twenty digits, which a detour through double
    // would lose. A bool or a map gives empty text.
    for (const auto& [value, text] : texts)
        EXPECT_EQ(PaymentCode::text(value), QString::fromUtf8(text)) << text;
}

// A payment notice needs no field; it is refused only when it names another payment.
TEST(ScannedPaymentCode, ANoticeSettlesUnlessItNamesAnotherPayment)
{
    const QString me = QStringLiteral("10001");
    const struct {
        QVariantMap notice;
        // Users known to be on the other side of the payment. With an empty list any fromId is
        // accepted, but destId must still be the user himself. With "10002" listed, the pair may
        // come in either direction, while 10003 is refused on either end. A fromId that is no
        // numeric id, such as "system", does not count as naming somebody else.
        QStringList counterparts;
        bool settles;
    } cases[] = {
        {{}, {}, true},
        {{{"messageType", "39"}}, {}, true},
        {{{"messageType", "39"}}, {"10002"}, true},
        {{{"content", "8.8"}}, {}, true},
        {{{"content", "0.01"}}, {}, false},
        {{{"content", "8.8x"}}, {}, false},
        {{{"content", 8.8}}, {}, true},
        {{{"destId", "10001"}}, {}, true},
        {{{"destId", "10002"}}, {}, false},
        {{{"fromId", "10003"}}, {}, true},
        {{{"fromId", "10002"}, {"destId", "10001"}}, {"10002"}, true},
        {{{"fromId", "10001"}, {"destId", "10002"}}, {"10002"}, true},
        {{{"fromId", "10003"}}, {"10002"}, false},
        {{{"destId", "10003"}}, {"10002"}, false},
        {{{"fromId", "system"}}, {"10002"}, true},
        {{{"codeId", "c-1"}}, {}, true},
        {{{"codeId", "c-2"}}, {}, false},
    };
    // Every row is held against a payment of 8.80 under code c-1. The content matches by value, as
    // text "8.8" or as the number 8.8, while "8.8x" is refused like a different amount.
    for (const auto& c : cases)
        EXPECT_EQ(PaymentCode::noticeSettles(c.notice, c.counterparts, QStringLiteral("8.80"), QStringLiteral("c-1"), me),
                  c.settles)
            << Values::describe(c.notice).toStdString() << " " << c.counterparts.join(',').toStdString();
    // A code without an id of its own is settled by a notice that names one.
    EXPECT_TRUE(PaymentCode::noticeSettles({{"codeId", "c-2"}}, {}, QStringLiteral("8.80"), QString(), me));
}

