#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

// The coin wallet's colours and its reading of balances.
namespace WalletArt {

inline const QColor kBlue(0, 175, 240);
inline const QColor kDarkGrey(51, 51, 51);
inline const QColor kLightGrey(153, 153, 153);

// The integer part of a balance given as a number or a decimal text ("12.9" → 12); 0 when
// missing or unreadable.
[[nodiscard]] qint64 integerPart(const QVariant& value);

}  // namespace WalletArt
