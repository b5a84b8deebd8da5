/*
 * Sends the app's server requests and clears what an account leaves on the device when it changes.
 * A request gets its full address from its path, goes out through a freshly configured client that
 * reads JSON, and returns through a success or failure block that turns the reply's code into a
 * small result number. POST is the shared route for plain forms, pictures and files, and the
 * upload calls build on it. Calls to outside services skip it, so they handle the loading
 * indicator themselves where they use one. Login and logout share the deletion of the local
 * databases, while moments traces are kept until a different account claims them.
 */
#include "net/TOBusinessManager.h"

#include "app/DateClock.h"
#include "app/StringMd5.h"
#include "messaging/VoiceAmr.h"
#include "net/NetIntegration.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOSocketManager.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/net/CookieStore.h"
#include "storage/FriendFieldData.h"
#include "storage/SQLiteStore.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace {

// addressForPath compares this and the next path as whole strings, so a path with anything
// appended goes to the ordinary API base instead.
const QString kVersionPath = QStringLiteral("/api/v1/app_version/update");
const QString kAddCoinPath = QStringLiteral("/Outapi/ApplePay/addCoin.html");
const QString kGroupMemberPath = QStringLiteral("/chat/getGroupMember");
// On Qt's scale of 0 to 100, so pictures are compressed strongly before they are sent.
constexpr int kJpegQuality = 30;

// The files a login or logout deletes, each with the journals SQLite may leave beside it.
const char* const kSharedStores[] = {"/DataStored.db", "/ContactData.db", "/GroupData.db", "/TopListData.db"};

// The user defaults key naming the account the moments feed cache and notice keys were gathered for.
const QString kMomentsTracesOwner = QStringLiteral("momentsTracesOwner");

// Clears the cached feeds and the notice keys together, so that neither outlives the other. The
// owner key is left alone: takeMomentsTracesForUser writes it afterwards.
void forgetMomentsTraces()
{
    FriendFieldData::sharedInstance().deleteAllFeeds();
    UserDefaults& defaults = UserDefaults::standard();
    for (const char* key : {"about_me_messages", "history_messages", "BRUnReadMessageCount", "BRFieldHasNewMessage"})
        defaults.removeObjectForKey(QLatin1String(key));
    defaults.synchronize();
}

// Encodes in memory. An image without an alpha channel is saved directly; one with alpha goes
// through an opaque copy first.
QByteArray jpegData(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.hasAlphaChannel()) {
        image.save(&buffer, "JPEG", kJpegQuality);
        return bytes;
    }
    // JPEG has no alpha: flatten onto white.
    QImage flat(image.size(), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill must come before the drawing. Black at
    // half opacity, for example, ends up mid-grey.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    // Ends the painting before the image is read for saving.
    painter.end();
    flat.save(&buffer, "JPEG", kJpegQuality);
    return bytes;
}

// Tests the stored type only: a null QImage still counts as an image, which is why POST checks
// isNull separately.
bool isImage(const QVariant& v)
{
    return v.typeId() == QMetaType::QImage;
}

QString localFilePath(const QVariant& v)
{
    if (v.typeId() == QMetaType::QUrl) {
        const QUrl url = v.toUrl();
        return url.isLocalFile() ? url.toLocalFile() : QString();
    }
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        const QUrl url(text);
        return url.isLocalFile() ? url.toLocalFile() : text;
    }
    return {};
}

// A multipart POST whose file could not be made into a part fails before anything is sent.
void failWithoutSending(const QUrl& url, const QString& why, const TOBusinessManager::Failure& failure)
{
    // Reported as a transport error, so the caller's failure block handles it just like a request
    // that failed on the way.
    HttpClient::reportFailure(url, "POST", HttpError{HttpError::Kind::Transport, 0, why}, failure);
}

