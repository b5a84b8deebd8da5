#pragma once

#include <QString>

namespace StringDate {

// The chat time of a message time in milliseconds: "HH:mm" today, "昨天 HH:mm" on the
// day before today in the same year, otherwise "yyyy-MM-dd" (device zone).
[[nodiscard]] QString returnDateStrWithTime(double milliseconds);

}  // namespace StringDate
