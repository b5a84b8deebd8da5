/*
 * Reads and writes the note that a pay password exists. The two queries look at different sources,
 * the user defaults and the account record, so they can disagree.
 */
#include "wallet/PayPasswordState.h"

#include "net/TOAccountModel.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/TOSQDBAccountDataModel.h"

#include <QVariantMap>

namespace PayPasswordState {

bool isSet()
{
    return !UserDefaults::standard().stringForKey(QStringLiteral("payInfo")).isEmpty();
}

bool userRecordSaysNone()
{
    const QString payInfo = TOAccountModel::myself().payInfo;
    // A null string means the field is absent, which is unknown rather than "none".
    return !payInfo.isNull() && payInfo.isEmpty();
}

void markSet()
{
    const QString marker = QString::fromLatin1(kMarker);
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(marker, QStringLiteral("payInfo"));
    QVariantMap myInfo = defaults.dictionaryForKey(QStringLiteral("myInfo"));
    // An empty or absent profile is left alone, so no profile holding just the marker is created.
    if (!myInfo.isEmpty()) {
        myInfo.insert(QStringLiteral("payInfo"), marker);
        defaults.setObject(myInfo, QStringLiteral("myInfo"));
    }
    defaults.synchronize();
    TOSQDBAccountDataModel::sharedInstance().updataUserPayPwd(marker);
}

}  // namespace PayPasswordState
