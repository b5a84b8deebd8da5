#include "platform/foundation/Values.h"
#include "platform/socketio/SocketIOPacket.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Type = SocketIOPacket::Type;

struct DecodeCase {
    const char* text;
    Type type;
    const char* nsp;
    qint64 id;
    int attachments;
    const char* json;   // the payload as compact JSON; "" for none
};

class PacketDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(PacketDecode, ReadsEveryField)
{
    const DecodeCase& c = GetParam();
    QString error;
    const auto packet = SocketIOPacket::decode(QString::fromUtf8(c.text), &error);
    ASSERT_TRUE(packet) << c.text << ": " << error.toStdString();
    EXPECT_EQ(packet->type, c.type);
    EXPECT_EQ(packet->nsp, QString::fromUtf8(c.nsp));
    EXPECT_EQ(packet->id, c.id);
    EXPECT_EQ(packet->attachments, c.attachments);
    if (*c.json == '\0') {
        EXPECT_FALSE(packet->data.isValid());
    } else {
        // Wrapped in a list so that bare values compare too.
        EXPECT_EQ(Values::toJson(QVariantList{packet->data}), "[" + QByteArray(c.json) + "]");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Packets, PacketDecode,
    testing::Values(
        DecodeCase{R"(2["chat",{"msgId":"m1"}])", Type::Event, "/", -1, 0, R"(["chat",{"msgId":"m1"}])"},
        DecodeCase{R"(212["foo"])", Type::Event, "/", 12, 0, R"(["foo"])"},
        DecodeCase{R"(2/admin,13["foo",1.5,null])", Type::Event, "/admin", 13, 0, R"(["foo",1.5,null])"},
        DecodeCase{R"(312[])", Type::Ack, "/", 12, 0, "[]"},
        DecodeCase{R"(3/admin,0["bar"])", Type::Ack, "/admin", 0, 0, R"(["bar"])"},
        DecodeCase{"0", Type::Connect, "/", -1, 0, ""},
        DecodeCase{R"(0{"sid":"wZX3oN0bSVIhsaknAAAI"})", Type::Connect, "/", -1, 0, R"({"sid":"wZX3oN0bSVIhsaknAAAI"})"},
        DecodeCase{"0/admin,", Type::Connect, "/admin", -1, 0, ""},
        DecodeCase{"0/admin", Type::Connect, "/admin", -1, 0, ""},
        DecodeCase{"0/admin?token=1,", Type::Connect, "/admin", -1, 0, ""},
        DecodeCase{"1", Type::Disconnect, "/", -1, 0, ""},
        DecodeCase{"1/admin,", Type::Disconnect, "/admin", -1, 0, ""},
        DecodeCase{R"(4{"message":"Not authorized"})", Type::ConnectError, "/", -1, 0, R"({"message":"Not authorized"})"},
        DecodeCase{R"(4"Not authorized")", Type::ConnectError, "/", -1, 0, R"("Not authorized")"},
        DecodeCase{R"(51-["baz",{"_placeholder":true,"num":0}])", Type::BinaryEvent, "/", -1, 1,
                   R"(["baz",{"_placeholder":true,"num":0}])"},
        DecodeCase{R"(61-15["bar",{"_placeholder":true,"num":0}])", Type::BinaryAck, "/", 15, 1,
                   R"(["bar",{"_placeholder":true,"num":0}])"},
        DecodeCase{"2[\"聊天\",\"😀\"]", Type::Event, "/", -1, 0, "[\"聊天\",\"😀\"]"}));

class PacketRejects : public testing::TestWithParam<const char*> {};

TEST_P(PacketRejects, WithAReason)
{
    QString error;
    EXPECT_FALSE(SocketIOPacket::decode(QString::fromUtf8(GetParam()), &error)) << GetParam();
    EXPECT_FALSE(error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, PacketRejects,
    testing::Values("", "7", "x", "-1", "2", "2[", "2{}", "2[]", "2[1]", "2[null]", "2\"chat\"", "3[]", "312{}",
                    "312\"x\"", "2abc", "29999999999999999999[\"a\"]", "2[\"a\"]trailing", "5[\"a\"]",
                    "51[\"a\"]", "5x-[\"a\"]", "646346463515436-1[\"a\"]", "01[]", "1/admin,5", "2/admin,", "2   "));

TEST(SocketIOPacket, ARefusedPayloadStillNamesTheHeader)
{
    const QString deep = QStringLiteral("21") + QString(3000, QLatin1Char('[')) + QString(3000, QLatin1Char(']'));
    const struct {
        QString text;
        Type type;
        qint64 id;  // -1: the header was not read (or has none)
        int attachments;
    } cases[] = {
        {deep, Type::Event, 1, 0},
        {QStringLiteral("2/chat,7[\"a\""), Type::Event, 7, 0},
        {QStringLiteral("212[1]"), Type::Event, 12, 0},
        {QStringLiteral("52-9{x"), Type::BinaryEvent, 9, 2},
        {QStringLiteral("29999999999999999999[\"a\"]"), Type::Event, -1, 0},
        {QStringLiteral("7[\"a\"]"), Type::Event, -1, 0},
    };
    for (const auto& c : cases) {
        SocketIOPacket header;
        EXPECT_FALSE(SocketIOPacket::decode(c.text, nullptr, &header)) << c.text.left(40).toStdString();
        EXPECT_EQ(header.type, c.type) << c.text.left(40).toStdString();
        EXPECT_EQ(header.id, c.id) << c.text.left(40).toStdString();
        EXPECT_EQ(header.attachments, c.attachments) << c.text.left(40).toStdString();
        EXPECT_FALSE(header.data.isValid());
    }
}

TEST(SocketIOPacket, EncodesTheWireForm)
{
    const QVariantList event{QStringLiteral("chat"), QVariantMap{{QStringLiteral("msgId"), QStringLiteral("m1")}}};
    EXPECT_EQ(SocketIOPacket({Type::Event, "/", -1, 0, event}).encode(), R"(2["chat",{"msgId":"m1"}])");
    EXPECT_EQ(SocketIOPacket({Type::Event, "/admin", 7, 0, QVariantList{"x"}}).encode(), R"(2/admin,7["x"])");
    EXPECT_EQ(SocketIOPacket({Type::Ack, "/", 7, 0, QVariantList{}}).encode(), "37[]");
    EXPECT_EQ(SocketIOPacket({Type::Ack, "/", 0, 0, QVariantList{2, "m"}}).encode(), R"(30[2,"m"])");
    EXPECT_EQ(SocketIOPacket({Type::Connect, "/", -1, 0, {}}).encode(), "0");
    EXPECT_EQ(SocketIOPacket({Type::Connect, "/admin", -1, 0, {}}).encode(), "0/admin,");
    EXPECT_EQ(SocketIOPacket({Type::Disconnect, "/", -1, 0, {}}).encode(), "1");
}

// The payload as the JSON document writes it: the text the encoder gave before it wrote payloads
// itself, and must still give.
QString documentText(const QVariant& data)
{
    const QJsonValue json = QJsonValue::fromVariant(data);
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    return {};
}

TEST(SocketIOPacket, WritesPayloadsAsTheJsonDocumentDoes)
{
    const QString lone[] = {QString(QChar(0xd83d)), QString(QChar(0xde00)), QString(QChar(0xde00)) + QChar(0xd83d),
                            QStringLiteral("a") + QChar(0xd83d) + QStringLiteral("b")};
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls.append(QChar(c));
    controls += QStringLiteral("\x7f\u0080\u2028\u2029\ufeff\ufffe\uffff");
    QVariantMap chat{{"fromId", "10001"},        {"destId", "10002"},   {"devType", "2"},
                     {"fromType", "1"},          {"sendTime", "1700000000000"}, {"messageType", "33"},
                     {"content", R"([{"id":"U-1"}])"}, {"msgId", "8F0C-1"}, {"imageIconUrl", ""},
                     {"language_type", 3},       {"sendStatus", 0},     {"fromName", "小李 😀"}};
    const QVariantList payloads[] = {
        {"chat", chat},
        {"chat", QVariantMap{}},
        {},
        {QVariantList{}, QVariantMap{{"", ""}}, QStringList{}, QStringList{"a", "\"b\"", "丙"}},
        {"escapes \" \\ / \b \f \n \r \t", controls, lone[0], lone[1], lone[2], lone[3]},
        {QString(), QString(""), QVariant(), QVariant::fromValue(nullptr), true, false},
        {0, -1, 2147483647, int(-2147483647 - 1), 4294967295u, 9007199254740993LL, -9223372036854775807LL - 1,
         std::numeric_limits<qint64>::max()},
        {"emoji 😀 and 中文 and ü", QVariantMap{{"ключ", "значение"}, {"Zeta", 1}, {"alpha", 2}, {"é", 3}}},
        {QVariantMap{{"a", QVariantList{QVariantMap{{"b", QVariantList{QVariantList{}, QVariantMap{}}}}}}}},
        // Shapes the direct writer leaves to the document: the same text still.
        {1.5, 3.0, -0.0, 1e300, 0.1, std::numeric_limits<double>::infinity(), qQNaN()},
        {QVariantHash{{"b", 1}, {"a", 2}}, QByteArray("bytes"), QDateTime(), QVariant::fromValue(quint64(1) << 63)},
        {QVariantMap{{"deep", QVariantList{1, QVariantMap{{"x", 0.25}}}}}},
    };
    for (const QVariantList& items : payloads) {
        for (const QVariant& data : {QVariant(items), QVariant(QVariantMap{{"items", items}})}) {
            const SocketIOPacket packet{Type::Event, "/", 5, 0, data};
            EXPECT_EQ(packet.encode(), "25" + documentText(data)) << documentText(data).toStdString();
        }
    }
    // Nesting past the direct writer's depth.
    QVariant nested = QVariantList{"core"};
    for (int i = 0; i < 100; ++i)
        nested = QVariantList{nested};
    EXPECT_EQ(SocketIOPacket({Type::Event, "/", -1, 0, nested}).encode(), "2" + documentText(nested));
    // A payload that is neither a list nor a map writes nothing, as before.
    for (const QVariant& data : {QVariant(QStringLiteral("text")), QVariant(7), QVariant(QVariantHash{{"a", 1}})})
        EXPECT_EQ(SocketIOPacket({Type::Ack, "/", 1, 0, data}).encode(), "31" + documentText(data));
}

TEST(SocketIOPacket, RoundTripsEventsAndAcks)
{
    const QVariantList items{QStringLiteral("chat"),
                             QVariantMap{{"content", "你好 \"quoted\" \\ \n"}, {"sendStatus", 0}, {"nested", QVariantList{1, 2}}},
                             QString(), 12345678901234LL, true};
    for (const SocketIOPacket& original :
         {SocketIOPacket{Type::Event, "/", 42, 0, items}, SocketIOPacket{Type::Ack, "/chat", 3, 0, items}}) {
        const auto decoded = SocketIOPacket::decode(original.encode());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->type, original.type);
        EXPECT_EQ(decoded->nsp, original.nsp);
        EXPECT_EQ(decoded->id, original.id);
        EXPECT_EQ(Values::toJson(decoded->data), Values::toJson(original.data));
    }
}

TEST(SocketIOPacket, SplitsEventNameFromItems)
{
    const auto packet = SocketIOPacket::decode(QStringLiteral(R"(2["chat",{"a":1},2])"));
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->eventName(), "chat");
    EXPECT_EQ(Values::toJson(packet->eventItems()), R"([{"a":1},2])");
}

}  // namespace