// toMap gives an empty map for anything that is not a map, so a reply lacking either level yields
// an invalid value and needs no checks here.
QVariant dataField(const QVariant& reply, const QString& key)
{
    return reply.toMap().value(QStringLiteral("data")).toMap().value(key);
}

// Reduces a reply to 1 or -1: {"code": 1, "data": {"info": X}} calls completed(1, X). With any
// other code the info is still handed over, beside -1; a failed request gives -1 and no data. An
// empty media list makes POST send a plain form.
void upload(const QVariantMap& parameters, const QVariantList& media, const TOBusinessManager::Completed& completed)
{
    TOBusinessManager::POST(
        QStringLiteral("/chat/uploadImage"), parameters, media,
        [completed](HttpOperation&, const QVariant& reply) {
            const QVariant info = dataField(reply, QStringLiteral("info"));
            if (completed)
                completed(TOBusinessManager::replyCode(reply) == 1 ? 1 : -1, info);
        },
        [completed](HttpOperation&, const HttpError&) {
            if (completed)
                completed(-1, {});
        });
}

}  // namespace

// The two settings are joined without a separator, and paths are appended the same way, so each
// piece must bring its own slash.
QString TOBusinessManager::apiBase()
{
    return Config::string(QStringLiteral("server/apiBase")) + Config::string(QStringLiteral("server/contextPath"));
}

QUrl TOBusinessManager::addressForPath(const QString& path)
{
    if (path == kVersionPath)
        return QUrl(Config::string(QStringLiteral("server/versionBase")) + path);
    if (path == kAddCoinPath)
        return QUrl(Config::string(QStringLiteral("server/partnerPayBase")) + path);
    return QUrl(apiBase() + path);
}

// A new client on each call, so a setting made for one request, such as read-only, cannot carry
// over to the next. The accepted types include text/plain and text/html, so JSON sent under those
// labels is still parsed.
HttpClient TOBusinessManager::jsonClient()
{
    HttpClient client;
    client.setRequestFormat(HttpClient::RequestFormat::Form);
    client.setResponseFormat(HttpClient::ResponseFormat::Json);
    client.setAcceptableContentTypes({QStringLiteral("text/plain"), QStringLiteral("text/json"),
                                      QStringLiteral("application/json"), QStringLiteral("text/html")});
    return client;
}

// Goes through text, so that a code sent as the number 1 and one sent as "1" compare equal.
qint64 TOBusinessManager::replyCode(const QVariant& reply)
{
    return Values::integerValue(Values::string(reply.toMap().value(QStringLiteral("code"))));
}

// Compares as numbers when both ids parse as such, so "007" matches "7"; otherwise the trimmed
// texts must be identical. An empty id never matches, even when the asked id is empty too.
bool TOBusinessManager::recordIsAbout(const QVariant& record, const QString& asked)
{
    if (!Values::isMap(record))
        return false;
    const QString id = Values::string(record.toMap().value(QStringLiteral("id"))).trimmed();
    const QString wanted = asked.trimmed();
    bool idIsNumber = false;
    bool wantedIsNumber = false;
    const qint64 idNumber = id.toLongLong(&idIsNumber);
    const qint64 wantedNumber = wanted.toLongLong(&wantedIsNumber);
    if (idIsNumber && wantedIsNumber)
        return idNumber == wantedNumber;
    return !id.isEmpty() && id == wanted;
}

