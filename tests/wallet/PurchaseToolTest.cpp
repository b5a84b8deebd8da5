#include "WalletFixture.h"

#include "app/StringMd5.h"

#include <QRegularExpression>

using wallettest::purchased;
using wallettest::writeReceipt;

namespace {

const QString kAddCoin = QStringLiteral("/Outapi/ApplePay/addCoin.html");

// What the tool told its delegate, in order.
class Recorder final : public QObject, public YQInAppPurchaseToolDelegate {
public:
    void IAPToolSysWrong() override { events << QStringLiteral("sysWrong"); }
    void IAPToolGotProducts(const QList<StoreProduct>& products) override
    {
        events << QStringLiteral("products:%1").arg(products.size());
    }
    void IAPToolBoughtProductSuccessedWithProductID(const QString& id, const QVariantMap& info,
                                                    const StoreProduct&) override
    {
        events << QStringLiteral("bought:%1:%2").arg(id, info.value("code").toString());
        replies << info;
    }
    void IAPToolCanceldWithProductID(const QString& id) override { events << QStringLiteral("cancelled:") + id; }
    void IAPToolBeginCheckingdWithProductID(const QString& id) override { events << QStringLiteral("checking:") + id; }
    void IAPToolRestoredProductID(const QString& id) override { events << QStringLiteral("restored:") + id; }
    QStringList events;
    QList<QVariantMap> replies;
};

class PurchaseTool : public wallettest::WalletTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WalletTest::SetUp());
        tool().setDelegate(&recorder, &recorder);
    }

    static YQInAppPurchaseTool& tool() { return YQInAppPurchaseTool::defaultTool(); }
    static PaymentQueue& queue() { return PaymentQueue::defaultQueue(); }

    bool waitForBought(int count)
    {
        return testsupport::waitUntil([&] { return recorder.replies.size() >= count; }, 10000);
    }
    static QVariantMap pendingOrders()
    {
        return UserDefaults::standard().dictionaryForKey(YQInAppPurchaseTool::kPendingOrdersKey);
    }
    static void arm(const QJsonObject& spec)
    {
        QJsonObject body = spec;
        body.insert("path", kAddCoin);
        s_server->control("POST", "failNext", body);
    }

    Recorder recorder;
};

TEST_F(PurchaseTool, SignsTheCreditTextOfAProduct)
{
    struct Case {
        QString product;
        QString price;
    };
    for (const Case& c : {Case{"100001", "1"}, Case{"100059", "59"}, Case{"200030", "30"}, Case{"300030", ""},
                          Case{"abc", ""}, Case{"10005", ""}, Case{"100001\n", ""}, Case{" 100001", ""}}) {
        EXPECT_EQ(tool().priceOfProduct(c.product), c.price) << c.product.toStdString();
    }
    tool().setProductDict({{"100005", StoreProduct{"100005", "5 U币", "6"}}});
    EXPECT_EQ(tool().priceOfProduct("100005"), "6");
    const QString text = YQInAppPurchaseTool::signedRechargeText("demo01", "30", "ABC", "2", "1700000000", "k");
    EXPECT_EQ(text, "ccount=demo01&coin=30&money=30&order_no=ABC&tag=2&timestamp=1700000000&key=k");
    const QString sign = YQInAppPurchaseTool::signOf(text);
    EXPECT_EQ(sign, StringMd5::md5(text).toUpper());
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(sign).hasMatch());
}

TEST_F(PurchaseTool, ProductRequestFailsClearlyAndBuysNothing)
{
    tool().requestProductsWithProductArray({"100001", "100002"});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !recorder.events.isEmpty(); }, 5000));
    EXPECT_EQ(recorder.events, QStringList{"sysWrong"});
    EXPECT_EQ(tool().lastError(), PaymentQueue::kNoStoreError);
    EXPECT_FALSE(tool().buyProduct("100001"));
    EXPECT_TRUE(queue().payments().isEmpty());
}

TEST_F(PurchaseTool, CreditsAPurchaseOnceAndFinishesItAfterTheAnswer)
{
    writeReceipt({{"100005", "tx-1"}});
    queue().deliverTransactions({purchased("100005", "tx-1")});
    EXPECT_EQ(recorder.events.value(0), "checking:100005");
    // Not finished before the partner answered.
    EXPECT_EQ(queue().transactions().size(), 1);
    ASSERT_TRUE(waitForBought(1));
    EXPECT_EQ(recorder.events.last(), "bought:100005:200");
    EXPECT_TRUE(queue().transactions().isEmpty());
    EXPECT_EQ(queue().finishedTransactionIdentifiers(), QStringList{"tx-1"});
    EXPECT_TRUE(pendingOrders().isEmpty());
    EXPECT_EQ(serverCoins(), qMakePair(125, 35));
}

