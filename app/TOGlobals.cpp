#include "app/TOGlobals.h"

#include "platform/media/MovieExportSession.h"

#include "app/AppLocalizedString.h"
#include "app/DateClock.h"
#include "app/StringExtension.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

#include <QFile>
#include <QtEndian>

#include <cmath>

QString TOGlobals::timeStringForListWith(double milliseconds)
{
    const qint64 nowSeconds = DateClock::nowMs() / 1000;
    const double seconds = std::isfinite(milliseconds) ? std::trunc(milliseconds / 1000) : 0;
    qint64 elapsed = nowSeconds - qint64(seconds);
    if (elapsed < 0)
        elapsed = 0;
    if (elapsed <= 9)
        return AppLocalizedString(QStringLiteral("刚刚"));
    if (elapsed < 60)
        return QString::number(elapsed) + AppLocalizedString(QStringLiteral("秒前"));
    if (elapsed < 3600)
        return QString::number(elapsed / 60) + AppLocalizedString(QStringLiteral("分钟前"));
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(qint64(seconds) * 1000, QTimeZone::utc());
    if (elapsed < 86400)
        return DateClock::format(instant, QStringLiteral("HH:mm"));
    if (elapsed < 2592000)
        return DateClock::format(instant, QStringLiteral("M-d"));
    return DateClock::format(instant, QStringLiteral("yyyy-M-d"));
}

QString TOGlobals::serversTimeStringForListWith(double milliseconds)
{
    return timeStringForListWith(milliseconds);
}

namespace {

QString showNameKey()
{
    return QString::fromLatin1(TOGlobals::kUserShowNameGroup);
}

}  // namespace

void TOGlobals::groupShowNameAddGroupIdWith(const QString& groupId)
{
    const QString userId = StringExtension::acquireUserId();
    if (userId.isNull())
        return;
    UserDefaults& defaults = UserDefaults::standard();
    QVariantMap all = defaults.dictionaryForKey(showNameKey());
    QVariantList groups = all.value(userId).toList();
    groups.append(groupId);
    all.insert(userId, groups);
    defaults.setObject(all, showNameKey());
    defaults.synchronize();
}

void TOGlobals::groupShowNameDeleteGroupIdWith(const QString& groupId)
{
    const QString userId = StringExtension::acquireUserId();
    if (userId.isNull())
        return;
    UserDefaults& defaults = UserDefaults::standard();
    QVariantMap all = defaults.dictionaryForKey(showNameKey());
    if (!Values::isList(all.value(userId)))
        return;
    QVariantList groups = all.value(userId).toList();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (Values::string(groups.at(i)) == groupId) {
            groups.removeAt(i);
            break;
        }
    }
    all.insert(userId, groups);
    defaults.setObject(all, showNameKey());
    defaults.synchronize();
}

bool TOGlobals::groupShowNameIsShowNameIdWith(const QString& groupId)
{
    const QString userId = StringExtension::acquireUserId();
    if (userId.isNull())
        return false;
    const QVariant groups = UserDefaults::standard().dictionaryForKey(showNameKey()).value(userId);
    if (!Values::isList(groups))
        return false;
    const qint64 wanted = Values::integerValue(groupId);
    for (const QVariant& group : groups.toList()) {
        if (Values::integer(group) == wanted)
            return true;
    }
    return false;
}

namespace {

// Walks the boxes of [begin, end) and returns the offset of the payload of the first box
// of the given type, or -1.
qint64 findBox(QFile& file, qint64 begin, qint64 end, const char type[4], qint64* payloadEnd)
{
    qint64 pos = begin;
    while (pos + 8 <= end) {
        if (!file.seek(pos))
            return -1;
        const QByteArray header = file.read(16);
        if (header.size() < 8)
            return -1;
        quint64 size = qFromBigEndian<quint32>(header.constData());
        qint64 headerSize = 8;
        if (size == 1) {
            if (header.size() < 16)
                return -1;
            size = qFromBigEndian<quint64>(header.constData() + 8);
            headerSize = 16;
        } else if (size == 0) {
            size = quint64(end - pos);
        }
        if (size < quint64(headerSize) || size > quint64(end - pos))
            return -1;
        if (header.mid(4, 4) == QByteArray(type, 4)) {
            *payloadEnd = pos + qint64(size);
            return pos + headerSize;
        }
        pos += qint64(size);
    }
    return -1;
}

}  // namespace

namespace {

// Whole seconds from an MPEG-4 or QuickTime movie header; isMovie false when the file has
// no movie box (another container, or not a movie).
double movieHeaderSeconds(QFile& file, bool* isMovie)
{
    *isMovie = false;
    qint64 moovEnd = 0;
    const qint64 moov = findBox(file, 0, file.size(), "moov", &moovEnd);
    if (moov < 0)
        return 0;
    *isMovie = true;
    qint64 mvhdEnd = 0;
    const qint64 mvhd = findBox(file, moov, moovEnd, "mvhd", &mvhdEnd);
    if (mvhd < 0 || !file.seek(mvhd))
        return 0;
    const QByteArray body = file.read(std::min<qint64>(mvhdEnd - mvhd, 40));
    if (body.isEmpty())
        return 0;
    quint32 timescale = 0;
    quint64 duration = 0;
    if (body.at(0) == 1) {
        // version 1: 64-bit creation and modification times
        if (body.size() < 32)
            return 0;
        timescale = qFromBigEndian<quint32>(body.constData() + 20);
        duration = qFromBigEndian<quint64>(body.constData() + 24);
    } else {
        if (body.size() < 20)
            return 0;
        timescale = qFromBigEndian<quint32>(body.constData() + 12);
        duration = qFromBigEndian<quint32>(body.constData() + 16);
    }
    if (timescale == 0)
        return 0;
    return double(duration / timescale);
}

}  // namespace

double TOGlobals::getVideoDuration(const QUrl& fileUrl)
{
    const QString path = fileUrl.isLocalFile() ? fileUrl.toLocalFile() : fileUrl.toString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool isMovie = false;
    const double seconds = movieHeaderSeconds(file, &isMovie);
    if (isMovie)
        return seconds;
    // Other containers (Matroska, WebM …): the media framework's duration.
    file.close();
    const MovieInfo info = MovieProbe::inspect(path);
    return info.valid && info.durationMs > 0 ? double(info.durationMs / 1000) : 0;
}