// Without media the parameters go as an ordinary form, and readOnly applies only there. With
// media, the type of the first item decides the body: an image means that the images in the list
// are sent, anything else means that the first item alone is sent as a file.
void TOBusinessManager::POST(const QString& path, const QVariantMap& parameters, const QVariantList& mediaDatas,
                             Success success, Failure failure, bool readOnly)
{
    const QUrl url = addressForPath(path);
    HttpClient client = jsonClient();
    if (mediaDatas.isEmpty()) {
        client.setReadOnly(readOnly);
        client.POST(
            url, parameters,
            [success](HttpOperation& op, const QVariant& reply) {
                // Hidden before the caller's block runs, so an indicator which that block puts up
                // stays visible.
                NetIntegration::instance().hideLoading();
                if (success)
                    success(op, reply);
            },
            [failure](HttpOperation& op, const HttpError& error) {
                NetIntegration::instance().hideLoading();
                if (failure)
                    failure(op, error);
            });
        return;
    }

    // The member list of a group is fetched under a loading indicator of its own screen.
    const bool hides = path != kGroupMemberPath;
    // Generic because the success block takes a reply and the failure block an error. The
    // indicator is handled even when the caller passed no block.
    auto done = [hides](auto&& block, HttpOperation& op, const auto& value) {
        if (hides)
            NetIntegration::instance().hideLoading();
        if (block)
            block(op, value);
    };
    auto onSuccess = [done, success](HttpOperation& op, const QVariant& reply) { done(success, op, reply); };
    auto onFailure = [done, failure](HttpOperation& op, const HttpError& error) { done(failure, op, error); };

    HttpClient::BodyBuilder builder;
    if (isImage(mediaDatas.first())) {
        QList<QByteArray> parts;
        for (const QVariant& item : mediaDatas) {
            // A missing picture cannot be encoded; it is left out rather than sent empty.
            if (!isImage(item) || item.value<QImage>().isNull())
                continue;
            parts << jpegData(item.value<QImage>());
        }
        // The encoded parts are captured by value, so the body does not depend on the caller's
        // images still existing when it is built.
        builder = [parts](MultipartFormData& form) {
            for (const QByteArray& jpeg : parts)
                form.appendPartWithFileData(jpeg, QStringLiteral("fileUpload"), QStringLiteral("headImage.jpg"),
                                            QStringLiteral("image/jpeg"));
        };
    } else {
        const QString file = localFilePath(mediaDatas.first());
        const QString extension = QFileInfo(file).suffix();
        QFile input(file);
        // The path is checked and opened before any request is made. The failure goes through
        // onFailure, not the bare block, so the loading indicator is handled here as well.
        if (file.isEmpty() || !input.open(QIODevice::ReadOnly)) {
            failWithoutSending(url, QStringLiteral("the file to upload cannot be read"), onFailure);
            return;
        }
        const QByteArray bytes = input.readAll();
        QByteArray data;
        QString fileName;
        QString mimeType;
        // MP4 is recognised by the file's own extension, WAV by the "fileExt" parameter; both are
        // sent byte for byte. Whatever matches neither is treated as a voice recording and
        // converted to AMR.
        if (extension == QLatin1String("mp4")) {
            data = bytes;
            fileName = QStringLiteral("video.mp4");
            mimeType = extension;
        } else if (Values::string(parameters.value(QStringLiteral("fileExt"))) == QLatin1String("wav")) {
            data = bytes;
            fileName = QStringLiteral("voice.wav");
            mimeType = QStringLiteral("wav");
        } else {
            data = encodeVoiceAmr(bytes, 1, 16);
            // An empty result means there was nothing to convert, so the upload ends here as a
            // failure instead of sending an empty voice part.
            if (data.isEmpty()) {
                failWithoutSending(url, QStringLiteral("the voice file holds no audio to convert"), onFailure);
                return;
            }
            fileName = QStringLiteral("voice.amr");
            mimeType = QStringLiteral("amr");
        }
        builder = [data, fileName, mimeType](MultipartFormData& form) {
            form.appendPartWithFileData(data, QStringLiteral("fileUpload"), fileName, mimeType);
        };
    }
    client.POST(url, parameters, builder, onSuccess, onFailure);
}

