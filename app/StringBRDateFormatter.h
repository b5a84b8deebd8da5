#pragma once

#include <QDate>
#include <QString>

namespace StringBRDateFormatter {

// The feed time of a time in milliseconds (decimal text): "刚刚", "N 分钟前", "N 小时前",
// "N 天前", then "yyyy-MM-dd HH:mm:ss".
[[nodiscard]] QString convertToRichTime(const QString& milliseconds);
// The calendar date (for its month and day) of a time in milliseconds, in the device zone.
[[nodiscard]] QDate getDateComponent(const QString& milliseconds);

}  // namespace StringBRDateFormatter
