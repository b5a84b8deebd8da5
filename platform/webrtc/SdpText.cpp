#include "platform/webrtc/SdpText.h"

#include <QRegularExpression>
#include <QStringList>

namespace SdpText {

namespace {

QStringList rowsOf(const QString& sdp)
{
    return sdp.split(QRegularExpression(QStringLiteral("\r?\n")));
}

}  // namespace

QList<MediaLine> mediaLines(const QString& sdp)
{
    QList<MediaLine> lines;
    for (const QString& row : rowsOf(sdp)) {
        if (row.startsWith(QLatin1String("m="))) {
            lines.append({row.mid(2).section(QLatin1Char(' '), 0, 0), {}, true});
        } else if (!lines.isEmpty()) {
            if (row.startsWith(QLatin1String("a=mid:")))
                lines.last().mid = row.mid(6).trimmed();
            else if (row == QLatin1String("a=recvonly") || row == QLatin1String("a=inactive"))
                lines.last().sends = false;
        }
    }
    return lines;
}

int payloadType(const QString& sdp, const QString& mediaKind, const QString& encoding)
{
    QString kind;
    const QRegularExpression rtpmap(QStringLiteral("^a=rtpmap:(\\d+) ([^/]+)/"));
    for (const QString& row : rowsOf(sdp)) {
        if (row.startsWith(QLatin1String("m=")))
            kind = row.mid(2).section(QLatin1Char(' '), 0, 0);
        const auto match = rtpmap.match(row);
        if (kind == mediaKind && match.hasMatch() && match.captured(2).compare(encoding, Qt::CaseInsensitive) == 0)
            return match.captured(1).toInt();
    }
    return -1;
}

QString streamLabel(const QString& sdp)
{
    const QRegularExpression msid(QStringLiteral("a=msid:(\\S+)"));
    const auto match = msid.match(sdp);
    if (match.hasMatch() && match.captured(1) != QLatin1String("-"))
        return match.captured(1);
    return QStringLiteral("ARDAMS");
}

}  // namespace SdpText
