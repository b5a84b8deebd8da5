#pragma once

#include <QString>

namespace DateExtention {

// A short age of a time in seconds (decimal text), not localised: "刚刚", "N 分钟前",
// "N 小时前", "N 天前" (N rounded), then "MM-dd".
[[nodiscard]] QString nowFromDateExchange(const QString& seconds);

}  // namespace DateExtention
