// The moments client against the local server (paths, fields, reply reading), the models built
// from replies and from the feed cache, and the geometry of the layout records.
#include "FieldReply.h"
#include "ServerSuite.h"

#include "app/StringBRDateFormatter.h"
#include "app/TextMeasure.h"
#include "moments/BRPhotoDetailViewController.h"
#include "moments/BRFieldCommentFrame.h"
#include "moments/BRFieldFrameModal.h"
#include "moments/BRFieldManager.h"
#include "moments/BRFieldModel.h"
#include "moments/BRFieldPraiseFrame.h"
#include "moments/BRMessageModel.h"
#include "moments/CirclePhotoView.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "storage/FriendFieldData.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <optional>

using namespace testsupport;

namespace {

using Reply = FieldReply;

// Turns the callback style of BRFieldManager into a value: the caller's lambda receives a
// completion and hands it to a manager method, and the reply comes back as an optional. The tests
// assert that it holds a value before they read it, because dereferencing an empty optional is
// undefined.
std::optional<Reply> run(const std::function<void(BRFieldManager::Completed)>& operation)
{
    return runFieldCall(operation);
}

// Fixture for the tests that talk to the server. The model and layout tests further down use plain
// TEST, since they work on dictionaries and geometry and need no sign-in.
class FieldClientTest : public ServerSuite {
protected:
    // The reset comes before the sign-in, so the session is opened on the state the test will use.
    // A fatal assertion inside a helper leaves just that helper, so the reset is wrapped to make
    // its failure end SetUp as well. The expected userId "10001" below depends on the account
    // signed in here.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        const auto outcome = signIn(QStringLiteral("13800000001"));
        ASSERT_TRUE(outcome && outcome->result == 1);
    }

    // Asks the server for its own record of moments requests, so a test sees what was received and
    // not what the client meant to send. With nothing recorded it gives an empty object, which
    // makes the comparisons fail instead of reading past an empty array.
    QJsonObject lastRequest()
    {
        const QJsonArray all = s_server->control("GET", "moments/requests").toObject().value("requests").toArray();
        return all.isEmpty() ? QJsonObject() : all.last().toObject();
    }

    // Hands the server a prepared reply for a path; the caller then makes the matching client
    // call. Good replies go the same way as errors, told apart by the status. It returns void
    // because gtest's fatal assertions can be used just in functions that return nothing.
    void armReply(const QString& path, const QJsonValue& body, int status = 200)
    {
        QJsonObject spec{{"path", path}, {"status", status}, {"body", body}};
        if (body.isString())
            spec.insert("contentType", "application/json");
        ASSERT_FALSE(s_server->control("POST", "failNext", spec).isUndefined());
    }
};

