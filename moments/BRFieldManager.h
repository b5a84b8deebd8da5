#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// The one client of the moments endpoints: each operation is one form POST carrying "userId"
// and its own fields; the completion gets (result, data) once, on the main queue:
// result 1 when "code" is 1 (number or text), else the integer of "code" (0 when missing or
// no number); -1 with no data when no usable reply came (no reply, an HTTP error, a body that
// is not a JSON object). It keeps nothing and shows nothing.
class BRFieldManager final {
public:
    using Completed = std::function<void(int result, const QVariant& data)>;
    // As Completed, and whether the request failed (no usable reply came): result -1 alone does
    // not tell that from a server's own code -1.
    using Answered = std::function<void(int result, const QVariant& data, bool failed)>;

    static BRFieldManager& sharedManager();

    void getFieldListWithPage(int page, Completed completed);
    void getFieldDetailWithFeedId(const QString& feedId, Completed completed);
    void getFieldDetailWithFeedId(const QString& feedId, Answered answered);
    void getFieldBackgroundWithId(const QString& friendId, Completed completed);
    void getPersonFieldListWithPage(int page, const QString& friendId, Completed completed);
    void getStrangerFieldListWithPage(int page, const QString& friendId, Completed completed);
    void getThumbAlbumWithDestId(const QString& destId, Completed completed);
    void modifyHeadImageWithUrl(const QString& imgUrl, Completed completed);
    // replyId: the user id of the comment's author answered, or "" for a comment on the post.
    void takeCommentWithFeedId(const QString& feedId, const QString& replyId, const QString& content,
                               Completed completed);
    void deleteCommentWithFeedId(const QString& feedId, const QString& commentId, Completed completed);
    void takePraiseWithFeedId(const QString& feedId, Completed completed);
    void cancelPraiseWithFeedId(const QString& feedId, Completed completed);
    void removeDynamicWithFeedId(const QString& feedId, Completed completed);
    void publishWithContent(const QString& content, const QStringList& image, Completed completed);
    void getUserInfoWithDestId(const QString& destId, Completed completed);

    // The transport of every operation above: parameters with "userId" added.
    void postDataWithInterfaceName(const QString& path, const QVariantMap& parameters, Completed completed);
    void postDataWithInterfaceName(const QString& path, const QVariantMap& parameters, Answered answered);

    // The (result, data) of a reply body, as the completion receives it; failed when the body
    // is no JSON object.
    struct Reading {
        int result = -1;
        QVariant data;
        bool failed = true;
    };
    [[nodiscard]] static Reading readReply(const QByteArray& body);

private:
    BRFieldManager() = default;
};
