#include "media/TOVideoNSURLCache.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <QUuid>

#include <memory>

TOVideoNSURLCache::TOVideoNSURLCache() = default;

TOVideoNSURLCache& TOVideoNSURLCache::sharedInstance()
{
    static auto* instance = new TOVideoNSURLCache;
    return *instance;
}

QNetworkAccessManager* TOVideoNSURLCache::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}

QString TOVideoNSURLCache::folderForType(int videoCacheType)
{
    const QString folder = QDir(Sandbox::documentsPath())
                               .filePath(videoCacheType == 1 ? QStringLiteral("FriendsCircleVideo") : QStringLiteral("ChatVideo"));
    QDir().mkpath(folder);
    return folder;
}

QString TOVideoNSURLCache::safeFileName(const QString& suggested)
{
    QString name = suggested;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mp4");
    return name.left(120);
}

QString TOVideoNSURLCache::cacheFileName(const QString& suggested)
{
    // The peer's name only picks among the video extensions the players know.
    static const QStringList known{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                   QStringLiteral("3gp")};
    QString extension = QFileInfo(safeFileName(suggested)).suffix().toLower();
    if (!known.contains(extension))
        extension = QStringLiteral("mp4");
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + extension;
}

void TOVideoNSURLCache::download(const QString& address, int videoCacheType)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60000);
    QNetworkReply* reply = network()->get(request);
    auto part = std::make_shared<QTemporaryFile>(QDir(Sandbox::tmpPath()).filePath(QStringLiteral("video-XXXXXX")));
    QDir().mkpath(Sandbox::tmpPath());
    if (!part->open()) {
        reply->abort();
        reply->deleteLater();
        return;
    }
    auto failed = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, part, failed] {
        const QByteArray bytes = reply->readAll();
        if (*failed)
            return;
        if (part->size() + bytes.size() > kMaxBytes || part->write(bytes) != bytes.size()) {
            *failed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, this, [reply, part, failed, url, videoCacheType] {
        reply->deleteLater();
        const QByteArray rest = reply->readAll();
        if (*failed || reply->error() != QNetworkReply::NoError || part->write(rest) != rest.size() || part->size() == 0)
            return;  // the temporary file goes with the last reference
        QString suggested = reply->header(QNetworkRequest::ContentDispositionHeader).toString();
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("filename\\*?=\"?(?:UTF-8'')?([^\";]+)"), QRegularExpression::CaseInsensitiveOption)
                .match(suggested);
        suggested = match.hasMatch() ? QUrl::fromPercentEncoding(match.captured(1).toUtf8()) : url.fileName();
        const QString target = QDir(folderForType(videoCacheType)).filePath(cacheFileName(suggested));
        part->flush();
        if (QFileInfo::exists(target) || !part->rename(target))
            return;
        part->setAutoRemove(false);
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_DELETEFRIEND_VIDEOSUCCESS"), target);
    });
}