TEST_F(FieldClientTest, EveryOperationPostsItsPathAndFieldsWithTheUser)
{
    BRFieldManager& m = BRFieldManager::sharedManager();
    struct Case {
        const char* path;
        std::function<void(BRFieldManager::Completed)> call;
        // What the row expects in the request, without the userId, which the loop adds. Numbers
        // stand here as text: page 3 is expected as "3".
        QJsonObject fields;
    };
    // Optional values are still sent when empty: a comment that answers nobody carries replyId "",
    // and a post without photos carries images "". Several photo URLs travel in one field, joined
    // by commas. The lambdas capture m by reference, which holds because they run inside this
    // test.
    const QList<Case> cases{
        {"/feed/getFeed", [&](auto c) { m.getFieldListWithPage(3, c); }, {{"pageNo", "3"}}},
        {"/feed/getOneFeed", [&](auto c) { m.getFieldDetailWithFeedId("1", c); }, {{"feedId", "1"}}},
        {"/feed/getBackImage", [&](auto c) { m.getFieldBackgroundWithId("10002", c); }, {{"friendId", "10002"}}},
        {"/feed/getMyFeed", [&](auto c) { m.getPersonFieldListWithPage(0, "10002", c); }, {{"pageNo", "0"}, {"friendId", "10002"}}},
        {"/feed/getFriendFeed", [&](auto c) { m.getStrangerFieldListWithPage(2, "10002", c); }, {{"pageNo", "2"}, {"friendId", "10002"}}},
        {"/feed/getFeedAlbum", [&](auto c) { m.getThumbAlbumWithDestId("10002", c); }, {{"destId", "10002"}}},
        {"/feed/changeBackImage", [&](auto c) { m.modifyHeadImageWithUrl("http://x/y.png", c); }, {{"imgUrl", "http://x/y.png"}}},
        {"/feed/addFeedComment", [&](auto c) { m.takeCommentWithFeedId("1", "", "你好", c); }, {{"feedId", "1"}, {"replyId", ""}, {"text", "你好"}}},
        {"/feed/addFeedComment", [&](auto c) { m.takeCommentWithFeedId("1", "10002", "re", c); }, {{"feedId", "1"}, {"replyId", "10002"}, {"text", "re"}}},
        {"/feed/deleteComment", [&](auto c) { m.deleteCommentWithFeedId("1", "5", c); }, {{"feedId", "1"}, {"commentId", "5"}}},
        {"/feed/addFeedPraise", [&](auto c) { m.takePraiseWithFeedId("1", c); }, {{"feedId", "1"}}},
        {"/feed/canclePraise", [&](auto c) { m.cancelPraiseWithFeedId("1", c); }, {{"feedId", "1"}}},
        {"/feed/deleteFeed", [&](auto c) { m.removeDynamicWithFeedId("999", c); }, {{"feedId", "999"}}},
        {"/feed/addFeed", [&](auto c) { m.publishWithContent("t", {"http://a/1", "http://a/2", "http://a/3"}, c); }, {{"text", "t"}, {"images", "http://a/1,http://a/2,http://a/3"}}},
        {"/feed/addFeed", [&](auto c) { m.publishWithContent("only text", {}, c); }, {{"text", "only text"}, {"images", ""}}},
        {"/chat/getUserById", [&](auto c) { m.getUserInfoWithDestId("10002", c); }, {{"destId", "10002"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto reply = run(c.call);
        ASSERT_TRUE(reply.has_value());
        // The client reports -1 for an unreachable server, an HTTP error or a body that is not an
        // object. A refusal arrives as 0 and passes, so a row checks the request even if the
        // server turns the operation down.
        EXPECT_NE(reply->result, -1);
        if (QString::fromLatin1(c.path) == "/chat/getUserById")
            continue;  // not a moments path: the server keeps no record of it
        const QJsonObject request = lastRequest();
        EXPECT_EQ(request.value("path").toString(), QString::fromLatin1(c.path));
        QJsonObject expected = c.fields;
        expected.insert("userId", "10001");
        // The whole object is compared, so a field too many fails just as a missing or altered one
        // does.
        EXPECT_EQ(request.value("fields").toObject(), expected);
    }
}

TEST_F(FieldClientTest, ReadsCodeAndDataAsTheRepliesGiveThem)
{
    struct Case {
        const char* name;
        QJsonValue body;
        int status;
        int result;
        // An invalid QVariant stands for a reply without data, which differs from an empty map or
        // an empty string.
        QVariant data;
    };
    // A code may be a number or numeric text: 1 and "1" both give 1, and "7" gives 7. A missing or
    // unreadable code gives 0, the same as a refusal, and keeps its data. A -1 sent by the server
    // also keeps its data, while an array body or an HTTP 500 gives -1 with none, even though the
    // 500 body holds code 1.
    const QList<Case> cases{
        {"number one", QJsonObject{{"code", 1}, {"data", QJsonObject{{"a", "b"}}}}, 200, 1, QVariantMap{{"a", "b"}}},
        {"text one", QJsonObject{{"code", "1"}, {"data", QJsonObject{{"a", "b"}}}}, 200, 1, QVariantMap{{"a", "b"}}},
        {"refusal", QJsonObject{{"code", 0}, {"data", QJsonObject{{"info", "no"}}}}, 200, 0, QVariantMap{{"info", "no"}}},
        {"other code", QJsonObject{{"code", "7"}, {"data", "x"}}, 200, 7, QString("x")},
        {"minus one", QJsonObject{{"code", -1}, {"data", QJsonObject{{"info", "no"}}}}, 200, -1, QVariantMap{{"info", "no"}}},
        {"no code", QJsonObject{{"data", "x"}}, 200, 0, QString("x")},
        {"code not a number", QJsonObject{{"code", QJsonObject{}}, {"data", "x"}}, 200, 0, QString("x")},
        {"no data", QJsonObject{{"code", 1}}, 200, 1, QVariant()},
        {"array body", QJsonArray{1, 2}, 200, -1, QVariant()},
        {"http error", QJsonObject{{"code", 1}, {"data", "x"}}, 500, -1, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        armReply("/feed/getBackImage", c.body, c.status);
        // Shows whether the completion came too early. It turns true after the manager call has
        // returned, so a callback run from inside that call would still find it false and fail the
        // expectation.
        bool returned = false;
        std::optional<Reply> reply;
        BRFieldManager::sharedManager().getFieldBackgroundWithId("10001", [&](int result, const QVariant& data) {
            EXPECT_TRUE(returned);  // never before the call has returned
            reply = Reply{result, data};
        });
        returned = true;
        ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }, 10000));
        EXPECT_EQ(reply->result, c.result);
        EXPECT_EQ(reply->data, c.data);
    }
}

// A user lookup is handed on as the server answered it, whoever the record names.
TEST_F(FieldClientTest, AUserLookupIsHandedOnAsAnswered)
{
    struct Case {
        const char* name;
        QJsonObject data;
    };
    // The request below asks for "10002" each time. The records answer with another id, with none,
    // and with the right id as a number, so a client that compared ids before handing the record
    // on would fail at least one row.
    const QList<Case> cases{
        {"another user", {{"id", "10003"}, {"nickName", "王佳琪"}}},
        {"no id", {{"nickName", "王佳琪"}}},
        {"the user asked for, as a number", {{"id", 10002}, {"nickName", "王佳琪"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        armReply("/chat/getUserById", QJsonObject{{"code", 1}, {"data", c.data}});
        const auto reply = run([](auto done) { BRFieldManager::sharedManager().getUserInfoWithDestId("10002", done); });
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->result, 1);
        EXPECT_EQ(reply->data.toMap().value("nickName").toString(), QString("王佳琪"));
    }
}

TEST_F(FieldClientTest, NoServerGivesMinusOneWithoutData)
{
    s_server->stop();
    const auto reply = run([](auto c) { BRFieldManager::sharedManager().getFieldListWithPage(1, c); });
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->result, -1);
    EXPECT_FALSE(reply->data.isValid());
    // Brings the server back so that the SetUp of a following test has something to reset and sign
    // in to, and records whether the start worked.
    s_started = s_server->start();
}

TEST_F(FieldClientTest, ModelsFromTheFeedAndFromTheCacheAreEqual)
{
    const auto reply = run([](auto c) { BRFieldManager::sharedManager().getFieldListWithPage(1, c); });
    ASSERT_TRUE(reply && reply->result == 1);
    const QVariantMap page = reply->data.toMap();
    // Built straight from the reply; the same page dictionary is written to the cache below, so
    // both sides of the comparison start from one source.
    const BRFieldModel model = BRFieldModel::modelWithDictionary(page);
    ASSERT_GE(model.list.size(), 3);
    EXPECT_EQ(model.pageNo, "1");
    EXPECT_EQ(model.pageSize, "20");

    FriendFieldData& cache = FriendFieldData::sharedInstance();
    // The database is prepared before the first write to it.
    cache.initDataBase();
    cache.addFriendFieldDataWithlist(page.value("list").toList());
    for (const auto& post : model.list) {
        SCOPED_TRACE(post->feedId.toStdString());
        const QVariantMap stored = cache.selectFromTableWithFeedId(post->feedId);
        ASSERT_FALSE(stored.isEmpty());
        // Both sides are dereferenced, so the posts are compared by content; comparing the
        // pointers would fail for equal posts. The stored row has to give back a dictionary that
        // the model reads exactly as it reads the server's.
        EXPECT_EQ(*BRFieldMessageModel::modelWithDictionary(stored), *post);
    }
    // Takes the first post with exactly two comments, so the test relies on the server's feed
    // holding one. Its first comment answers nobody, marked by replyUserId "0", and its second
    // answers user 10001.
    const auto commented = std::find_if(model.list.begin(), model.list.end(),
                                        [](const auto& p) { return p->imFeedComments.size() == 2; });
    ASSERT_NE(commented, model.list.end());
    EXPECT_EQ((*commented)->imFeedComments.at(0).replyUserId, "0");
    EXPECT_EQ((*commented)->imFeedComments.at(1).replyUserId, "10001");
}

TEST(FieldModelTest, BuildsFromDictionariesWithMissingAndOddValues)
{
    // An empty list, a missing key and a null value all end as a page without posts.
    EXPECT_TRUE(BRFieldModel::modelWithDictionary({{"list", QVariantList{}}}).list.isEmpty());
    EXPECT_TRUE(BRFieldModel::modelWithDictionary({}).list.isEmpty());
    EXPECT_TRUE(BRFieldModel::modelWithDictionary({{"list", QVariant()}}).list.isEmpty());
    // An element that is no object gives an empty post in its place; order is kept.
    const BRFieldModel page = BRFieldModel::modelWithDictionary(
        {{"list", QVariantList{QVariantMap{{"feedId", "b"}}, 5, QVariantMap{{"feedId", "a"}}}}});
    ASSERT_EQ(page.list.size(), 3);
    EXPECT_EQ(page.list.at(0)->feedId, "b");
    // The 5 in the middle becomes the same post as an empty dictionary gives. It keeps its place,
    // so index 2 is still post "a".
    EXPECT_EQ(*page.list.at(1), *BRFieldMessageModel::modelWithDictionary({}));
    EXPECT_EQ(page.list.at(2)->feedId, "a");
    // The nested lists follow the same rule: the text "x" and the number 7 become a comment and a
    // praise with null fields, and the valid comment "c1" stays at index 1.
    const auto odd = BRFieldMessageModel::modelWithDictionary(
        {{"imFeedComments", QVariantList{"x", QVariantMap{{"id", "c1"}}}}, {"imFeedPraises", QVariantList{7}}});
    ASSERT_EQ(odd->imFeedComments.size(), 2);
    EXPECT_TRUE(odd->imFeedComments.at(0).id.isNull());
    EXPECT_EQ(odd->imFeedComments.at(1).id, "c1");
    ASSERT_EQ(odd->imFeedPraises.size(), 1);
    EXPECT_TRUE(odd->imFeedPraises.at(0).userId.isNull());

    // Numbers become plain text: 42 gives "42", and the double 1700000000123.0 gives all thirteen
    // digits without a decimal point or an exponent. An empty feedImgs must give no photos,
    // although splitting an empty QString normally yields one empty entry. A value that cannot
    // become text, such as the map under userId, leaves a null string, as a missing key does.
    const auto post = BRFieldMessageModel::modelWithDictionary(
        {{"feedId", 42}, {"createTime", 1700000000123.0}, {"feedImgs", ""}, {"userId", QVariantMap{}}});
    EXPECT_EQ(post->feedId, "42");
    EXPECT_EQ(post->createTime, "1700000000123");
    EXPECT_TRUE(post->feedImgs.isEmpty());
    EXPECT_TRUE(post->userId.isNull());
    EXPECT_TRUE(post->feedText.isNull());
    EXPECT_TRUE(post->imFeedComments.isEmpty());
    EXPECT_TRUE(post->imFeedPraises.isEmpty());

    const BRMessageModel notice = BRMessageModel::initWithDictionary(
        {{"headImage", "http://h"}, {"name", "李博文"}, {"reply", ""}, {"buildTime", "1"}, {"feedText", ""}, {"feedId", ""}});
    EXPECT_EQ(notice.name, "李博文");
    EXPECT_TRUE(notice.feedId.isEmpty());
}

// Builds the dictionary of a post for the layout tests. A null text leaves the feedText key out,
// while an empty text puts it in with an empty value, so both forms can be tested. Zero photos
// join to an empty feedImgs.
QVariantMap postWith(const QString& text, int photos)
{
    QStringList urls;
    for (int i = 0; i < photos; ++i)
        urls << QStringLiteral("http://127.0.0.1/p%1.png").arg(i);
    QVariantMap d{{"feedId", "1"}, {"createTime", "1700000000000"}, {"feedImgs", urls.join(',')}};
    if (!text.isNull())
        d.insert("feedText", text);
    return d;
}

TEST(FieldLayoutTest, PhotoGridSizesFollowTheRule)
{
    const double w = Screen::bounds().width();
    // Three photos and four gaps of 10 fill the screen width. With w = 340 the side is 100.
    const double s = (w - 40) / 3;
    // Up to three photos the width grows as n * s + (n + 1) * 10 and the height is one side; zero
    // photos still give 10 by s. From four on the width is w - 20 and the height is the rows times
    // s plus 10 for each full three photos. With w = 340, four give 320 by 210, six 320 by 220 and
    // nine 320 by 330.
    const QList<std::tuple<unsigned, double, double>> cases{
        {0, 10, s},               {1, s + 20, s},           {2, 2 * s + 30, s},         {3, 3 * s + 40, s},
        {4, w - 20, 2 * s + 10},  {5, w - 20, 2 * s + 10},    {6, w - 20, 2 * s + 20},
        {7, w - 20, 3 * s + 20},  {8, w - 20, 3 * s + 20},    {9, w - 20, 3 * s + 30},
        {10, w - 20, 4 * s + 30},
    };
    for (const auto& [n, width, height] : cases) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(CirclePhotoView::sizeWithImageCount(n).width(), width);
        EXPECT_DOUBLE_EQ(CirclePhotoView::sizeWithImageCount(n).height(), height);
    }
    // Four photos are two columns, five three.
    EXPECT_DOUBLE_EQ(CirclePhotoView::frameOfPhoto(2, 4).x(), 10);
    // The first argument is a zero-based index, the second the photo count. With w = 340, index 2
    // of four opens the second row at y = 110, while index 2 of five is the third column at x =
    // 230, and index 3 of five opens the second row.
    EXPECT_DOUBLE_EQ(CirclePhotoView::frameOfPhoto(2, 4).y(), s + 10);
    EXPECT_DOUBLE_EQ(CirclePhotoView::frameOfPhoto(2, 5).x(), 2 * (s + 10) + 10);
    EXPECT_DOUBLE_EQ(CirclePhotoView::frameOfPhoto(3, 5).y(), s + 10);
}

TEST(FieldLayoutTest, PostRecordPlacesTextGridAndActionRow)
{
    const double w = Screen::bounds().width();
    const QString text = QStringLiteral("周末去爬山，山顶的风景太好了！这是一段会换行的比较长的文字，用来测量高度。");
    // Measured here and not written as a number, because the height depends on the font and the
    // screen width. The arguments must match those the record uses for its text, or the expected
    // rows below shift.
    const double textHeight = TextMeasure::measure(text, Fonts::systemFont(16), w - 20, FLT_MAX, 4).height();
    const double s = (w - 40) / 3;
    struct Case {
        const char* name;
        QString text;
        int photos;
        // A negative value marks a post without a grid, whose rectangle must then be null.
        double gridTop;
        double rowY;
    };
    // The action row is placed from the text's bottom plus the grid's height plus 10, not from the
    // grid's own bottom. With w = 340 and a text 40 high, three photos start at 107 and end at
    // 207, and the row is at 209. Without text the grid starts at 62: four photos end at 272 and
    // the row is at 279. Null and empty text are laid out alike.
    const QList<Case> cases{
        {"text only", text, 0, -1, 59 + textHeight + 10},
        {"text and three photos", text, 3, 59 + textHeight + 8, 59 + textHeight + s + 10},
        {"empty text and photos", "", 4, 62, 59 + (2 * s + 10) + 10},
        {"no text and photos", QString(), 1, 62, 59 + s + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BRFieldFrameModal frame;
        frame.setField(BRFieldMessageModel::modelWithDictionary(postWith(c.text, c.photos)));
        if (c.gridTop < 0) {
            EXPECT_TRUE(frame.thumbImageViewF.isNull());
        } else {
            EXPECT_DOUBLE_EQ(frame.thumbImageViewF.y(), c.gridTop);
            EXPECT_EQ(frame.photos.size(), c.photos);
        }
        EXPECT_DOUBLE_EQ(frame.praiseBtnF.y(), c.rowY);
        EXPECT_DOUBLE_EQ(frame.timeLabelF.y(), c.rowY);
        // The horizontal places stay the same whatever the post holds; just the row's y moves.
        EXPECT_EQ(frame.praiseBtnF, QRectF(10, c.rowY, 18, 17));
        EXPECT_EQ(frame.praiseCountLabelF, QRectF(38, c.rowY, 50, 17));
        EXPECT_EQ(frame.replyButtonF, QRectF(88, c.rowY, 16, 16));
        EXPECT_EQ(frame.replyCountLabelF, QRectF(114, c.rowY, 50, 16));
        EXPECT_EQ(frame.deleteButtonF, QRectF(194, c.rowY, 40, 20));
        // The cell ends 40 below the row's y and the white of the background 30 below it, which
        // leaves a strip of 10 under the post.
        EXPECT_DOUBLE_EQ(frame.cellHeight, c.rowY + 40);
        EXPECT_EQ(frame.backViewF, QRectF(0, 0, w, c.rowY + 30));
        EXPECT_EQ(frame.headImageViewF, QRectF(10, 10, 44, 44));
    }
}

TEST(FieldLayoutTest, CommentRecordsInBothForms)
{
    const double w = Screen::bounds().width();
    const QFont font = Fonts::systemFont(14);
    BRFeedCommentModel plain(QVariantMap{{"userName", "陈安娜"}, {"userId", "10001"}, {"replyUserId", "0"}, {"commentText", "好"}});
    BRFeedCommentModel reply(QVariantMap{{"userName", "李博文"}, {"userId", "10002"}, {"replyUserId", "10001"},
                                         {"replyUserName", "陈安娜"}, {"commentText", "一起去"}});
    // Differs from the plain comment in replyUserId alone. Just "0" selects the plain form here:
    // an empty id counts as a reply, and since no replyUserName was given the name after 回复 stays
    // empty.
    BRFeedCommentModel emptyReply = plain;
    emptyReply.replyUserId = "";
    EXPECT_EQ(BRFieldCommentFrame::lineText(plain), "陈安娜: 好");
    EXPECT_EQ(BRFieldCommentFrame::lineText(reply), "李博文 回复 陈安娜: 一起去");
    EXPECT_EQ(BRFieldCommentFrame::lineText(emptyReply), "陈安娜 回复 : 好");
    EXPECT_EQ(BRFieldCommentFrame::titleText(plain), "陈安娜");

    // No controller is set, which gives the feed form: one label holds names and text together,
    // there is no avatar, and the cell is the line's height plus 5.
    BRFieldCommentFrame feed;
    feed.setComment(reply);
    const QSizeF line = TextMeasure::measure("李博文 回复 陈安娜: 一起去", font, w - 20, FLT_MAX);
    EXPECT_EQ(feed.contentLabelF, QRectF(10, 0, line.width(), line.height()));
    EXPECT_DOUBLE_EQ(feed.cellHeight, line.height() + 5);
    EXPECT_TRUE(feed.iconViewF.isNull());
    // The two people named in the line come from different fields: the author from userId and the
    // one answered from the reply fields.
    EXPECT_EQ(feed.author().uid, "10002");
    EXPECT_EQ(feed.answered().name, "陈安娜");
}

TEST(FieldLayoutTest, PraiseRecordOfNamesAndOfNone)
{
    BRFieldPraiseFrame none;
    none.setPraises({});
    // Without praises the record takes no height, so it adds no gap.
    EXPECT_DOUBLE_EQ(none.cellHeight, 0);
    const QList<BRFeedPraiseModel> praises{BRFeedPraiseModel(QVariantMap{{"userName", "甲"}}),
                                           BRFeedPraiseModel(QVariantMap{{"userName", "乙"}})};
    // The separator follows the last name too, and the measured text below has to include it, or
    // the label's width would differ.
    EXPECT_EQ(BRFieldPraiseFrame::namesText(praises), "甲、乙、");
    BRFieldPraiseFrame two;
    two.setPraises(praises);
    const double w = Screen::bounds().width();
    const QSizeF size = TextMeasure::measure("甲、乙、", Fonts::systemFont(12), w - 114, FLT_MAX);
    EXPECT_EQ(two.praiseContentLabelF, QRectF(30, 10, size.width(), size.height()));
    // A margin of 10 above and below the names. The label starts at x = 30, which is 5 past the
    // icon's right edge at 25.
    EXPECT_DOUBLE_EQ(two.cellHeight, 10 + size.height() + 10);
    EXPECT_EQ(two.praiseIconImageViewF, QRectF(10, 10, 15, 15));
}

}  // namespace


// Belongs to the same suite as the layout tests above although it stands outside the unnamed
// namespace, since gtest groups tests by suite name.
TEST(FieldLayoutTest, CommentRecordOfThePostDetailForm)
{
    const double w = Screen::bounds().width();
    const QFont font = Fonts::systemFont(14);
    // Serves as the controller that selects the detail form. It is declared before the frames that
    // receive its address, so it outlives them.
    BRPhotoDetailViewController detail;
    const BRFeedCommentModel reply(QVariantMap{{"userName", "李博文"}, {"userId", "10002"}, {"replyUserId", "10001"},
                                               {"replyUserName", "陈安娜"}, {"commentText", "短"}});
    struct Case {
        int row;
        double iconY;
        bool header;
    };
    // Row 0 carries a header 30 high, which moves the avatar from y = 10 to y = 40. Rows 1 and 5
    // have none and must come out alike.
    for (const Case& c : {Case{0, 40, true}, Case{1, 10, false}, Case{5, 10, false}}) {
        SCOPED_TRACE(c.row);
        BRFieldCommentFrame frame;
        // The controller and the row go in before the comment, so both are known when the comment
        // is set.
        frame.setController(&detail);
        frame.setIndexPathRow(c.row);
        frame.setComment(reply);
        ASSERT_TRUE(frame.isPostDetailForm());
        EXPECT_EQ(frame.commentLF, c.header ? QRectF(15, 0, w - 15, 30) : QRectF());
        EXPECT_EQ(frame.iconViewF, QRectF(15, c.iconY, 40, 40));
        // In this form the title holds just the names, without the colon, and the text has a label
        // of its own.
        const QSizeF title = TextMeasure::measure("李博文 回复 陈安娜", font, w - 20, FLT_MAX);
        EXPECT_EQ(frame.titleLF, QRectF(65, c.iconY, title.width(), title.height()));
        // The text starts at x = 65, past the avatar's right edge at 55 and a gap of 10, and w -
        // 75 leaves 10 free on the right.
        const QSizeF text = TextMeasure::measure("短", font, w - 75, FLT_MAX);
        EXPECT_EQ(frame.contentLF, QRectF(65, c.iconY + title.height() + 10, text.width(), text.height()));
        // A short text ends above the avatar's bottom: the row is the avatar's bottom + 5.
        const double bottom = std::max(frame.contentLF.bottom(), frame.iconViewF.bottom());
        // With the avatar as the lower edge, row 0 ends at 80 and is 85 high, while rows 1 and 5
        // end at 50 and are 55 high.
        EXPECT_DOUBLE_EQ(frame.cellHeight, bottom + 5);
    }
    // The same comment without a controller falls back to the feed form, so the controller decides
    // the form and not the comment.
    BRFieldCommentFrame feed;
    feed.setComment(reply);
    EXPECT_FALSE(feed.isPostDetailForm());
}
