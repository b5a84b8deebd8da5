#pragma once

#include "platform/net/HttpClient.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// The app's way to the operator's API server: one POST entry that every domain manager
// uses, and the session-wide calls (server time, uploads, translation, logout). Class
// operations only; every block runs on the main queue.
class TOBusinessManager final {
public:
    TOBusinessManager() = delete;

    using Success = HttpClient::Success;
    using Failure = HttpClient::Failure;
    // (result, data): result 1 for success, -1 for failure, unless an operation says otherwise.
    using Completed = std::function<void(int result, const QVariant& data)>;

    // Sends parameters as a form POST, or as a multipart form when mediaDatas has elements:
    // a list of QImage (each sent as JPEG), or a local file (QUrl or path; only the first
    // element is sent). Exactly one block is called. A lookup (readOnly, without media) may be
    // sent again on a connection that closed before the reply; anything else goes out once.
    static void POST(const QString& path, const QVariantMap& parameters, const QVariantList& mediaDatas,
                     Success success, Failure failure, bool readOnly = false);

    static void syncServerTimeToLocalTime();
    static void upLoadImageWithImage(const QImage& image, Completed completed);
    static void upLoadImageWithArray(const QList<QImage>& images, Completed completed);
    static void upLoadProfile(const QUrl& fileUrl, const QString& extension, Completed completed);
    // Result 0 here means success, with the service's parsed reply.
    static void messageTranslateWithText(const QString& text, const QString& to, Completed completed);
    static void userLogOut();
    static void messageFavDelWithfavids(const QVariant& favids, Completed completed);
    static void messageExchangeCompleted(Completed completed);

    // Closes the socket and deletes the shared stores before a login rebuilds them.
    static void userLogin();
    // The moments feed cache and notice keys stay through logouts and logins of one account; when
    // userId is another account than the one they were gathered for, they are deleted first.
    static void takeMomentsTracesForUser(const QString& userId);
    // Deletes the four device-wide store files that a login refills.
    static void delDataBase();
    [[nodiscard]] static QString documentsPath();

    // The API base with the context path ("http://host/tvdMobile").
    [[nodiscard]] static QString apiBase();
    // The full address of a path, after the two paths that leave the API base.
    [[nodiscard]] static QUrl addressForPath(const QString& path);
    // The client configuration of the entry: form requests, JSON replies of the four types.
    [[nodiscard]] static HttpClient jsonClient();
    // The reply's "code" as the reply convention reads it: its text form's integer value.
    [[nodiscard]] static qint64 replyCode(const QVariant& reply);
    // Whether a lookup's record is the one asked for: its "id" is the asked id (as a number when
    // both are numbers, else as the same text). A reply about another record, or none, is no answer.
    [[nodiscard]] static bool recordIsAbout(const QVariant& record, const QString& asked);
    // The address of a translation request (signed, each query value escaped).
    [[nodiscard]] static QUrl translationAddress(const QString& text, const QString& to);
};
