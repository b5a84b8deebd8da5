#include "profile/SavedProfile.h"

#include "net/TOAboutLoginManager.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/TOSQDBAccountDataModel.h"

namespace SavedProfile {

TOAccountModel store(const QVariant& data)
{
    UserDefaults& defaults = UserDefaults::standard();
    QVariantMap myInfo = TOAboutLoginManager::storableValue(data).toMap();
    const QVariantMap previous = defaults.dictionaryForKey(QStringLiteral("myInfo"));
    for (auto it = previous.cbegin(); it != previous.cend(); ++it)
        if (!myInfo.contains(it.key()))
            myInfo.insert(it.key(), it.value());
    TOAboutLoginManager::accountModelSaveUserLoginInfoWithDic(myInfo);
    const TOAccountModel model = TOAccountModel::initWithDic(myInfo);
    defaults.removeObjectForKey(QStringLiteral("myInfo"));
    TOSQDBAccountDataModel::sharedInstance().updataStatusToDataBaseWithModel(model);
    // The screens read the current user from "myInfo": it follows the saved profile.
    defaults.setObject(myInfo, QStringLiteral("myInfo"));
    defaults.synchronize();
    return model;
}

}  // namespace SavedProfile
