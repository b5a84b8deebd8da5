#include "moments/BRFieldManager.h"

#include "app/StringExtension.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Values.h"

#include <QJsonDocument>
#include <QJsonObject>

BRFieldManager& BRFieldManager::sharedManager()
{
    static BRFieldManager manager;
    return manager;
}

BRFieldManager::Reading BRFieldManager::readReply(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QVariantMap object = document.object().toVariantMap();
    Reading reading;
    const QVariant code = object.value(QStringLiteral("code"));
    // A code that is neither a number nor a decimal text counts as 0.
    reading.result = code.isValid() ? int(Values::integerValue(Values::describe(code))) : 0;
    reading.data = object.value(QStringLiteral("data"));
    reading.failed = false;
    return reading;
}

void BRFieldManager::postDataWithInterfaceName(const QString& path, const QVariantMap& parameters,
                                               Completed completed)
{
    postDataWithInterfaceName(path, parameters, Answered([completed = std::move(completed)](int result, const QVariant& data, bool) {
                                  if (completed)
                                      completed(result, data);
                              }));
}

void BRFieldManager::postDataWithInterfaceName(const QString& path, const QVariantMap& parameters,
                                               Answered answered)
{
    QVariantMap fields = parameters;
    fields.insert(QStringLiteral("userId"), StringExtension::acquireUserId());
    TOBusinessManager::POST(
        path, fields, {},
        [answered](HttpOperation& operation, const QVariant&) {
            const Reading reading = readReply(operation.responseData());
            // An unreadable body carries no data; a server's own code -1 keeps its data.
            if (answered)
                answered(reading.result, reading.data, reading.failed);
        },
        [answered](HttpOperation&, const HttpError&) {
            if (answered)
                answered(-1, {}, true);
        });
}

void BRFieldManager::getFieldListWithPage(int page, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/feed/getFeed"), {{QStringLiteral("pageNo"), QString::number(page)}},
                              std::move(completed));
}

void BRFieldManager::getFieldDetailWithFeedId(const QString& feedId, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/feed/getOneFeed"), {{QStringLiteral("feedId"), feedId}},
                              std::move(completed));
}

void BRFieldManager::getFieldDetailWithFeedId(const QString& feedId, Answered answered)
{
    postDataWithInterfaceName(QStringLiteral("/feed/getOneFeed"), {{QStringLiteral("feedId"), feedId}},
                              std::move(answered));
}

void BRFieldManager::getFieldBackgroundWithId(const QString& friendId, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/feed/getBackImage"), {{QStringLiteral("friendId"), friendId}},
                              std::move(completed));
}

void BRFieldManager::getPersonFieldListWithPage(int page, const QString& friendId, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/feed/getMyFeed"),
                              {{QStringLiteral("pageNo"), QString::number(page)}, {QStringLiteral("friendId"), friendId}},
                              std::move(completed));
}

void BRFieldManager::getStrangerFieldListWithPage(int page, const QString& friendId, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/feed/getFriendFeed"),
                              {{QStringLiteral("pageNo"), QString::number(page)}, {QStringLiteral("friendId"), friendId}},
                              std::move(completed));
}

void BRFieldManager::getThumbAlbumWithDestId(const QString& destId, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/feed/getFeedAlbum"), {{QStringLiteral("destId"), destId}},
                              std::move(completed));
}

void BRFieldManager::modifyHeadImageWithUrl(const QString& imgUrl, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/feed/changeBackImage"), {{QStringLiteral("imgUrl"), imgUrl}},
                              std::move(completed));
}

void BRFieldManager::takeCommentWithFeedId(const QString& feedId, const QString& replyId, const QString& content,
                                           Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/feed/addFeedComment"),
                              {{QStringLiteral("feedId"), feedId},
                               {QStringLiteral("replyId"), replyId},
                               {QStringLiteral("text"), content}},
                              std::move(completed));
}

void BRFieldManager::deleteCommentWithFeedId(const QString& feedId, const QString& commentId, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/feed/deleteComment"),
                              {{QStringLiteral("feedId"), feedId}, {QStringLiteral("commentId"), commentId}},
                              std::move(completed));
}

void BRFieldManager::takePraiseWithFeedId(const QString& feedId, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/feed/addFeedPraise"), {{QStringLiteral("feedId"), feedId}},
                              std::move(completed));
}

void BRFieldManager::cancelPraiseWithFeedId(const QString& feedId, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/feed/canclePraise"), {{QStringLiteral("feedId"), feedId}},
                              std::move(completed));
}

void BRFieldManager::removeDynamicWithFeedId(const QString& feedId, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/feed/deleteFeed"), {{QStringLiteral("feedId"), feedId}},
                              std::move(completed));
}

void BRFieldManager::publishWithContent(const QString& content, const QStringList& image, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/feed/addFeed"),
                              {{QStringLiteral("text"), content}, {QStringLiteral("images"), image.join(QLatin1Char(','))}},
                              std::move(completed));
}

void BRFieldManager::getUserInfoWithDestId(const QString& destId, Completed completed)
{
    postDataWithInterfaceName(QStringLiteral("/chat/getUserById"), {{QStringLiteral("destId"), destId}},
                              std::move(completed));
}
