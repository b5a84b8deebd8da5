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
    // Both folders exist after every call, even when something removed one meanwhile.
    (void)folderForType(0);
    (void)folderForType(1);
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
                               .filePath(videoCacheType != 0 ? QStringLiteral("FriendsCircleVideo") : QStringLiteral("ChatVideo"));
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

// One download: its address, type, partial file and whether it was cancelled.
struct TOVideoNSURLCache::Download {
    QUrl url;
    int type = 0;
    std::shared_ptr<QTemporaryFile> part;
    bool cancelled = false;
    bool failed = false;
};

void TOVideoNSURLCache::download(const QString& address, int videoCacheType)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    auto download = std::make_shared<Download>();
    download->url = url;
    download->type = videoCacheType;
    m_latest = download;
    m_videoType = videoCacheType;
    begin(download);
}

void TOVideoNSURLCache::startDownLoad()
{
    if (!m_latest || !m_latest->cancelled || m_downloadTask)
        return;
    m_latest->cancelled = false;
    m_latest->failed = false;
    begin(m_latest);
}

void TOVideoNSURLCache::cancleDownLoad()
{
    if (!m_latest || !m_downloadTask)
        return;
    QNetworkReply* reply = m_downloadTask;
    m_latest->cancelled = true;
    m_resumeData.clear();
    if (m_latest->part && m_latest->part->isOpen()) {
        m_latest->part->flush();
        m_latest->part->seek(0);
        m_resumeData = m_latest->part->readAll();
    }
    m_resumeData += reply->readAll();
    m_downloadTask = nullptr;
    reply->abort();
}

void TOVideoNSURLCache::begin(const std::shared_ptr<Download>& download)
{
    QNetworkRequest request(download->url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(60000);
    QDir().mkpath(Sandbox::tmpPath());
    auto part = std::make_shared<QTemporaryFile>(QDir(Sandbox::tmpPath()).filePath(QStringLiteral("video-XXXXXX")));
    if (!part->open())
        return;
    download->part = part;
    QNetworkReply* reply = network()->get(request);
    m_downloadTask = reply;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, part, download] {
        if (download->cancelled || download->failed)
            return;
        const QByteArray bytes = reply->readAll();
        if (part->size() + bytes.size() > kMaxBytes || part->write(bytes) != bytes.size()) {
            download->failed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, part, download] {
        reply->deleteLater();
        if (m_downloadTask == reply)
            m_downloadTask = nullptr;
        if (download->part == part)
            download->part.reset();  // the partial file goes with the last reference
        if (download->cancelled || download->failed || reply->error() != QNetworkReply::NoError)
            return;
        const QByteArray rest = reply->readAll();
        if (part->write(rest) != rest.size() || part->size() == 0)
            return;
        QString suggested = reply->header(QNetworkRequest::ContentDispositionHeader).toString();
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("filename\\*?=\"?(?:UTF-8'')?([^\";]+)"), QRegularExpression::CaseInsensitiveOption)
                .match(suggested);
        suggested = match.hasMatch() ? QUrl::fromPercentEncoding(match.captured(1).toUtf8()) : download->url.fileName();
        // The folder of this download's own type, under a fresh name: nothing is overwritten.
        const QString target = QDir(folderForType(download->type)).filePath(cacheFileName(suggested));
        part->flush();
        if (QFileInfo::exists(target) || !part->rename(target))
            return;
        part->setAutoRemove(false);
        NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_DELETEFRIEND_VIDEOSUCCESS"), target);
    });
}
