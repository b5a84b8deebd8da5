#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariant>

// The wallet's pictures: the named resource when the build supplies it, otherwise a drawn
// stand-in of the same size and meaning (so the screens never show holes).
namespace WalletArt {

inline const QColor kBlue(0, 175, 240);
inline const QColor kDarkGrey(51, 51, 51);
inline const QColor kLightGrey(153, 153, 153);

// "gradLayer", "rec_return", "account_recharge", "account_detail", "recharge_in", "yuan".
[[nodiscard]] QImage image(const QString& name);

// The integer part of a balance given as a number or a decimal text ("12.9" → 12); 0 when
// missing or unreadable.
[[nodiscard]] qint64 integerPart(const QVariant& value);

}  // namespace WalletArt
