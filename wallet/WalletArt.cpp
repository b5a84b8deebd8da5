/*
 * Reduces a balance of loose type to whole units.
 */
#include "wallet/WalletArt.h"

#include "platform/foundation/Values.h"

#include <QVariant>

#include <cmath>

namespace WalletArt {

qint64 integerPart(const QVariant& value)
{
    bool ok = false;
    const double number = Values::string(value).trimmed().toDouble(&ok);
    // Qt also parses "inf" and "nan" as numbers, which have no integer part, so a successful parse
    // is not enough.
    if (!ok || !std::isfinite(number))
        return 0;
    // Cuts toward zero: -3.7 gives -3.
    return qint64(std::trunc(number));
}

}  // namespace WalletArt