// Stores how far the server's clock is ahead of the phone's, in milliseconds, as text under
// "syncTime". A server time of 1700000005000 against a phone time of 1700000000000 stores "5000";
// a phone running ahead gives a negative number. A failed request or a refusing code leaves the
// earlier value in place.
void TOBusinessManager::syncServerTimeToLocalTime()
{
    jsonClient().GET(addressForPath(QStringLiteral("/chat/getServerTime")), {},
                     [](HttpOperation&, const QVariant& reply) {
                         if (replyCode(reply) != 1)
                             return;
                         const qint64 server = Values::integerValue(
                             Values::string(reply.toMap().value(QStringLiteral("data"))));
                         // Read when the reply arrives, so the reply's travel time is part of the
                         // stored difference.
                         const qint64 phone = DateClock::now().toMSecsSinceEpoch();
                         if (server == 0 || phone == 0)
                             return;
                         UserDefaults::standard().setString(QString::number(server - phone), QStringLiteral("syncTime"));
                         UserDefaults::standard().synchronize();
                     },
                     nullptr);
}

void TOBusinessManager::upLoadImageWithImage(const QImage& image, Completed completed)
{
    upload({{QStringLiteral("fileExt"), QStringLiteral("png")}}, {QVariant::fromValue(image)}, completed);
}

void TOBusinessManager::upLoadImageWithArray(const QList<QImage>& images, Completed completed)
{
    QVariantList media;
    for (const QImage& image : images)
        media << QVariant::fromValue(image);
    upload({{QStringLiteral("fileExt"), QStringLiteral("png")}}, media, completed);
}

// The extension travels as "fileExt", where "wav" makes POST send the file unconverted. For MP4 it
// is the name in fileUrl that counts.
void TOBusinessManager::upLoadProfile(const QUrl& fileUrl, const QString& extension, Completed completed)
{
    upload({{QStringLiteral("fileExt"), extension}}, {fileUrl}, completed);
}

QUrl TOBusinessManager::translationAddress(const QString& text, const QString& to)
{
    const QString appId = Config::string(QStringLiteral("translation/baiduAppId"));
    const QString salt = Config::string(QStringLiteral("translation/baiduSalt"));
    const QString key = Config::string(QStringLiteral("translation/baiduSecretKey"));
    // The service signs the text as it is, before escaping.
    const QString sign = StringMd5::md5(appId + text + salt + key);
    // Escapes each value, so that an "&" or "=" in the text cannot split the query. The escaped
    // form is pure ASCII, so the Latin-1 conversions lose nothing.
    const auto value = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    // All values must go in through this one arg call, which replaces the markers in a single
    // pass. Escaped text holds sequences such as "%3A" for a colon, and chained arg calls would
    // take its "%3" for a marker.
    const QString query = QStringLiteral("q=%1&from=auto&to=%2&appid=%3&salt=%4&sign=%5")
                              .arg(value(text), value(to), value(appId), value(salt), value(sign));
    // The query is already escaped, so the address is parsed as encoded.
    return QUrl::fromEncoded(Config::string(QStringLiteral("translation/baiduBase")).toUtf8()
                             + "/api/trans/vip/translate?" + query.toLatin1());
}

// Result 0 means only that a reply arrived and was parsed. It is passed on whole, without a look
// at its content, so the caller must check it for an error from the service.
void TOBusinessManager::messageTranslateWithText(const QString& text, const QString& to, Completed completed)
{
    jsonClient().GET(
        translationAddress(text, to), {},
        [completed](HttpOperation&, const QVariant& reply) {
            if (completed)
                completed(0, reply);
        },
        [completed](HttpOperation&, const HttpError&) {
            if (completed)
                completed(-1, {});
        });
}

