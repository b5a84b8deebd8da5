#pragma once

#include <QList>
#include <QString>

#include <memory>

// One service entry of the wallet home's grid.
class TOWalletServiceModel final {
public:
    // An image resource name when the text contains ".png", else the web address of an icon.
    QString imagUrl;
    QString title;
    // The class name of the screen the entry opens.
    QString webUrl;
    // "1": the entry opens the screen named by webUrl; anything else does nothing.
    QString modelType;

    // The fixed entries: transfer, then red packet.
    [[nodiscard]] static QList<std::shared_ptr<TOWalletServiceModel>> customWalletServiceModel();
};
