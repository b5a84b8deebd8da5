#include "app/DateExtention.h"

#include "app/DateClock.h"

#include "platform/foundation/Values.h"

#include <cstdio>

namespace DateExtention {

namespace {

// "%.0f" as C formats it: halves go to the even neighbour (2.5 gives 2).
QString rounded(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f ", value);
    return QString::fromLatin1(buffer);
}

}  // namespace

QString nowFromDateExchange(const QString& seconds)
{
    const qint64 then = Values::integerValue(seconds);
    const qint64 elapsed = DateClock::nowMs() / 1000 - then;
    if (elapsed <= 60)
        return QStringLiteral("刚刚");
    if (elapsed <= 3600)
        return rounded(double(elapsed) / 60) + QStringLiteral("分钟前");
    if (elapsed <= 86400)
        return rounded(double(elapsed) / 3600) + QStringLiteral("小时前");
    if (elapsed <= 604800)
        return rounded(double(elapsed) / 3600 / 24) + QStringLiteral("天前");
    return DateClock::format(QDateTime::fromSecsSinceEpoch(then, QTimeZone::utc()), QStringLiteral("MM-dd"));
}

}  // namespace DateExtention
