/*
 * Builds the wallet grid's fixed entries, with new model objects on each call.
 */
#include "wallet/TOWalletServiceModel.h"

QList<std::shared_ptr<TOWalletServiceModel>> TOWalletServiceModel::customWalletServiceModel()
{
    // Fills the fields both entries share. The webUrl must equal a key of the wallet screen's
    // maker table, or a tap on the entry opens nothing.
    const auto entry = [](const QString& title, const QString& webUrl) {
        auto model = std::make_shared<TOWalletServiceModel>();
        model->imagUrl = QStringLiteral("check_button_select.png");
        model->title = title;
        model->webUrl = webUrl;
        model->modelType = QStringLiteral("1");
        return model;
    };
    // The red-packet caption names no other messenger's feature.
    return {entry(QStringLiteral("转账"), QStringLiteral("TOChooseFriendsViewController")),
            entry(QStringLiteral("发红包"), QStringLiteral("TORedPacketTypeChooseViewController"))};
}