// Ends the session locally and finishes on the login page, after the cookies, session keys and
// databases have been dealt with. The moments notice keys and their owner key are not removed
// here: they stay until takeMomentsTracesForUser sees a different user.
void TOBusinessManager::userLogOut()
{
    CookieStore::shared().deleteAllCookies();

    UserDefaults& defaults = UserDefaults::standard();
    // The session tokens end with the session as well: no secret of it stays on disk.
    for (const char* key : {"cookie", "login", "phoneAndArea", "first", "userInfo", "USERLogin_phonePwd", "token",
                            "lyToken"})
        defaults.removeObjectForKey(QLatin1String(key));
    defaults.synchronize();

    NetIntegration::instance().deletePushAlias(123);
    delDataBase();
    // The empty completion drops the result, so the logout does not depend on it.
    TOAboutLoginManager::updateVoIPTokenToServerDeviceToken(QString(), [](int, const QVariant&) {});
    TOSocketManager::sharedInstance().disconnect();
    NetIntegration::instance().setApplicationBadge(0);
    NetIntegration::instance().setPushServiceBadge(0);
    NetIntegration::instance().goToLoginPage();
}

// Here the code sits inside "state", and 0 is success: completed gets 0 with the data, 1 with the
// state when the server refuses, or -1 when the request fails. Note that 1 means success in the
// upload calls.
void TOBusinessManager::messageFavDelWithfavids(const QVariant& favids, Completed completed)
{
    POST(
        QStringLiteral("/user/api/messageFavDel"), {{QStringLiteral("favids"), favids}}, {},
        [completed](HttpOperation&, const QVariant& reply) {
            const QVariant state = reply.toMap().value(QStringLiteral("state"));
            if (!completed)
                return;
            if (replyCode(state) != 0)
                completed(1, state);
            else
                completed(0, reply.toMap().value(QStringLiteral("data")));
        },
        [completed](HttpOperation&, const HttpError&) {
            if (completed)
                completed(-1, {});
        });
}

// The address comes from its own setting, so this bypasses POST and must hide the indicator on
// both outcomes itself. Code 0 is success, and the reply's message is handed over with either
// result.
void TOBusinessManager::messageExchangeCompleted(Completed completed)
{
    NetIntegration::instance().showLoading();
    const QUrl url(Config::string(QStringLiteral("exchange/base")) + QStringLiteral("/exchange.php"));
    jsonClient().POST(
        url, {{QStringLiteral("key"), Config::string(QStringLiteral("exchange/partnerKey"))}},
        [completed](HttpOperation&, const QVariant& reply) {
            NetIntegration::instance().hideLoading();
            const QVariant message = reply.toMap().value(QStringLiteral("message"));
            if (completed)
                completed(replyCode(reply) == 0 ? 0 : -1, message);
        },
        [completed](HttpOperation&, const HttpError&) {
            NetIntegration::instance().hideLoading();
            if (completed)
                completed(-1, {});
        });
}

// Closes the previous connection before the previous account's databases are deleted.
void TOBusinessManager::userLogin()
{
    TOSocketManager::sharedInstance().disconnect();
    delDataBase();
}

// Keeps the traces when the same user signs in again and clears them for another one.
void TOBusinessManager::takeMomentsTracesForUser(const QString& userId)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (defaults.stringForKey(kMomentsTracesOwner) == userId)
        return;
    // Traces of no recorded account are treated as another account's.
    forgetMomentsTraces();
    // Recorded only after the clearing, so the new owner's name is not set while the old traces
    // are still there.
    defaults.setString(userId, kMomentsTracesOwner);
    defaults.synchronize();
}

// Deletes the shared stores from the documents directory. Each name is tried with four endings,
// the empty one being the database itself: "/DataStored.db" also covers "/DataStored.db-journal",
// "-wal" and "-shm". A journal left behind could otherwise be taken for part of a new database of
// the same name. Files that do not exist are skipped.
void TOBusinessManager::delDataBase()
{
    // The account is changing or ending: its open database files close before any goes.
    SQLiteStore::closeAllConnections();
    const QString documents = documentsPath();
    for (const char* name : kSharedStores) {
        const QString path = documents + QLatin1String(name);
        for (const QString& suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFile::exists(path + suffix))
                QFile::remove(path + suffix);
        }
    }
}

QString TOBusinessManager::documentsPath()
{
    return Sandbox::documentsPath();
}