TEST_F(PurchaseTool, LostRepliesLeaveThePurchaseToComeAgainWithTheSameOrder)
{
    struct Case {
        const char* name;
        bool afterHandling;
        bool dropped;  // the connection closes without an answer; otherwise a gateway error answers
    };
    int bought = 0;
    int expectedUb = 120;
    for (const Case& c : {Case{"lost before the credit", false, false}, Case{"lost after the credit", true, false},
                          Case{"dropped after the credit", true, true}}) {
        SCOPED_TRACE(c.name);
        const QString tx = QStringLiteral("tx-%1-%2").arg(c.afterHandling).arg(c.dropped);
        writeReceipt({{"100008", tx}});
        if (c.dropped)
            arm({{"drop", true}, {"afterHandling", true}});
        else
            arm({{"status", 502}, {"contentType", "text/html"}, {"body", "bad gateway"}, {"afterHandling", c.afterHandling}});
        queue().deliverTransactions({purchased("100008", tx)});
        ASSERT_TRUE(waitForBought(++bought));
        EXPECT_TRUE(recorder.replies.last().isEmpty());
        ASSERT_EQ(queue().transactions().size(), 1);
        const QString order = pendingOrders().value(tx).toString();
        EXPECT_EQ(order.size(), 32);
        if (c.afterHandling)
            expectedUb += 8;
        EXPECT_EQ(serverCoins().first, expectedUb);

        // The store hands it over again (next launch): the same order number, credited once.
        queue().redeliverUnfinished();
        ASSERT_TRUE(waitForBought(++bought));
        EXPECT_EQ(recorder.replies.last().value("code").toInt(), 200);
        EXPECT_TRUE(queue().transactions().isEmpty());
        EXPECT_FALSE(pendingOrders().contains(tx));
        if (!c.afterHandling)
            expectedUb += 8;
        EXPECT_EQ(serverCoins().first, expectedUb);
    }
}

TEST_F(PurchaseTool, AnUnreadableAnswerReportsNothingAndKeepsThePurchase)
{
    writeReceipt({{"100002", "tx-html"}});
    arm({{"status", 200}, {"contentType", "text/html"}, {"body", "<html>busy</html>"}});
    queue().deliverTransactions({purchased("100002", "tx-html")});
    testsupport::pump(1500);
    EXPECT_EQ(recorder.events, QStringList{"checking:100002"});
    EXPECT_EQ(queue().transactions().size(), 1);
    queue().redeliverUnfinished();
    ASSERT_TRUE(waitForBought(1));
    EXPECT_TRUE(queue().transactions().isEmpty());
    EXPECT_EQ(serverCoins().first, 122);
}

TEST_F(PurchaseTool, ARefusalIsDefiniteAndFinishesThePurchase)
{
    const QString key = Config::string("wallet/iapSignKey");
    Config::setOverride("wallet/iapSignKey", QString(32, QLatin1Char('f')));
    writeReceipt({{"200015", "tx-bad"}});
    queue().deliverTransactions({purchased("200015", "tx-bad")});
    ASSERT_TRUE(waitForBought(1));
    Config::setOverride("wallet/iapSignKey", key);
    EXPECT_EQ(recorder.replies.last().value("code").toInt(), 401);
    EXPECT_TRUE(queue().transactions().isEmpty());
    EXPECT_EQ(serverCoins(), qMakePair(120, 35));
}

TEST_F(PurchaseTool, WithoutAReceiptNothingIsSentAndThePurchaseWaits)
{
    QFile::remove(PaymentQueue::appStoreReceiptPath());
    queue().deliverTransactions({purchased("100001", "tx-none")});
    ASSERT_TRUE(waitForBought(1));
    EXPECT_TRUE(recorder.replies.last().isEmpty());
    EXPECT_EQ(queue().transactions().size(), 1);
    writeReceipt({{"100001", "tx-none"}});
    queue().redeliverUnfinished();
    ASSERT_TRUE(waitForBought(2));
    EXPECT_TRUE(queue().transactions().isEmpty());
    EXPECT_EQ(serverCoins().first, 121);
}

TEST_F(PurchaseTool, TwoPurchasesInOneUpdateGetTheirOwnOrders)
{
    writeReceipt({{"100005", "tx-a"}, {"200030", "tx-b"}});
    queue().deliverTransactions({purchased("100005", "tx-a"), purchased("200030", "tx-b")});
    const QVariantMap orders = pendingOrders();
    ASSERT_EQ(orders.size(), 2);
    EXPECT_NE(orders.value("tx-a"), orders.value("tx-b"));
    ASSERT_TRUE(waitForBought(2));
    EXPECT_TRUE(queue().transactions().isEmpty());
    EXPECT_EQ(serverCoins(), qMakePair(125, 65));
}

TEST_F(PurchaseTool, OtherStatesNeedNoServer)
{
    struct Case {
        PaymentTransactionState state;
        QStringList events;
        bool finished;
    };
    const Case cases[] = {
        {PaymentTransactionState::Restored, {"restored:100002"}, true},
        {PaymentTransactionState::Failed, {"cancelled:100002"}, true},
        {PaymentTransactionState::Deferred, {}, true},
        {PaymentTransactionState::Purchasing, {}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        recorder.events.clear();
        const QString tx = QStringLiteral("tx-state-%1").arg(++n);
        queue().deliverTransactions({purchased("100002", tx, c.state)});
        testsupport::pump(50);
        EXPECT_EQ(recorder.events, c.events) << n;
        EXPECT_EQ(queue().finishedTransactionIdentifiers().contains(tx), c.finished) << n;
    }
    EXPECT_EQ(serverCoins(), qMakePair(120, 35));
}

}  // namespace
